# The game's words in other languages. The template vernalia.pot is made
# from the sources by xgettext and from the help by vernalia-help (never by
# hand) into the build tree; each
# data/po/<code>.po is checked and compiled by msgfmt into the data tree's
# locale/<code>/LC_MESSAGES/vernalia.mo, where the game looks for it. A new
# language is one new PO file: the build finds data/po/*.po by itself.
find_program(VERNALIA_XGETTEXT xgettext REQUIRED)
find_program(VERNALIA_MSGFMT msgfmt REQUIRED)
find_program(VERNALIA_MSGCAT msgcat REQUIRED)
set(VERNALIA_POT ${PROJECT_BINARY_DIR}/po/vernalia.pot CACHE INTERNAL "the template of the game's catalogues")

# The texts are marked with locale::Tr, TrUtf8 and N_, and by the functions
# that translate one of their arguments (the consequence of a missing file).
file(GLOB_RECURSE po_sources CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
list(SORT po_sources)
set(desktop_entry data/desktop/io.github.vernalia.Vernalia.desktop)
set(desktop_metainfo data/desktop/io.github.vernalia.Vernalia.metainfo.xml)
# The manual's own few words around the help.
list(APPEND po_sources tools/vernalia-help/help_book.cpp)
list(TRANSFORM po_sources PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE po_source_paths)
# The pictures with words: every SVG under data/art with a <text> element
# (but the shared definitions, whose swatch sheet is never drawn).
# data/po/its says which texts are words (gettext finds its rules there
# through GETTEXTDATADIRS, for xgettext here and msgfmt in data/art.cmake).
file(GLOB_RECURSE art_svgs CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/data/art/*.svg)
list(REMOVE_ITEM art_svgs data/art/defs.svg)
list(SORT art_svgs)
set(VERNALIA_WORDED_SVGS)
foreach(svg ${art_svgs})
  file(READ ${PROJECT_SOURCE_DIR}/${svg} svg_text)
  if(svg_text MATCHES "<text[ >]")
    list(APPEND VERNALIA_WORDED_SVGS ${svg})
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art_svgs})
set(VERNALIA_ITS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/po CACHE INTERNAL "GETTEXTDATADIRS for the rules of the pictures' words")
set(its_rules ${VERNALIA_ITS_DIR}/its/svg.its ${VERNALIA_ITS_DIR}/its/svg.loc)
list(TRANSFORM VERNALIA_WORDED_SVGS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE worded_svg_paths)
add_custom_command(
  OUTPUT ${VERNALIA_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po
  COMMAND ${VERNALIA_XGETTEXT} --language=C++ --from-code=UTF-8 --package-name=Vernalia
          --msgid-bugs-address=https://github.com/vernalia/vernalia/issues --add-comments=TRANSLATORS:
          --keyword --keyword=Tr --keyword=TrUtf8 --keyword=N_
          --keyword=WarnDataFile:2 --keyword=LoadPart:2 --keyword=pageButton:2
          --sort-by-file --output=${VERNALIA_POT} ${po_sources}
  # The desktop entry and the metainfo join it (gettext's own rules say
  # which of their fields are for translators).
  COMMAND ${VERNALIA_XGETTEXT} --from-code=UTF-8 --join-existing --sort-by-file --output=${VERNALIA_POT}
          ${desktop_entry} ${desktop_metainfo}
  # And the words of the pictures.
  COMMAND ${CMAKE_COMMAND} -E env GETTEXTDATADIRS=${VERNALIA_ITS_DIR}
          ${VERNALIA_XGETTEXT} --from-code=UTF-8 --join-existing --sort-by-file --output=${VERNALIA_POT}
          ${VERNALIA_WORDED_SVGS}
  # Then the help's paragraphs and the manual's picture descriptions, which
  # our own tool cuts into entries.
  COMMAND vernalia-help pot data/help.txt data/doc/pictures.txt ${PROJECT_BINARY_DIR}/po/help.pot
  COMMAND ${VERNALIA_MSGCAT} --use-first --output-file=${PROJECT_BINARY_DIR}/po/all.pot
          ${VERNALIA_POT} ${PROJECT_BINARY_DIR}/po/help.pot
  COMMAND ${CMAKE_COMMAND} -E rename ${PROJECT_BINARY_DIR}/po/all.pot ${VERNALIA_POT}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${po_source_paths} ${PROJECT_SOURCE_DIR}/${desktop_entry} ${PROJECT_SOURCE_DIR}/${desktop_metainfo}
          ${worded_svg_paths} ${its_rules}
          ${PROJECT_SOURCE_DIR}/data/help.txt ${PROJECT_SOURCE_DIR}/data/doc/pictures.txt vernalia-help
  COMMENT "Collecting the game's texts into po/vernalia.pot"
  VERBATIM)

file(GLOB po_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
list(SORT po_files)
# The languages whose catalogues and pictures go into the data tree: every
# catalogue unless -DVERNALIA_LANGUAGES names some (";"-separated codes; ""
# for English only, which spares a quick build the pictures of the other
# languages). The desktop entry and the metainfo always take them all.
set(VERNALIA_BUILT_PO_FILES ${po_files})
if(DEFINED VERNALIA_LANGUAGES)
  set(VERNALIA_BUILT_PO_FILES)
  foreach(code ${VERNALIA_LANGUAGES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/po/${code}.po)
      message(FATAL_ERROR "VERNALIA_LANGUAGES: no catalogue data/po/${code}.po")
    endif()
    list(APPEND VERNALIA_BUILT_PO_FILES ${CMAKE_CURRENT_SOURCE_DIR}/po/${code}.po)
  endforeach()
endif()
set(mo_files)
foreach(po ${VERNALIA_BUILT_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  set(mo ${VERNALIA_DATA_DIR}/locale/${code}/LC_MESSAGES/vernalia.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VERNALIA_DATA_DIR}/locale/${code}/LC_MESSAGES
    COMMAND ${VERNALIA_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the catalogue data/po/${code}.po"
    VERBATIM)
  list(APPEND mo_files ${mo})
endforeach()

# The desktop entry and the metainfo with every language merged in, which
# is what gets installed. msgfmt takes the languages from a LINGUAS file
# beside the catalogues, so both are put together in the build tree.
set(po_merge_dir ${PROJECT_BINARY_DIR}/po/merge)
set(po_codes)
foreach(po ${po_files})
  get_filename_component(code ${po} NAME_WE)
  list(APPEND po_codes ${code})
endforeach()
list(JOIN po_codes "\n" linguas)
file(CONFIGURE OUTPUT ${po_merge_dir}/LINGUAS CONTENT "${linguas}\n")
add_custom_command(
  OUTPUT ${VERNALIA_DESKTOP_ENTRY} ${VERNALIA_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/desktop
  COMMAND ${CMAKE_COMMAND} -E copy ${po_files} ${po_merge_dir}
  COMMAND ${VERNALIA_MSGFMT} --desktop --template=${PROJECT_SOURCE_DIR}/${desktop_entry} -d ${po_merge_dir}
          -o ${VERNALIA_DESKTOP_ENTRY}
  COMMAND ${VERNALIA_MSGFMT} --xml --template=${PROJECT_SOURCE_DIR}/${desktop_metainfo} -d ${po_merge_dir}
          -o ${VERNALIA_METAINFO}
  DEPENDS ${po_files} ${PROJECT_SOURCE_DIR}/${desktop_entry} ${PROJECT_SOURCE_DIR}/${desktop_metainfo}
          ${po_merge_dir}/LINGUAS
  COMMENT "Merging the translations into the desktop entry and the metainfo"
  VERBATIM)

add_custom_target(vernalia_data_po DEPENDS ${VERNALIA_POT} ${mo_files} ${VERNALIA_DESKTOP_ENTRY} ${VERNALIA_METAINFO})
add_dependencies(vernalia_data vernalia_data_po)
