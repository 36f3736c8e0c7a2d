# A headless run reads its pictures whole only when it draws one: with a
# picture cut short (half an SVG file) a run that draws nothing plays as
# ever, and a run that draws (a console shot, --shot) stops with status 2 and
# the error a window run would stop on, naming the file.
#   cmake -DBIN= -DCONTENT= -DWORK= -P headless_broken_picture.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
file(READ ${WORK}/content/art/views/MAE.svg whole)
string(LENGTH "${whole}" length)
math(EXPR half "${length} / 2")
string(SUBSTRING "${whole}" 0 ${half} cut)
file(WRITE ${WORK}/content/art/views/MAE.svg "${cut}")
set(error "art/views/MAE.svg: the document is cut short")

file(WRITE ${WORK}/plays.txt "expect scene = TitleScene\ntap NewGameButton\nwait 6\nexpect scene = GameScene\n")
file(WRITE ${WORK}/draws.txt "expect scene = TitleScene\nshot ${WORK}/title.png\necho not reached\n")
foreach(run "plays;0" "draws;2")
  list(GET run 0 name)
  list(GET run 1 want)
  execute_process(COMMAND ${BIN} --script ${WORK}/${name}.txt --content ${WORK}/content --save-dir :memory:
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "${name}: status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
  if(NOT rc EQUAL want)
    message(FATAL_ERROR "expected status ${want}:\n${report}")
  endif()
  string(FIND "${err}" "${error}" at)
  if(name STREQUAL "draws" AND (at LESS 0 OR out MATCHES "not reached" OR EXISTS ${WORK}/title.png))
    message(FATAL_ERROR "the shot should stop the script, naming the picture:\n${report}")
  endif()
endforeach()

execute_process(COMMAND ${BIN} --headless --frames 2 --shot ${WORK}/frame.png --content ${WORK}/content
                        --save-dir :memory:
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "${error}" at)
if(NOT rc EQUAL 2 OR at LESS 0 OR EXISTS ${WORK}/frame.png)
  message(FATAL_ERROR "--shot should stop with status 2, naming the picture: status ${rc}\n${err}")
endif()
