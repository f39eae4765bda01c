# The background music: every score data/music/*.abc compiled by abc2midi
# into music/<name>.mid (Standard MIDI File, General MIDI instruments).
find_program(ABC2MIDI abc2midi)
if(NOT ABC2MIDI)
  message(FATAL_ERROR "abc2midi not found: the music needs it (Debian package abcmidi; scripts/install-deps.sh installs it)")
endif()
file(GLOB music_scores CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/music/*.abc)
set(music_files)
foreach(score ${music_scores})
  get_filename_component(name ${score} NAME_WE)
  set(midi ${VERNALIA_DATA_DIR}/music/${name}.mid)
  add_custom_command(
    OUTPUT ${midi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VERNALIA_DATA_DIR}/music
    COMMAND ${CMAKE_COMMAND} -DABC2MIDI=${ABC2MIDI} -DSOURCE=${score} -DOUTPUT=${midi}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/music/abc2midi.cmake
    DEPENDS ${score} ${CMAKE_CURRENT_SOURCE_DIR}/music/abc2midi.cmake
    COMMENT "Compiling music/${name}.mid from data/music/${name}.abc"
    VERBATIM)
  list(APPEND music_files ${midi})
endforeach()
add_custom_target(vernalia_data_music DEPENDS ${music_files})
add_dependencies(vernalia_data vernalia_data_music)
