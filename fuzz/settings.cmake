# The settings file's options, read from any text and written back.
vernalia_add_fuzzer(fuzz_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp LIBS vernalia_store)
