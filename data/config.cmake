# The game's configuration: data/vernalia.cfg.txt, checked and enciphered
# into vernalia.cfg by vernalia-build.
set(config_source ${CMAKE_CURRENT_SOURCE_DIR}/vernalia.cfg.txt)
add_custom_command(
  OUTPUT ${VERNALIA_DATA_DIR}/vernalia.cfg
  COMMAND vernalia-build config ${config_source} ${VERNALIA_DATA_DIR}/vernalia.cfg
  DEPENDS ${config_source} vernalia-build
  COMMENT "Enciphering the configuration data/vernalia.cfg.txt"
  VERBATIM)
add_custom_target(vernalia_data_config DEPENDS ${VERNALIA_DATA_DIR}/vernalia.cfg)
add_dependencies(vernalia_data vernalia_data_config)
