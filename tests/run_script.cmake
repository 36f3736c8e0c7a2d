# Runs console scripts, each on a fresh save folder:
#   cmake -DBIN= -DSCRIPTS=A|B|... -DWORK= -P run_script.cmake
# One script runs alone; several run as a batch in one process (each in a
# fresh world, on a save folder of its own under WORK/save), which reports
# each on a line "script FILE: passed" or "script FILE: status N".
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
string(REPLACE "|" ";" scripts "${SCRIPTS}")
list(LENGTH scripts count)
# A line "# settings: KEY=VALUE ..." in a script runs it with those settings;
# a batch shares its settings, so only a script run alone may have them.
set(settings)
set(args)
foreach(script ${scripts})
  list(APPEND args --script ${script})
  file(STRINGS ${script} lines REGEX "^# settings: ")
  if(lines AND count GREATER 1)
    message(FATAL_ERROR "${script} has settings of its own: run it alone, not in a batch")
  endif()
  foreach(line ${lines})
    string(REGEX REPLACE "^# settings: " "" line "${line}")
    separate_arguments(pairs UNIX_COMMAND "${line}")
    foreach(pair ${pairs})
      list(APPEND settings --set ${pair})
    endforeach()
  endforeach()
endforeach()
# --strict-settings: a setting the game does not know, or out of its range, fails the run.
execute_process(COMMAND ${BIN} ${args} --save-dir ${WORK}/save --strict-settings ${settings}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  set(failed)
  if(count GREATER 1)
    string(REGEX MATCHALL "script [^\n]*: status [0-9]+" failed "${out}")
    string(REPLACE ";" "\n" failed "${failed}")
    set(failed "${failed}\n")
  endif()
  message(FATAL_ERROR "${failed}scripts ${SCRIPTS} failed with status ${rc}\n--- output ---\n${out}\n--- errors ---\n${err}")
endif()
