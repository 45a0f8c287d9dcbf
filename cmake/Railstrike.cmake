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
# Unity builds: a target's sources are compiled 16 to a unit, so the headers they share are
# parsed, instantiated and compiled once per unit instead of once per file (the cold build's
# CPU time is less than half). Names local to a file (anonymous namespaces, statics) must
# therefore differ between the files of a folder. RS_UNITY_BUILD=OFF builds file by file.
option(RS_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${RS_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# Each function in a section of its own, so the linker leaves out what nothing calls: the
# shipped executable keeps under its size budget as the game grows.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections)

# Include roots. Every include is spelled from the top of the tree ("engine/core/math.h"),
# but no target sees the whole tree: each exports its own folders through a root of its own,
# build/include/<target>/, which holds links to them. A file therefore finds the headers of
# the targets its target links and nothing else, and the build refuses an include that the
# folders' "May include" tables forbid (scripts/check_layers.sh reads the tables).

# Links <dst> to the source folder <src>. A folder that holds another library's folder
# (game/foundation holds pooling and ragdoll) becomes a real folder of links to its entries,
# leaving that library's folder out; its entries are globbed again by every build.
function(_rs_link_folder src dst)
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true "${src}/*")
  set(nested "")
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY "${e}" AND EXISTS "${e}/CMakeLists.txt")
      file(STRINGS "${e}/CMakeLists.txt" builds REGEX "rs_add_library")
      if(builds)
        list(APPEND nested "${e}")
      endif()
    endif()
  endforeach()
  if(NOT nested)
    get_filename_component(parent "${dst}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${src}" "${dst}" SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY "${dst}")
  foreach(e IN LISTS entries)
    if(e IN_LIST nested)
      continue()
    endif()
    get_filename_component(n "${e}" NAME)
    if(IS_DIRECTORY "${e}")
      _rs_link_folder("${e}" "${dst}/${n}")
    else()
      file(CREATE_LINK "${e}" "${dst}/${n}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

# rs_export_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): <target> (and, unless
# PRIVATE, what links it) includes the given folders, relative to the top of the tree.
function(rs_export_folders target scope)
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  foreach(folder IN LISTS ARGN)
    _rs_link_folder("${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}")
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
  set_property(TARGET ${target} PROPERTY RS_INCLUDE_ROOT "${root}")
endfunction()

# rs_include_roots(<out> <target>...): the include roots of the targets and of every
# library of ours they link, for a target that compiles against them without linking them.
function(rs_include_roots out)
  set(roots "")
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(root ${t} RS_INCLUDE_ROOT)
    if(root)
      list(APPEND roots "${root}")
    endif()
    get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} "${roots}" PARENT_SCOPE)
endfunction()

# rs_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): the library of the
# folder it is called in, which it exports (see the include roots above).
function(rs_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  rs_export_folders(${name} PUBLIC "${folder}")
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE rs_warnings ${A_PRIVATE_DEPS})
endfunction()

# rs_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, registered with CTest.
function(rs_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # The tests' own code needs no -O2: -Og compiles it in half the time and still runs fast
  # (the libraries under test keep their build type's flags).
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  target_link_libraries(${name} PRIVATE ${A_LIBS} rs_test_support GTest::gtest GTest::gmock rs_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "RS_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;${A_ENV}")
endfunction()

# rs_add_test_folder(<name> LIBS ... [SOURCES ...] [ENV ...]): the test executable of the
# folder it is called in, built from every *_test.cpp there and in its subfolders, except
# subfolders with a CMakeLists.txt of their own (they build their own executable). A new test
# file is picked up by the next build; SOURCES adds files that are not tests.
function(rs_add_test_folder name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "*_test.cpp")
  file(GLOB_RECURSE own CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "*/CMakeLists.txt")
  foreach(cm IN LISTS own)
    get_filename_component(dir "${cm}" DIRECTORY)
    list(FILTER tests EXCLUDE REGEX "^${dir}/")
  endforeach()
  list(SORT tests)
  rs_add_test(${name} SOURCES ${tests} ${A_SOURCES} LIBS ${A_LIBS} ENV ${A_ENV})
endfunction()

# rs_add_bench(<name> SOURCES ... LIBS ...)
function(rs_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} rs_bench_support benchmark::benchmark rs_warnings)
endfunction()
