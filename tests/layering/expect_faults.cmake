# The layering check must find every fault of the fixture tree, and only those:
#   cmake -DCHECK=check_layering.cmake -DFIXTURE=fixture -P expect_faults.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${FIXTURE}/manifest.cmake -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${all}")
endif()
set(expected
  "src/engine/core/include/core/world.hpp (core) includes \"model/thing.hpp\", which is not its own header"
  "items (game) links rooms (game), which game may not link"
  "rooms (game) links items (game), which game may not link"
  "rooms links itself through the libraries it links (a cycle)"
  "items links itself through the libraries it links (a cycle)"
  "src/game/items/uses.cpp includes \"../rooms/hotspots.hpp\", a path out of its library's folders"
  "src/game/items/uses.cpp (items) includes \"hotspots.hpp\", which is not its own header"
  "src/model/include/model/whole_behaviour.hpp (model) declares a behaviour's binding table"
  "layering: 8 faults")
foreach(e ${expected})
  string(FIND "${all}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed: ${e}\n--- its output ---\n${all}")
  endif()
endforeach()
foreach(clean "fine.cpp" "src/engine/core/world.cpp" "thing.hpp (model)")
  string(FIND "${all}" "${clean}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check blamed a file that is in order (${clean}):\n${all}")
  endif()
endforeach()
