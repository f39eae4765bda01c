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

add_custom_target(vernalia_data_help
  DEPENDS ${VERNALIA_DATA_DIR}/Vernalia.hhh ${help_doc}/index.html ${help_doc_files})
# The manual's pictures come from the clip files the art build draws.
if(TARGET vernalia_data_art)
  add_dependencies(vernalia_data_help vernalia_data_art)
endif()
add_dependencies(vernalia_data vernalia_data_help)
