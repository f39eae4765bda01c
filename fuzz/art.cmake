# The art tool's readers: recipe texts, and SVG texts through the surgery
# that puts in the shared definitions and applies overrides.
vernalia_add_fuzzer(fuzz_art_recipe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_art_recipe.cpp
          ${PROJECT_SOURCE_DIR}/tools/vernalia-art/recipe.cpp
          ${PROJECT_SOURCE_DIR}/tools/vernalia-art/svg_text.cpp)
target_include_directories(fuzz_art_recipe PRIVATE ${PROJECT_SOURCE_DIR}/tools/vernalia-art)
