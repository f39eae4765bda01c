# The pictures: every *.recipe under data/art/ (any depth) is rendered by
# vernalia-art into clip files under the data folder. A recipe is rebuilt
# when it, defs.svg, any SVG it read (listed by the tool in a dependency
# file) or the tool changes, or when a clip file it wrote has gone; a new
# recipe is picked up by the next build.
if(NOT TARGET vernalia-art)
  message(WARNING "vernalia-art is not built (librsvg or cairo missing): no pictures")
  return()
endif()

set(art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
file(GLOB_RECURSE art_recipes CONFIGURE_DEPENDS ${art_dir}/*.recipe)
list(SORT art_recipes)
set(art_stamps)
foreach(recipe ${art_recipes})
  file(RELATIVE_PATH name ${art_dir} ${recipe})
  string(REPLACE "/" "_" stem ${name})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/art/${stem}.stamp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/art/${stem}.d)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${VERNALIA_TOOL_LAUNCHER} $<TARGET_FILE:vernalia-art> build ${recipe} --out ${VERNALIA_DATA_DIR}
            --defs ${art_dir}/defs.svg
            --depfile ${depfile} --stamp ${stamp}
    DEPENDS ${recipe} ${art_dir}/defs.svg vernalia-art
    DEPFILE ${depfile}
    COMMENT "Drawing data/art/${name}"
    VERBATIM)
  list(APPEND art_stamps ${stamp})
endforeach()
add_custom_target(vernalia_data_art DEPENDS ${art_stamps})
add_dependencies(vernalia_data vernalia_data_art)

# Before the recipes: forget the stamp of a recipe whose clip files are gone.
add_custom_target(vernalia_data_art_outputs
  COMMAND ${CMAKE_COMMAND} -DSTAMPS_DIR=${CMAKE_CURRENT_BINARY_DIR}/art -P ${art_dir}/check-stamps.cmake
  VERBATIM)
add_dependencies(vernalia_data_art vernalia_data_art_outputs)
