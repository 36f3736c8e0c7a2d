# Runs escape-solve as a test; MODE bounded: it must pass; MODE solution: it
# must pass and its shortest solution must replay; MODE bonus: it must pass,
# on into the bonus area, and the script into the bonus area must replay; MODE planted: on a
# copy of the content with a planted soft-lock it must fail with a dead end
# whose script then replays without a failed check; MODE workers: one worker
# and four must print the same summary; MODE refused: on a copy of the
# content with a planted control the search must refuse to start (status 2).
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
if(MODE STREQUAL "planted" OR MODE STREQUAL "refused")
  set(content ${WORK}/content)
  file(COPY ${CONTENT}/ DESTINATION ${content})
  # PLANT names the soft-lock, planted by name only (objects and fields, no
  # positions or pictures), so that it strands the game whatever the art.
  if(NOT DEFINED PLANT OR PLANT STREQUAL "stranded_start")
    # A tap-blocking cover lies over the back control, and another over the
    # first view's hotspots and the shortcut's corners: the game starts there,
    # stranded, with only the interface (inventory, menu, hints, adverts) left
    # to tap, and quitting and continuing comes back to the same view.
    string(CONCAT plant "{\"objects\": [{\"name\": \"PlantedCover\", \"parent\": \"BackButton\", \"size\": [400, 400], \"blocks_taps\": true, \"color\": \"#00000000\"},"
                        " {\"name\": \"PlantedViewCover\", \"parent\": \"View_MAE\", \"size\": [400, 800], \"blocks_taps\": true, \"color\": \"#00000000\"}]}")
  elseif(PLANT STREQUAL "hidden_reader")
    # A control on the first view runs the shortcut's check, which reads the
    # shortcut's counters (merged as a player's input) but is not marked as
    # an input: the search must refuse the content at its first scene load.
    set(plant "{\"objects\": [{\"name\": \"PlantedReader\", \"parent\": \"View_MAE\", \"size\": [40, 40], \"button\": [\"MoveManager.AAAAShortCheck\"]}]}")
  elseif(PLANT STREQUAL "progress_cleared")
    # A control on the first view runs the items' clearing of every item
    # state: from a save with items held it takes saved values back to 0,
    # which no move may do. The search must stop naming the tap and a key.
    set(plant "{\"objects\": [{\"name\": \"PlantedClear\", \"parent\": \"View_MAE\", \"size\": [40, 40], \"button\": [\"ItemManager.All\"]}]}")
  elseif(PLANT STREQUAL "answer_unreachable")
    # The house's last lock, a panel of three sinking buttons, wants a press
    # of a fourth button as the last of its sequence: no tap can give it,
    # and the house cannot be finished.
    set(plant "{\"fields\": {\"ButtonPassManager\": {\"Tika2_Answer\": [2, 3, 1, 1, 3, 4]}}}")
  elseif(PLANT STREQUAL "door_covered")
    # The bonus area's final door lies under a tap-blocking cover as large
    # as the screen: its key can no longer be used on it.
    set(plant "{\"objects\": [{\"name\": \"PlantedDoorCover\", \"parent\": \"BonusDoor\", \"size\": [2000, 4000], \"blocks_taps\": true, \"color\": \"#00000000\"}]}")
  else()
    message(FATAL_ERROR "unknown PLANT ${PLANT}")
  endif()
  file(WRITE ${content}/scenes/GameScene/99_planted.json "${plant}")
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
endif()
# FLAG: one more option without a value.
if(DEFINED FLAG)
  list(APPEND extra ${FLAG})
endif()
# THREADS: the workers of every search the test makes (else one per core).
if(DEFINED THREADS)
  list(APPEND extra --threads ${THREADS})
