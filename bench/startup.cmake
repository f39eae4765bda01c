# Start-up of the whole game on the headless backend with the build's data
# tree: to the first intro frame, and on to the game screen ready, next to
# the bare reading and decoding of every data file.
vernalia_add_bench(vernalia_startup_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
  LIBS vernalia_app)
target_compile_definitions(vernalia_startup_bench PRIVATE VERNALIA_BENCH_DATA="${PROJECT_BINARY_DIR}/game")
