# Runs one console script on a fresh save folder: cmake -DBIN= -DSCRIPT= -DWORK= -P run_script.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
# A line "# settings: KEY=VALUE ..." in the script runs it with those settings.
set(settings)
file(STRINGS ${SCRIPT} lines REGEX "^# settings: ")
foreach(line ${lines})
  string(REGEX REPLACE "^# settings: " "" line "${line}")
  separate_arguments(pairs UNIX_COMMAND "${line}")
  foreach(pair ${pairs})
    list(APPEND settings --set ${pair})
  endforeach()
endforeach()
# --strict-settings: a setting the game does not know, or out of its range, fails the run.
execute_process(COMMAND ${BIN} --script ${SCRIPT} --save-dir ${WORK}/save --strict-settings ${settings}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed with status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
endif()
