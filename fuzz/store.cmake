# Persistence parsers: the configuration text, enciphered files, score rows,
# the statistics file.
foreach(target fuzz_config_text fuzz_enciphered_file fuzz_score_rows fuzz_statistics)
  vernalia_add_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS vernalia_store)
endforeach()
