# Warnings for our own targets; er_target_warnings(TARGET) applies them.
function(er_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(ER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
