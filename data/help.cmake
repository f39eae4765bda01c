# The help: data/help.txt enciphered into Vernalia.hhh for the help dialog,
# and the same source made into the HTML manual doc/index.html (with its
# pictures taken from the built clip files) beside the page on four more
# puzzles and their shared style sheet; data/doc/pictures.txt describes
# each picture for readers who do not see it. The manual is remade when the
# source, the tool or any picture it shows changes.
set(help_source ${CMAKE_CURRENT_SOURCE_DIR}/help.txt)
set(help_doc_source ${CMAKE_CURRENT_SOURCE_DIR}/doc)
set(help_doc ${VERNALIA_DATA_DIR}/doc)

add_custom_command(
  OUTPUT ${VERNALIA_DATA_DIR}/Vernalia.hhh
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VERNALIA_DATA_DIR}
  COMMAND vernalia-data encipher QrotKemb ${help_source} ${VERNALIA_DATA_DIR}/Vernalia.hhh
  DEPENDS ${help_source} vernalia-data
  COMMENT "Enciphering the help data/help.txt"
  VERBATIM)

add_custom_command(
  OUTPUT ${help_doc}/index.html
  COMMAND vernalia-help html ${VERNALIA_DATA_DIR} ${help_source} ${help_doc}
          --alt ${help_doc_source}/pictures.txt --depfile ${CMAKE_CURRENT_BINARY_DIR}/help-manual.d
  DEPENDS ${help_source} ${help_doc_source}/pictures.txt vernalia-help
  DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/help-manual.d
  COMMENT "Writing the manual doc/index.html from data/help.txt"
  VERBATIM)

set(help_doc_files)
foreach(name puzzles.html vernalia.css)
  add_custom_command(
    OUTPUT ${help_doc}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${help_doc}
    COMMAND ${CMAKE_COMMAND} -E copy ${help_doc_source}/${name} ${help_doc}/${name}
    DEPENDS ${help_doc_source}/${name}
    COMMENT "Copying data/doc/${name}"
    VERBATIM)
  list(APPEND help_doc_files ${help_doc}/${name})
endforeach()

# Each language with a catalogue gets the help and the manual in its own
# words under locale/<code>/, where the game looks first: every paragraph
# the catalogue translates (a missing one stays English), enciphered as the
# English help is. The manual there keeps the English style sheet, page on
# more puzzles and pictures without words (../../../doc); only a picture
# whose clip the language draws for itself lies beside it. A change to one
# catalogue remakes that language alone.
file(GLOB help_po_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
list(SORT help_po_files)
set(help_languages)
foreach(po ${help_po_files})
  get_filename_component(code ${po} NAME_WE)
  set(language_dir ${VERNALIA_DATA_DIR}/locale/${code})
  set(catalogue ${language_dir}/LC_MESSAGES/vernalia.mo)
  add_custom_command(
    OUTPUT ${language_dir}/Vernalia.hhh
    COMMAND vernalia-help translate ${VERNALIA_DATA_DIR} ${help_source} ${language_dir}/Vernalia.hhh
            --language ${code} --encipher QrotKemb
    DEPENDS ${help_source} ${catalogue} vernalia-help
    COMMENT "Writing the help in ${code}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${language_dir}/doc/index.html
    COMMAND vernalia-help html ${VERNALIA_DATA_DIR} ${help_source} ${language_dir}/doc --language ${code}
            --alt ${help_doc_source}/pictures.txt --css ../../../doc/vernalia.css
            --puzzles ../../../doc/puzzles.html --shared ../../../doc
            --depfile ${CMAKE_CURRENT_BINARY_DIR}/help-manual-${code}.d
    DEPENDS ${help_source} ${help_doc_source}/pictures.txt ${catalogue} ${help_doc}/index.html vernalia-help
    DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/help-manual-${code}.d
    COMMENT "Writing the manual in ${code}"
    VERBATIM)
  list(APPEND help_languages ${language_dir}/Vernalia.hhh ${language_dir}/doc/index.html)
endforeach()

add_custom_target(vernalia_data_help
  DEPENDS ${VERNALIA_DATA_DIR}/Vernalia.hhh ${help_doc}/index.html ${help_doc_files} ${help_languages})
# The catalogues are compiled by the translations' target (po.cmake).
add_dependencies(vernalia_data_help vernalia_data_po)
# The manual's pictures come from the clip files the art build draws.
if(TARGET vernalia_data_art)
  add_dependencies(vernalia_data_help vernalia_data_art)
endif()
add_dependencies(vernalia_data vernalia_data_help)
