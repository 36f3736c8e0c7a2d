# Saved room flags survive a restart: one run sets flags and runs a frame, a
# second process on the same save folder finds them (and starts in the bonus
# area once bonus mode was saved).
#   cmake -DBIN= -DSRC= -DWORK= -P restart_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
foreach(step restart_save restart_check)
  execute_process(COMMAND ${BIN} --script ${SRC}/${step}.txt --save-dir ${WORK}/save
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step}.txt failed with status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
  endif()
endforeach()
