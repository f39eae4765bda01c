# Each language with a catalogue gets the help and the manual in its own
# words under locale/<code>/, where the game looks first: every paragraph
# the catalogue translates (a missing one stays English), enciphered as the
# English help is. The manual there keeps the English style sheet, page on
# more puzzles and pictures without words (../../../doc); only a picture
# whose clip the language draws for itself lies beside it, so the manual
# waits for that language's pictures. A change to one catalogue remakes
# that language alone. (This file comes after po.cmake, which says which
# catalogues are built, and translated-art.cmake, whose pictures it shows.)
set(help_languages)
foreach(po ${VERNALIA_BUILT_PO_FILES})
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
            ${locale_art_stamps_${code}}
    DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/help-manual-${code}.d
    COMMENT "Writing the manual in ${code}"
    VERBATIM)
  list(APPEND help_languages ${language_dir}/Vernalia.hhh ${language_dir}/doc/index.html)
endforeach()

add_custom_target(vernalia_data_locale_help DEPENDS ${help_languages})
# The catalogues are compiled by the translations' target (po.cmake).
add_dependencies(vernalia_data_locale_help vernalia_data_po vernalia_data_help)
if(TARGET vernalia_data_locale_art)
  add_dependencies(vernalia_data_locale_help vernalia_data_locale_art)
endif()
add_dependencies(vernalia_data vernalia_data_locale_help)
