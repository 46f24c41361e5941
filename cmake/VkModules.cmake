# Module conventions. Every leaf folder with a CMakeLists.txt is added automatically:
#   engine/<m>, game/<m>, content/<m>, bench/<m>, fuzz/<m>, server, tests/<layer>[/<m>]
# so a new module never edits a shared build file.

# vk_library(<name> [DEPS <targets or imported libs>...] [COMMANDS <sources>...])
# Builds the folder's *.cpp (without the COMMANDS sources) into the static library vk_<name>.
# COMMANDS sources hold `vellimorsk` sub-commands and are compiled into that binary.
function(vk_library name)
  cmake_parse_arguments(A "" "" "DEPS;COMMANDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(c IN LISTS A_COMMANDS A_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${c}")
  endforeach()
  add_library(vk_${name} STATIC ${sources})
  target_include_directories(vk_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(vk_${name} PUBLIC ${A_DEPS})
  if(A_COMMANDS AND TARGET vellimorsk)
    list(TRANSFORM A_COMMANDS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    target_sources(vellimorsk PRIVATE ${A_COMMANDS})
    target_link_libraries(vellimorsk PRIVATE vk_${name})
  endif()
endfunction()

# vk_test(<name> [DEPS ...] [SOURCES ...] [ENV VAR=value...] [TIMEOUT seconds] [LABELS ...])
# One GoogleTest binary test_<name> from the folder's *.cpp (or SOURCES), run by ctest.
function(vk_test name)
  if(NOT VK_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS;SOURCES;ENV;LABELS" ${ARGN})
  if(A_SOURCES)
    set(sources ${A_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  find_package(GTest REQUIRED)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND test_${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "VK_SOURCE_DIR=${CMAKE_SOURCE_DIR};VK_BINARY_DIR=${CMAKE_BINARY_DIR};${A_ENV}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# vk_bench(<name> [DEPS ...] [SOURCES ...])
# A Google Benchmark binary bench_<name>. ctest runs it once briefly so it keeps working;
# real figures come from scripts/bench.sh on a release build.
function(vk_bench name)
  if(NOT VK_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(sources ${A_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  find_package(benchmark REQUIRED)
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  if(VK_TESTS)
    add_test(NAME bench_smoke_${name} COMMAND bench_${name} --benchmark_min_time=0.001)
    set_tests_properties(bench_smoke_${name} PROPERTIES LABELS bench-smoke TIMEOUT 600
      ENVIRONMENT "VK_SOURCE_DIR=${CMAKE_SOURCE_DIR};VK_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endif()
endfunction()

# vk_fuzz(<name> DEPS <targets>... [SOURCES <files of other folders>...])
# The libFuzzer target fuzz_<name> from the folder's *.cpp (and SOURCES, for a reader whose
# library pulls in far more than it needs); built only in the fuzz tree (scripts/fuzz.sh: clang
# with -DVK_FUZZ=ON). Seeds live in the folder's corpus/.
function(vk_fuzz name)
  if(NOT VK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND sources ${A_SOURCES})
  add_executable(fuzz_${name} ${sources})
  target_include_directories(fuzz_${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

macro(vk_add_module_dirs)
  set(_vk_dirs "")
  if(VK_FUZZ)
    # The fuzz build compiles only what the fuzz targets pull in.
    file(GLOB _found LIST_DIRECTORIES false CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/engine/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/game/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/server/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/fuzz/*/CMakeLists.txt")
  else()
    file(GLOB _found LIST_DIRECTORIES false CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/engine/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/game/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/content/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/server/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/bench/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/tests/*/CMakeLists.txt"
      "${CMAKE_SOURCE_DIR}/tests/*/*/CMakeLists.txt")
  endif()
  list(SORT _found)
  foreach(_f IN LISTS _found)
    get_filename_component(_d "${_f}" DIRECTORY)
    add_subdirectory("${_d}")
  endforeach()
endmacro()
