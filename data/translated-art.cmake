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
file(GLOB_RECURSE art_recipes CONFIGURE_DEPENDS ${art_dir}/*.recipe)
list(SORT art_recipes)

# Every recipe that draws one of them (by the file name in a source or
# svg=), the same for every language.
list(TRANSFORM worded_svgs PREPEND ${art_dir}/ OUTPUT_VARIABLE sources)
# A list would become separate arguments of the command.
string(REPLACE ";" "|" svg_names "${worded_svgs}")
set(worded_recipes)
foreach(recipe ${art_recipes})
  file(READ ${recipe} recipe_text)
  file(RELATIVE_PATH recipe_name ${art_dir} ${recipe})
  get_filename_component(recipe_folder ${recipe_name} DIRECTORY)
  foreach(name ${worded_svgs})
    get_filename_component(svg_folder ${name} DIRECTORY)
    get_filename_component(svg_file ${name} NAME)
    string(REPLACE "." "\\." svg_pattern ${svg_file})
    if(svg_folder STREQUAL recipe_folder AND recipe_text MATCHES "(source |svg=)[^\n]*${svg_pattern}")
      list(APPEND worded_recipes ${recipe})
      break()
    endif()
  endforeach()
endforeach()

set(locale_art_stamps)
set(words_stamps)
foreach(po ${VERNALIA_BUILT_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  set(words_dir ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code})
  set(words_stamp ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code}-words.stamp)
  add_custom_command(
    OUTPUT ${words_stamp}
    COMMAND ${CMAKE_COMMAND} -DMSGFMT=${VERNALIA_MSGFMT} -DITS_DIR=${VERNALIA_ITS_DIR} -DLANGUAGE=${code}
            -DPO=${po} -DART_DIR=${art_dir} -DWORDS_DIR=${words_dir} -DSVGS=${svg_names}
            -DSTAMP=${words_stamp} -P ${VERNALIA_ITS_DIR}/put-words.cmake
    DEPENDS ${po} ${sources} ${its_rules} ${VERNALIA_ITS_DIR}/put-words.cmake
    COMMENT "Putting the ${code} words into the pictures"
    VERBATIM)
  list(APPEND words_stamps ${words_stamp})
  if(NOT worded_recipes)
    continue()
  endif()
  # One run for all of a language's recipes: fonts and the shared
  # definitions are loaded once.
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code}.stamp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/locale-art/${code}.d)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${VERNALIA_TOOL_LAUNCHER} $<TARGET_FILE:vernalia-art> build ${worded_recipes}
            --out ${VERNALIA_DATA_DIR}/locale/${code} --defs ${art_dir}/defs.svg
            --translated ${art_dir} ${words_dir} ${code} --keep-frames ${VERNALIA_ART_FRAMES_DIR}
            --depfile ${depfile} --stamp ${stamp}
    DEPENDS ${worded_recipes} ${art_dir}/defs.svg vernalia-art
    DEPFILE ${depfile}
    COMMENT "Drawing the pictures with words in ${code}"
    VERBATIM)
  list(APPEND locale_art_stamps ${stamp})
  set(locale_art_stamps_${code} ${stamp})
endforeach()
# The copies with words are read by the drawing, so its depfile names
# them and a catalogue change that leaves a language's words as they were
# draws nothing; the words come first, as a target of their own. The
# English pictures come first too: each language draws its words over the
# English frames they keep.
add_custom_target(vernalia_data_locale_words DEPENDS ${words_stamps})
add_custom_target(vernalia_data_locale_art DEPENDS ${locale_art_stamps})
add_dependencies(vernalia_data_locale_art vernalia_data_locale_words vernalia_data_art)
add_dependencies(vernalia_data vernalia_data_locale_art)
