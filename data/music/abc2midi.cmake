# Compiles one score with abc2midi (script mode: cmake -DABC2MIDI=...
# -DSOURCE=... -DOUTPUT=... -P abc2midi.cmake). abc2midi reports problems
# only as text and always exits with 0, so any error or warning (a bar of
# the wrong length, an unknown character) fails the build here, naming the
# score, and leaves no half-made file behind.
execute_process(
  COMMAND ${ABC2MIDI} ${SOURCE} -o ${OUTPUT}.part
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REGEX MATCHALL "(Error|Warning)[^\n]*" problems "${out}\n${err}")
if(NOT status EQUAL 0 OR problems OR NOT EXISTS ${OUTPUT}.part)
  file(REMOVE ${OUTPUT}.part)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "abc2midi failed on ${SOURCE}:\n  ${listed}\n  (exit status ${status})")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
