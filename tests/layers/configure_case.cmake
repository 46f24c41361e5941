# Configures the build fixture (base, with a case's files laid over it) with the real module rules and
# checks the outcome: EXPECT empty means the configure step succeeds, otherwise it must fail naming EXPECT.
#   cmake -DFIXTURE=<build_fixture> -DCASE=<folder or -> -DWORK=<scratch> -DVK_MODULES=<VkModules.cmake>
#         [-DEXPECT=<regex>] -P configure_case.cmake
file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURE}/base/" DESTINATION "${WORK}/src")
if(NOT CASE STREQUAL "-")
  file(COPY "${FIXTURE}/${CASE}/" DESTINATION "${WORK}/src")
endif()
# The fixture's files carry .in so that the project's own build never takes them for its sources.
file(GLOB_RECURSE inputs "${WORK}/src/*.in")
foreach(f IN LISTS inputs)
  string(REGEX REPLACE "\\.in$" "" out "${f}")
  file(RENAME "${f}" "${out}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" -DVK_MODULES=${VK_MODULES}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(NOT EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fixture did not configure:\n${out}${err}")
  endif()
  message(STATUS "configured")
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the fixture configured although it should fail naming '${EXPECT}':\n${out}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
if(NOT flat MATCHES "${EXPECT}")
  message(FATAL_ERROR "the configure step failed without naming '${EXPECT}':\n${err}")
endif()
message(STATUS "refused as expected: ${EXPECT}")
