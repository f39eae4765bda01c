# Persistence parsers: the configuration text, enciphered files, score rows.
foreach(target fuzz_config_text fuzz_enciphered_file fuzz_score_rows)
  vernalia_add_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS vernalia_store)
endforeach()
