# Checks how the libraries under src/ depend on each other:
#   cmake -DMANIFEST=FILE -P check_layering.cmake
# FILE is written at configure time by cmake/Layering.cmake. Fails, listing
# every fault, when
#   - a library links one that its group may not link (the table below), e.g.
#     one game subsystem another, or the engine the game;
#   - libraries link each other in a cycle;
#   - a file includes a header that is neither its library's own (beside it or
#     in its include folders) nor a public header of a library it links, or
#     climbs out of its folder with "..";
#   - a header of the model declares a behaviour's binding table: a
#     behaviour's class lives with its code in its subsystem, and model/ holds
#     only what other behaviours read of it.
cmake_minimum_required(VERSION 3.22)
include(${MANIFEST})

# Which groups each group may link. A group is the top folder under src/.
set(groups engine console model adsim game app)
set(may_link_engine engine)
set(may_link_console engine)
set(may_link_model engine)
set(may_link_adsim engine console)
set(may_link_game engine model)
set(may_link_app engine console model adsim game app)

set(faults "")

foreach(lib ${ER_LIBS})
  file(RELATIVE_PATH rel ${ER_ROOT}/src ${ER_LIB_${lib}_DIR})
  string(REGEX REPLACE "/.*" "" group "${rel}")
  if(NOT group IN_LIST groups)
    list(APPEND faults "${lib}: its folder src/${rel} is in no known group (${groups})")
    set(group app)
  endif()
  set(group_${lib} ${group})
endforeach()

# Links between groups.
foreach(lib ${ER_LIBS})
  foreach(dep ${ER_LIB_${lib}_DEPS})
    if(NOT group_${dep} IN_LIST may_link_${group_${lib}})
      list(APPEND faults "${lib} (${group_${lib}}) links ${dep} (${group_${dep}}), which ${group_${lib}} may not link")
    endif()
  endforeach()
endforeach()

# Each library's closure of linked libraries; a library in its own closure
# links itself through others.
foreach(lib ${ER_LIBS})
  set(closure "")
  set(todo ${ER_LIB_${lib}_DEPS})
  while(todo)
    list(POP_FRONT todo dep)
    if(NOT dep IN_LIST closure)
      list(APPEND closure ${dep})
      list(APPEND todo ${ER_LIB_${dep}_DEPS})
    endif()
  endwhile()
  if(lib IN_LIST closure)
    list(APPEND faults "${lib} links itself through the libraries it links (a cycle)")
  endif()
  set(closure_${lib} ${closure})
endforeach()

# Includes. A file belongs to the library with the deepest folder holding it.
foreach(lib ${ER_LIBS})
  set(allowed ${ER_LIB_${lib}_OWN} ${ER_LIB_${lib}_PUBLIC})
  foreach(dep ${closure_${lib}})
    list(APPEND allowed ${ER_LIB_${dep}_PUBLIC})
  endforeach()
  file(GLOB_RECURSE files ${ER_LIB_${lib}_DIR}/*.cpp ${ER_LIB_${lib}_DIR}/*.hpp)
  foreach(f ${files})
    set(owner ${lib})
    foreach(other ${ER_LIBS})
      string(LENGTH "${ER_LIB_${other}_DIR}" n_other)
      string(LENGTH "${ER_LIB_${owner}_DIR}" n_owner)
      string(FIND "${f}" "${ER_LIB_${other}_DIR}/" at)
      if(n_other GREATER n_owner AND at EQUAL 0)
        set(owner ${other})
      endif()
    endforeach()
    if(NOT owner STREQUAL lib)
      continue()
    endif()
    file(RELATIVE_PATH shown_file ${ER_ROOT} ${f})
    get_filename_component(here ${f} DIRECTORY)
    if(group_${lib} STREQUAL "model")
      file(STRINGS ${f} binds REGEX "static[ \t]+void[ \t]+bind[ \t]*\\(")
      if(binds)
        list(APPEND faults "${shown_file} (model) declares a behaviour's binding table: the class belongs with its code in its subsystem")
      endif()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(header MATCHES "(^|/)\\.\\.(/|$)" OR IS_ABSOLUTE "${header}")
        list(APPEND faults "${shown_file} includes \"${header}\", a path out of its library's folders")
        continue()
      endif()
      set(found FALSE)
      foreach(dir ${here} ${allowed})
        if(EXISTS ${dir}/${header})
          set(found TRUE)
          break()
        endif()
      endforeach()
      if(NOT found)
        list(APPEND faults "${shown_file} (${lib}) includes \"${header}\", which is not its own header nor a public header of a library it links")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults n)
  string(REPLACE ";" "\n  " listed "${faults}")
  message(FATAL_ERROR "layering: ${n} faults\n  ${listed}")
endif()
list(LENGTH ER_LIBS n)
message(STATUS "layering: ${n} libraries and programs, no faults")
