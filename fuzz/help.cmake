# The manual's reader of the help source: definitions, references, prose
# and the HTML page of any text.
vernalia_add_fuzzer(fuzz_help_manual SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_help_manual.cpp
  LIBS vernalia_help)
