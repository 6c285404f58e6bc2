# Runs COMMAND (a list) and fails unless it ends with exit status STATUS and,
# when OUTPUT is given, its standard output and error contain OUTPUT. LOG names
# a file the command writes its report into, shown here.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(DEFINED LOG AND EXISTS "${LOG}")
    file(READ "${LOG}" log)
    string(APPEND output "${log}")
    message("${log}")
endif()
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${output}")
endif()
if(DEFINED OUTPUT)
    string(FIND "${output}" "${OUTPUT}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no \"${OUTPUT}\" in:\n${output}")
    endif()
endif()
