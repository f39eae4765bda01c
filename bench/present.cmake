# Needs a display: run under Xvfb.
add_executable(vernalia_present_bench ${CMAKE_CURRENT_SOURCE_DIR}/present_bench.cpp)
target_include_directories(vernalia_present_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vernalia_present_bench PRIVATE vernalia_app vernalia_platform_sdl benchmark::benchmark)
