# SDL, SDL_image and SDL_ttf are opened only when a run first draws. With
# one of them found first as a file that cannot be opened, a headless run
# that draws nothing plays as ever, and one that draws (a console shot,
# --shot) stops with status 2, naming the library.
#   cmake -DBIN= -DWORK= -P headless_drawing_libraries.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/plays.txt "expect scene = TitleScene\ntap NewGameButton\nwait 6\nexpect scene = GameScene\n")
file(WRITE ${WORK}/draws.txt "expect scene = TitleScene\nshot ${WORK}/title.png\necho not reached\n")

foreach(case "libSDL2-2.0.so.0;SDL2 cannot be opened" "libSDL2_image-2.0.so.0;SDL2_image cannot be opened")
  list(GET case 0 library)
  list(GET case 1 error)
  file(REMOVE_RECURSE ${WORK}/lib)
  file(WRITE ${WORK}/lib/${library} "not a library")
  set(ENV{LD_LIBRARY_PATH} "${WORK}/lib")
  foreach(run "plays;0" "draws;2")
    list(GET run 0 name)
    list(GET run 1 want)
    execute_process(COMMAND ${BIN} --script ${WORK}/${name}.txt --save-dir :memory:
      WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(report "${library}, ${name}: status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
    if(NOT rc EQUAL want)
      message(FATAL_ERROR "expected status ${want}:\n${report}")
    endif()
    string(FIND "${err}" "${error}" at)
    if(name STREQUAL "draws" AND (at LESS 0 OR out MATCHES "not reached" OR EXISTS ${WORK}/title.png))
      message(FATAL_ERROR "the shot should stop the script, naming the library:\n${report}")
    endif()
  endforeach()

  execute_process(COMMAND ${BIN} --headless --frames 2 --shot ${WORK}/frame.png --save-dir :memory:
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${error}" at)
  if(NOT rc EQUAL 2 OR at LESS 0 OR EXISTS ${WORK}/frame.png)
    message(FATAL_ERROR "${library}: --shot should stop with status 2, naming the library: status ${rc}\n${err}")
  endif()
endforeach()
