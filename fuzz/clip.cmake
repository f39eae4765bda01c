# Clip files: the structural reader, Load with its JPEG-coded images, and
# the frame script of whatever gets loaded.
vernalia_add_fuzzer(fuzz_clip_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_clip_load.cpp LIBS vernalia_graphics)
