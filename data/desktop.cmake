# Installation: the executable, the data tree the build wrote, and what a
# desktop needs to list the game (entry, metainfo, icons, manual page).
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
install(FILES ${desktop_src}/${desktop_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_src}/${desktop_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_src}/vernalia.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
