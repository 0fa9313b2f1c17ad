# Runs one Scilab script after loading the toolbox; the script ends with exit(0) on success.
get_filename_component(name ${SCRIPT} NAME_WE)
set(work ${CMAKE_CURRENT_BINARY_DIR}/scilab-work/${name})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
# An error escaping the script would leave scilab-cli at its prompt, and the end of its input would end
# it with status 0: it fails the test instead. VELMORA_LOADER lets a script start another Scilab with
# the toolbox.
file(WRITE ${work}/run.sce "VELMORA_LOADER = \"${LOADER}\";\ntry\n  exec(\"${LOADER}\", -1);\n  exec(\"${SCRIPT}\", -1);\ncatch\n  mprintf(\"ERROR: %s\\n\", strcat(lasterror(), \" \"));\nend\nexit(1);\n")
execute_process(COMMAND ${SCILAB} -nwni -nb -f ${work}/run.sce WORKING_DIRECTORY ${work} INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 300)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "scilab exit status ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
