# Runs escape-solve as a test; MODE bounded: it must pass; MODE solution: it
# must pass and its shortest solution must replay; MODE bonus: it must pass,
# on into the bonus area, and the script into the bonus area must replay; MODE planted: on a
# copy of the content with a planted soft-lock it must fail with a dead end
# whose script then replays without a failed check; MODE workers: one worker
# and four must print the same summary.
# Plays a script the search wrote on the game; fails with `what` unless it
# was written and passes.
function(replay_script script what)
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "${what}: the search wrote no ${script}")
  endif()
  execute_process(COMMAND ${BIN} --content ${content} --script ${script} --save-dir ${WORK}/save
                  RESULT_VARIABLE status OUTPUT_VARIABLE sout ERROR_VARIABLE serr)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: ${script} does not pass (status ${status}):\n${sout}${serr}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(content ${CONTENT})
if(MODE STREQUAL "planted")
  set(content ${WORK}/content)
  file(COPY ${CONTENT}/ DESTINATION ${content})
  # A tap-blocking cover lies over the back control, and another over the
  # first view's hotspots and the shortcut's corners: the game starts there,
  # stranded, with only the interface (inventory, menu, hints, adverts) left
  # to tap, and quitting and continuing comes back to the same view.
  file(WRITE ${content}/scenes/GameScene/99_planted.json
       "{\"objects\": [{\"name\": \"PlantedCover\", \"parent\": \"BackButton\", \"size\": [400, 400], \"blocks_taps\": true, \"color\": \"#00000000\"},"
       " {\"name\": \"PlantedViewCover\", \"parent\": \"View_MAE\", \"size\": [400, 800], \"blocks_taps\": true, \"color\": \"#00000000\"}]}")
endif()
set(args --content ${content} --out ${WORK}/out)
if(NOT MODE STREQUAL "bonus")
  list(APPEND args --main-only)
endif()
if(DEFINED SAVE)
  list(APPEND args --save ${HERE}/${SAVE})
endif()
if(DEFINED ARGS)
  string(REPLACE "=" ";" extra "${ARGS}")
  list(APPEND args ${extra})
endif()
if(MODE STREQUAL "workers")
  foreach(n 1 4)
    execute_process(COMMAND ${SOLVE} ${args} --threads ${n} RESULT_VARIABLE rc OUTPUT_VARIABLE out_${n} ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "escape-solve --threads ${n} exited with ${rc}:\n${out_${n}}${err}")
    endif()
    # The summary without its times.
    string(REGEX REPLACE "[0-9.e+-]+ s([;,\n])" "s\\1" out_${n} "${out_${n}}")
  endforeach()
  if(NOT out_1 STREQUAL out_4)
    message(FATAL_ERROR "one worker and four differ:\n${out_1}\n---\n${out_4}")
  endif()
  message("${out_1}")
  return()
endif()
execute_process(COMMAND ${SOLVE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(MODE STREQUAL "bounded" OR MODE STREQUAL "solution" OR MODE STREQUAL "bonus")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "escape-solve exited with ${rc}")
  endif()
  if(MODE STREQUAL "bounded")
    return()
  endif()
  if(MODE STREQUAL "bonus")
    replay_script(${WORK}/out/bonus_entry.txt "the way into the bonus area")
  else()
    replay_script(${WORK}/out/solution_main.txt "the shortest solution")
  endif()
  return()
endif()
if(NOT rc EQUAL 1 OR NOT out MATCHES "dead ends: [1-9]")
  message(FATAL_ERROR "the planted soft-lock was not reported (status ${rc})")
endif()
if(out MATCHES "bounded")
  message(FATAL_ERROR "the search of the planted soft-lock did not finish")
endif()
replay_script(${WORK}/out/dead_end_main.txt "the dead end's script")
