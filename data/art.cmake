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
# Frames with words are kept as drawn there, for the other languages.
set(VERNALIA_ART_FRAMES_DIR ${CMAKE_CURRENT_BINARY_DIR}/art-frames)
set(art_stamps)
foreach(recipe ${art_recipes})
  file(RELATIVE_PATH name ${art_dir} ${recipe})
  string(REPLACE "/" "_" stem ${name})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/art/${stem}.stamp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/art/${stem}.d)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${VERNALIA_TOOL_LAUNCHER} $<TARGET_FILE:vernalia-art> build ${recipe} --out ${VERNALIA_DATA_DIR}
            --defs ${art_dir}/defs.svg --keep-frames ${VERNALIA_ART_FRAMES_DIR}
            --depfile ${depfile} --stamp ${stamp}
    DEPENDS ${recipe} ${art_dir}/defs.svg vernalia-art
    DEPFILE ${depfile}
    COMMENT "Drawing data/art/${name}"
    VERBATIM)
  list(APPEND art_stamps ${stamp})
endforeach()
# The ball colours (set01/001..008) must stay apart to the eye: the build
# fails when the mean colours of two of them at rest differ by less than 20
# in CIEDE2000, and prints the closest pair.
set(ball_clips)
foreach(n 1 2 3 4 5 6 7 8)
  list(APPEND ball_clips ${VERNALIA_DATA_DIR}/clp/set01/00${n}.clp)
endforeach()
set(balls_stamp ${CMAKE_CURRENT_BINARY_DIR}/art/board_balls.recipe.stamp)
set(colours_stamp ${CMAKE_CURRENT_BINARY_DIR}/art/ball-colours.stamp)
add_custom_command(
  OUTPUT ${colours_stamp}
  COMMAND vernalia-art distinct --min 20 ${ball_clips} --stamp ${colours_stamp}
  DEPENDS ${balls_stamp} vernalia-art
  COMMENT "Checking that the ball colours stay apart"
  VERBATIM)
list(APPEND art_stamps ${colours_stamp})
add_custom_target(vernalia_data_art DEPENDS ${art_stamps})
add_dependencies(vernalia_data vernalia_data_art)

# Before the recipes: forget the stamp of a recipe whose clip files are gone.
add_custom_target(vernalia_data_art_outputs
  COMMAND ${CMAKE_COMMAND} -DSTAMPS_DIR=${CMAKE_CURRENT_BINARY_DIR}/art -P ${art_dir}/check-stamps.cmake
  VERBATIM)
add_dependencies(vernalia_data_art vernalia_data_art_outputs)
