# The pictures with words, once per language: msgfmt puts a catalogue's
# words into a copy of each SVG with words (the rules in data/po/its say
# which texts are words), and vernalia-art draws every clip made from one
# of those copies into locale/<code>/ of the data folder, with the clip's
# English name. The tool fails when a translated text does not fit where
# the English one sits. A change to one catalogue redraws that language
# only.
if(NOT TARGET vernalia-art)
  return()
endif()

set(art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(its_rules ${VERNALIA_ITS_DIR}/its/svg.its ${VERNALIA_ITS_DIR}/its/svg.loc)
# A picture has words when one of its texts has a letter in it.
set(worded_svgs)
foreach(svg ${VERNALIA_WORDED_SVGS})
  file(READ ${PROJECT_SOURCE_DIR}/${svg} svg_text)
  if(svg_text MATCHES ">[^<]*[A-Za-z][^<]*</text>")
    file(RELATIVE_PATH name ${art_dir} ${PROJECT_SOURCE_DIR}/${svg})
    list(APPEND worded_svgs ${name})
  endif()
endforeach()
# The recipes drawing one of them (by the file name in a source or svg=).
file(GLOB_RECURSE art_recipes CONFIGURE_DEPENDS ${art_dir}/*.recipe)
list(SORT art_recipes)

set(locale_art_stamps)
foreach(po ${VERNALIA_BUILT_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  set(words_dir ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code})
  set(translated_svgs)
  foreach(name ${worded_svgs})
    set(out ${words_dir}/${name})
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${CMAKE_COMMAND} -E env GETTEXTDATADIRS=${VERNALIA_ITS_DIR}
              ${VERNALIA_MSGFMT} --xml -l ${code} --template=${art_dir}/${name} -o ${out} ${po}
      DEPENDS ${po} ${art_dir}/${name} ${its_rules}
      COMMENT "Putting the ${code} words into data/art/${name}"
      VERBATIM)
    list(APPEND translated_svgs ${out})
  endforeach()
  foreach(recipe ${art_recipes})
    file(READ ${recipe} recipe_text)
    file(RELATIVE_PATH recipe_name ${art_dir} ${recipe})
    get_filename_component(recipe_folder ${recipe_name} DIRECTORY)
    set(uses)
    foreach(name ${worded_svgs})
      get_filename_component(svg_folder ${name} DIRECTORY)
      get_filename_component(svg_file ${name} NAME)
      string(REPLACE "." "\\." svg_pattern ${svg_file})
      if(svg_folder STREQUAL recipe_folder AND recipe_text MATCHES "(source |svg=)[^\n]*${svg_pattern}")
        list(APPEND uses ${words_dir}/${name})
      endif()
    endforeach()
    if(NOT uses)
      continue()
    endif()
    string(REPLACE "/" "_" stem ${recipe_name})
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code}-${stem}.stamp)
    set(depfile ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code}-${stem}.d)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${VERNALIA_TOOL_LAUNCHER} $<TARGET_FILE:vernalia-art> build ${recipe}
              --out ${VERNALIA_DATA_DIR}/locale/${code} --defs ${art_dir}/defs.svg
              --translated ${art_dir} ${words_dir} ${code}
              --depfile ${depfile} --stamp ${stamp}
      DEPENDS ${recipe} ${art_dir}/defs.svg vernalia-art ${uses}
      DEPFILE ${depfile}
      COMMENT "Drawing data/art/${recipe_name} in ${code}"
      VERBATIM)
    list(APPEND locale_art_stamps ${stamp})
    list(APPEND locale_art_stamps_${code} ${stamp})
  endforeach()
endforeach()
add_custom_target(vernalia_data_locale_art DEPENDS ${locale_art_stamps})
add_dependencies(vernalia_data vernalia_data_locale_art)
