# Bitmaps: each copy mode and the window's picture conversion at every
# kernel level, next to memcpy and to SDL_BlitSurface (SDL linked here only
# as the reference).
vernalia_add_bench(vernalia_bitmap_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitmap_bench.cpp
  LIBS vernalia_graphics PkgConfig::SDL2)
