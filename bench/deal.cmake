# Dealing a new board with the shipped configuration, per difficulty.
vernalia_add_bench(vernalia_deal_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/deal_bench.cpp
  LIBS vernalia_sim)
target_compile_definitions(vernalia_deal_bench PRIVATE VERNALIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
