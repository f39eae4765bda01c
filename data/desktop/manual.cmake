# The manual page with the folders of this installation written in:
# vernalia_configure_manual(OUT). The install and the desktop-file test
# both make it, so it lives apart from either.
include(GNUInstallDirs)
function(vernalia_configure_manual out)
  set(VERNALIA_INSTALLED_DATA ${CMAKE_INSTALL_FULL_DATADIR}/vernalia)
  set(VERNALIA_INSTALLED_DOC ${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/vernalia)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vernalia.6.in ${out} @ONLY)
endfunction()
