# cmake -DCOMPILER=... -DOPTIONS=... -DSOURCE=... -DCASE=N -DREFUSED=ON|OFF -P check.cmake:
# compiles the case of SOURCE; a refused case must stop the compiler with the
# console's diagnostic, any other must compile.
execute_process(COMMAND ${COMPILER} ${OPTIONS} -fsyntax-only -DFORMAT_CASE=${CASE} ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
string(FIND "${errors}" "error: a format converts only %s and %c" diagnostic)
if(REFUSED AND (status EQUAL 0 OR diagnostic EQUAL -1))
    message(FATAL_ERROR "case ${CASE} was not refused:\n${errors}")
elseif(NOT REFUSED AND NOT status EQUAL 0)
    message(FATAL_ERROR "case ${CASE} was refused:\n${errors}")
endif()
