# Configures the real source tree the way scripts/play.sh does (no tests, no benchmarks) and fails with
# the configure step's own message when it does not.
#   cmake -DSOURCE=<source root> -DWORK=<scratch> -DGENERATOR=<generator> -P configure_player_build.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release
  -DVK_TESTS=OFF -DVK_BENCH=OFF RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the player's build (no tests, no benchmarks) does not configure:\n${err}")
endif()
message(STATUS "the player's build configures")
