# Turns a UTF-8 help text into the file the viewer shows: lines ended with CR LF, code page 437.
# Called as: cmake -DICONV=... -DSOURCE=... -DOUTPUT=... -P make_help_file.cmake
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
set(crlf ${OUTPUT}.crlf)
file(WRITE ${crlf} "${text}")
# iconv fails on any character code page 437 lacks, so such a text never reaches the viewer.
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437 ${crlf}
                OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status ERROR_VARIABLE problem)
file(REMOVE ${crlf})
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${SOURCE} cannot be written in code page 437: ${problem}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
