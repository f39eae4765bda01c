# The language: a catalogue file of any bytes, and any environment.
foreach(target fuzz_catalogue fuzz_language_choice)
  vernalia_add_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS vernalia_locale)
endforeach()
