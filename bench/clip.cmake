# Loading a clip file next to bare libjpeg-turbo decoding of its streams.
vernalia_add_bench(vernalia_clip_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_bench.cpp
  LIBS vernalia_graphics)
