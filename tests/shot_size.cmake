# A headless shot is drawn at the --window size: runs the game for one frame
# at 1080x2160 and reads the width and height from the PNG's header.
execute_process(COMMAND ${BIN} --headless --save-dir :memory: --window 1080x2160 --frames 2 --shot ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game exited with ${status}")
endif()
file(READ ${OUT} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 8 w)
string(SUBSTRING "${header}" 40 8 h)
math(EXPR w "0x${w}")
math(EXPR h "0x${h}")
if(NOT w EQUAL 1080 OR NOT h EQUAL 2160)
  message(FATAL_ERROR "the shot is ${w}x${h}, not 1080x2160")
endif()
