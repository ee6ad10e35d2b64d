# tovi_module(<name> [DIR <dir>] [DEPS <modules...>] [LIBS <libraries...>])
# Builds the sources of src/<dir> (default: <name>) into the static library tovi_<name>.
function(tovi_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;LIBS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${M_DIR}/*.cpp)
  if(sources)
    add_library(tovi_${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A module of headers only.
    add_library(tovi_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(tovi_${name} ${scope} ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(tovi_${name} ${scope} tovi_${dep})
  endforeach()
  target_link_libraries(tovi_${name} ${scope} ${M_LIBS})
endfunction()

# tovi_batch_test_files(<target>)
# Compiles the files of the test target <target> in batches (unity build) with TOVI_UNITY_TESTS,
# over the headers that tests/CMakeLists.txt precompiles once for every test target with
# TOVI_PRECOMPILED_TEST_HEADERS.
function(tovi_batch_test_files target)
  if(TOVI_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    target_compile_options(${target} PRIVATE ${TOVI_UNITY_OPTIONS})
  endif()
  if(TOVI_PRECOMPILED_TEST_HEADERS)
    target_precompile_headers(${target} REUSE_FROM tovi_test_headers)
  endif()
endfunction()

# tovi_test(<area> [DIR <dir>] LIBS <libraries...>)
# One test executable per area from tests/<dir>/*.cpp, registered with CTest.
function(tovi_test area)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR ${area})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${area} ${sources})
  target_link_libraries(test_${area} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${area} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  tovi_batch_test_files(test_${area})
  gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# tovi_without_restrict_warning(<files...>)
# g++ 12 with optimisation reports overlapping copies inside std::string's own code where none can
# occur (its known false positive on a literal joined to a string temporary). Silenced in the
# files of the calling folder where it arises, so that every other warning stays an error.
function(tovi_without_restrict_warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
