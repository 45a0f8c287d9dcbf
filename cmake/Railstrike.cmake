# Helpers that give every target of ours the same flags.

add_library(rs_warnings INTERFACE)
target_compile_options(rs_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(RS_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RS_BUILD_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(RS_SANITIZE ON)
endif()
if(RS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Each function in a section of its own, so the linker leaves out what nothing calls: the
# shipped executable keeps under its size budget as the game grows.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections)

# rs_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(rs_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE rs_warnings ${A_PRIVATE_DEPS})
endfunction()

# rs_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, registered with CTest.
function(rs_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} rs_test_support GTest::gtest GTest::gmock rs_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "RS_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;${A_ENV}")
endfunction()

# rs_add_bench(<name> SOURCES ... LIBS ...)
function(rs_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} rs_bench_support benchmark::benchmark rs_warnings)
endfunction()
