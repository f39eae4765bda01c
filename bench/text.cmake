# Laying out and drawing a help-sized marked-up text, next to bare
# measuring of its words.
vernalia_add_bench(vernalia_text_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp
  LIBS vernalia_text)
