# A batch of console scripts in one process: each on a fresh save of its own,
# each reported on its line, the exit status the worst.
#   cmake -DBIN= -DWORK= -P batch_run.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The first leaves a value in its save; the second must not see it; the third fails.
file(WRITE ${WORK}/leaves.txt "pref set KEY_DATE2 5\nexpect pref get KEY_DATE2 = 5\n")
file(WRITE ${WORK}/fresh.txt "expect pref get KEY_DATE2 = none\nexpect scene = TitleScene\n")
file(WRITE ${WORK}/fails.txt "expect scene = GameScene\n")
execute_process(COMMAND ${BIN} --script ${WORK}/leaves.txt --script ${WORK}/fresh.txt --script ${WORK}/fails.txt
                        --save-dir ${WORK}/saves
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the batch should end with the worst status, 1:\n${report}")
endif()
foreach(line "script ${WORK}/leaves.txt: passed" "script ${WORK}/fresh.txt: passed" "script ${WORK}/fails.txt: status 1")
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no line \"${line}\":\n${report}")
  endif()
endforeach()
foreach(dir 1-leaves 2-fresh 3-fails)
  if(NOT IS_DIRECTORY ${WORK}/saves/${dir})
    message(FATAL_ERROR "no save folder ${dir} of its own:\n${report}")
  endif()
endforeach()
