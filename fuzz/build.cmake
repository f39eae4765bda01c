# The data build's readers: the sound-effect recipes (then synthesised when
# short) and the configuration text's checks.
vernalia_add_fuzzer(fuzz_build_sources SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_build_sources.cpp LIBS vernalia_build)
target_include_directories(fuzz_build_sources PRIVATE ${PROJECT_SOURCE_DIR}/tools/vernalia-build)
