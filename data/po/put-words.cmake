# Puts one catalogue's words into a copy of every picture with words:
#   cmake -DMSGFMT=... -DITS_DIR=... -DLANGUAGE=de -DPO=de.po
#         -DART_DIR=data/art -DWORDS_DIR=... -DSVGS="a.svg|b/c.svg" -DSTAMP=...
#         -P put-words.cmake
# msgfmt runs once, on one document holding every picture (nested <svg>
# elements, each between two marker comments), where a run per picture
# cost a second of a language's build. A copy is replaced only when its
# words changed, so the pictures drawn from the others are not drawn again.
foreach(var MSGFMT ITS_DIR LANGUAGE PO ART_DIR WORDS_DIR SVGS STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "put-words.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" SVGS "${SVGS}")
file(MAKE_DIRECTORY ${WORDS_DIR})

set(all "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n")
foreach(name ${SVGS})
  file(READ ${ART_DIR}/${name} text)
  string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n?" "" text "${text}")
  string(APPEND all "<!--vernalia-picture ${name}-->\n${text}<!--vernalia-picture-end-->\n")
endforeach()
string(APPEND all "</svg>\n")
set(template ${WORDS_DIR}/all-pictures.svg)
set(translated ${WORDS_DIR}/all-pictures.${LANGUAGE}.svg)
file(WRITE ${template} "${all}")

set(ENV{GETTEXTDATADIRS} ${ITS_DIR})
execute_process(
  COMMAND ${MSGFMT} --xml -l ${LANGUAGE} --template=${template} -o ${translated} ${PO}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgfmt cannot put the ${LANGUAGE} words into the pictures")
endif()
file(READ ${translated} all)

foreach(name ${SVGS})
  set(begin_mark "<!--vernalia-picture ${name}-->\n")
  string(FIND "${all}" "${begin_mark}" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "msgfmt lost data/art/${name} on the way to ${LANGUAGE}")
  endif()
  string(LENGTH "${begin_mark}" length)
  math(EXPR begin "${begin} + ${length}")
  string(SUBSTRING "${all}" ${begin} -1 rest)
  string(FIND "${rest}" "<!--vernalia-picture-end-->" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "msgfmt lost the end of data/art/${name} on the way to ${LANGUAGE}")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} picture)
  set(out ${WORDS_DIR}/${name})
  get_filename_component(out_dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${out_dir})
  file(WRITE ${out}.new "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n${picture}")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endforeach()
file(TOUCH ${STAMP})
