# Sound: effect files through the canonical header reading and the sample
# conversion, and the sequencer's text commands.
vernalia_add_fuzzer(fuzz_wave_effect SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_wave_effect.cpp LIBS vernalia_sound)
vernalia_add_fuzzer(fuzz_sequencer_command SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_sequencer_command.cpp LIBS vernalia_sound)
