# Every ctest name of the build in BUILD_DIRECTORY is one a person can read:
# at most 120 characters of letters, digits and _./-, with no parameter dump
# behind it.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N
                WORKING_DIRECTORY ${BUILD_DIRECTORY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest -N failed")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
set(unreadable "")
foreach(line ${lines})
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    string(LENGTH "${name}" length)
    if(length GREATER 120 OR NOT name MATCHES "^[A-Za-z0-9_./-]+$")
        string(APPEND unreadable "  ${name}\n")
    endif()
endforeach()
if(unreadable)
    message(FATAL_ERROR "unreadable test names:\n${unreadable}")
endif()
