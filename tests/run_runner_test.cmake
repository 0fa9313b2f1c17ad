# Runs the runner once and checks how it ends: RUNNER, ARGS (arguments separated by |), INPUT (standard
# input, default none), LIMIT (address space in KiB, default none), STATUS (the exit status) and ERROR
# (a regular expression that standard error must match).
string(REPLACE "|" ";" args "${ARGS}")
if(NOT INPUT)
  set(INPUT /dev/null)
endif()
set(command ${RUNNER} ${args})
if(LIMIT)
  set(command sh -c "ulimit -v ${LIMIT} && exec \"$0\" \"$@\"" ${command})
endif()
execute_process(COMMAND ${command} INPUT_FILE ${INPUT} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE status TIMEOUT 120)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstderr:\n${err}")
endif()
if(NOT err MATCHES "${ERROR}")
  message(FATAL_ERROR "standard error does not match '${ERROR}':\n${err}")
endif()
