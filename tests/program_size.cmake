# Fails when the DOS program PROGRAM is larger than LIMIT bytes.
file(SIZE ${PROGRAM} size)
if(size GREATER LIMIT)
    message(FATAL_ERROR "${PROGRAM} is ${size} bytes, over the limit of ${LIMIT}")
endif()
message(STATUS "${PROGRAM}: ${size} bytes, limit ${LIMIT}")
