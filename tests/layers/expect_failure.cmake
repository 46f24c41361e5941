# Runs the layer check on a fixture manifest and passes only when it fails with EXPECT in its output.
execute_process(COMMAND "${CMAKE_COMMAND}" -DVK_ROOT=${VK_ROOT} -DVK_MANIFEST=${VK_MANIFEST} -P "${VK_CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check accepted ${VK_MANIFEST}:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "the layer check failed without naming '${EXPECT}':\n${out}${err}")
endif()
message(STATUS "rejected as expected: ${EXPECT}")
