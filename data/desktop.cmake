# Installation: the executable, the data tree the build wrote, what a
# desktop needs to list the game (entry, metainfo, icons, manual page) and
# the licence beside the README.
include(GNUInstallDirs)

set(desktop_id io.github.vernalia.Vernalia)
set(desktop_src ${CMAKE_CURRENT_SOURCE_DIR}/desktop)

if(TARGET vernalia)
  install(TARGETS vernalia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The data tree shares its folder with the built executable; everything but
# the executable is data.
install(DIRECTORY ${VERNALIA_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vernalia
        REGEX "/vernalia$" EXCLUDE)
# The entry and the metainfo with their translations merged in (po.cmake
# makes them).
set(VERNALIA_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/desktop/${desktop_id}.desktop
    CACHE INTERNAL "the desktop entry with its translations")
set(VERNALIA_METAINFO ${PROJECT_BINARY_DIR}/desktop/${desktop_id}.metainfo.xml
    CACHE INTERNAL "the metainfo with its translations")
install(FILES ${VERNALIA_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VERNALIA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page names the folders of this installation.
include(${desktop_src}/manual.cmake)
vernalia_configure_manual(${PROJECT_BINARY_DIR}/vernalia.6)
install(FILES ${PROJECT_BINARY_DIR}/vernalia.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/COPYING ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vernalia)

# Icons in the hicolor sizes, rendered from the scalable one.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${desktop_src}/${desktop_id}.svg)
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${desktop_id}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Icon ${size}x${size}" VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vernalia_icons DEPENDS ${icon_pngs})
add_dependencies(vernalia_data vernalia_icons)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
