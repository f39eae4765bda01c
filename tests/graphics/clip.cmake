# Sprites: clip files from writer to OClip, the frame script, the JPEG
# glue, and the data tool's clip command end to end.
vernalia_add_tests(vernalia_clip_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/clip_file_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/clip_jpeg_test.cpp
  LIBS vernalia_graphics)

if(TARGET vernalia-data)
  vernalia_add_tests(vernalia_clip_tool_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_tool_test.cpp
    LIBS vernalia_graphics PkgConfig::LIBPNG)
  target_compile_definitions(vernalia_clip_tool_tests PRIVATE
    VERNALIA_DATA_TOOL="$<TARGET_FILE:vernalia-data>")
  add_dependencies(vernalia_clip_tool_tests vernalia-data)
endif()
