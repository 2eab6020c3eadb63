# Builds TARGET in BUILD_DIR and passes only if the build fails because a
# header under HEADER cannot be found: a lower layer reaching a higher one.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: a lower layer can include ${HEADER}")
endif()
string(FIND "${output}" "${HEADER}" named)
string(FIND "${output}" "No such file or directory" missing)
if(named EQUAL -1 OR missing EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason:\n${output}")
endif()
message(STATUS "${TARGET}: ${HEADER} is out of reach, as it must be")
