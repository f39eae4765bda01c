# The two sound effects, synthesised by vernalia-build from the recipes in
# data/sound: wav/i0.wav the click of the controls, wav/i1.wav the chime of
# a cascade.
set(sound_targets)
foreach(pair "click;i0" "chime;i1")
  list(GET pair 0 recipe)
  list(GET pair 1 effect)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/sound/${recipe}.txt)
  set(wave ${VERNALIA_DATA_DIR}/wav/${effect}.wav)
  add_custom_command(
    OUTPUT ${wave}
    COMMAND vernalia-build wave ${source} ${wave}
    DEPENDS ${source} vernalia-build
    COMMENT "Synthesising wav/${effect}.wav from data/sound/${recipe}.txt"
    VERBATIM)
  list(APPEND sound_targets ${wave})
endforeach()
add_custom_target(vernalia_data_sound DEPENDS ${sound_targets})
add_dependencies(vernalia_data vernalia_data_sound)
