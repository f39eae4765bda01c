# Marked-up text: the layout and drawing of any markup, with picture tags
# naming sound, damaged, missing and hostile files.
vernalia_add_fuzzer(fuzz_text_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_text_layout.cpp
  LIBS vernalia_text)
