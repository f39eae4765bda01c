# The panel engine: one tick of a game-like scene in both drawing modes,
# next to memcpy of a full 800x600 frame.
vernalia_add_bench(vernalia_engine_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
  LIBS vernalia_engine)
