# Loading every clip file of the built data tree, as the game does at
# start-up, next to bare libjpeg-turbo decoding of their JPEG streams.
if(DEFINED VERNALIA_DATA_DIR)
  vernalia_add_bench(vernalia_art_tree_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/art_tree_bench.cpp
    LIBS vernalia_graphics)
  target_compile_definitions(vernalia_art_tree_bench PRIVATE VERNALIA_DATA_TREE="${VERNALIA_DATA_DIR}")
endif()