endif()
list(APPEND args ${extra})
if(MODE STREQUAL "workers")
  foreach(n 1 4)
    execute_process(COMMAND ${SOLVE} ${args} --threads ${n} RESULT_VARIABLE rc OUTPUT_VARIABLE out_${n} ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "escape-solve --threads ${n} exited with ${rc}:\n${out_${n}}${err}")
    endif()
    # The summary without its times and its peak memory.
    string(REGEX REPLACE "[0-9.e+-]+ s([;,\n])" "s\\1" out_${n} "${out_${n}}")
    string(REGEX REPLACE "peak memory [0-9]+ MB" "peak memory" out_${n} "${out_${n}}")
  endforeach()
  if(NOT out_1 STREQUAL out_4)
    message(FATAL_ERROR "one worker and four differ:\n${out_1}\n---\n${out_4}")
  endif()
  message("${out_1}")
  return()
endif()
execute_process(COMMAND ${SOLVE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(MODE STREQUAL "refused")
  if(PLANT STREQUAL "progress_cleared")
    set(refusal "the tap on PlantedClear changes the saved key KEY_HAVEITEM[0-9]+ from 1 to 0")
  else()
    set(refusal "PlantedReader runs MoveManager.AAAAShortCheck, which reads the merged Short_In1")
  endif()
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${refusal}")
    message(FATAL_ERROR "the planted ${PLANT} was not refused (status ${rc}):\n${err}")
  endif()
  return()
endif()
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
# The state the script replays into is dead: its save, written by the replay
# and searched again from Continue, reaches no end, and that search finishes.
file(READ ${WORK}/out/dead_end_main.txt script)
file(WRITE ${WORK}/dead_end_dump.txt "${script}pref dump\n")
file(REMOVE_RECURSE ${WORK}/save)
execute_process(COMMAND ${BIN} --content ${content} --script ${WORK}/dead_end_dump.txt --save-dir ${WORK}/save
                RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE serr)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the dead end's save could not be read (status ${status}):\n${dump}${serr}")
endif()
string(REGEX MATCHALL "[A-Z0-9_]+=[1-9][0-9]*" values "${dump}")
list(JOIN values "\n" values)
file(WRITE ${WORK}/dead.save "${values}\n")
execute_process(COMMAND ${SOLVE} --content ${content} --out ${WORK}/again --main-only --save ${WORK}/dead.save ${extra}
                RESULT_VARIABLE rc OUTPUT_VARIABLE again ERROR_VARIABLE err)
message("${again}${err}")
if(NOT rc EQUAL 1 OR NOT again MATCHES "no solution from the start" OR again MATCHES "bounded")
  message(FATAL_ERROR "the dead end's save, searched again, is not proved dead (status ${rc})")
endif()
# Cached by a hash of the solver, the content, the save and the options: the
# second run prints the first's result and status without searching, and a
# change of the content searches again (on the small plant only: each search
# of a deep plant takes minutes).
if(DEFINED PLANT AND NOT PLANT STREQUAL "stranded_start")
  return()
endif()
set(cached_args --content ${content} --out ${WORK}/cached --main-only --save ${WORK}/dead.save --cache ${WORK}/cache ${extra})
foreach(run first second)
  execute_process(COMMAND ${SOLVE} ${cached_args} RESULT_VARIABLE rc_${run} OUTPUT_VARIABLE out_${run} ERROR_VARIABLE err)
endforeach()
if(NOT rc_first EQUAL 1 OR NOT rc_second EQUAL 1 OR out_first MATCHES "[(]cached" OR NOT out_second MATCHES "[(]cached"
   OR NOT out_second MATCHES "no solution from the start")
  message(FATAL_ERROR "the cache did not give back the result (status ${rc_first}, ${rc_second}):\n${out_first}---\n${out_second}")
endif()
file(APPEND ${content}/settings.json " ")
execute_process(COMMAND ${SOLVE} ${cached_args} RESULT_VARIABLE rc OUTPUT_VARIABLE out_third ERROR_VARIABLE err)
if(out_third MATCHES "[(]cached")
  message(FATAL_ERROR "a changed content file still gave the cached result")
endif()
