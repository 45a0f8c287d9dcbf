# The web build's libraries, under the same imported names as cmake/Dependencies.cmake, so the
# engine's and the game's CMake files stay as they are. SDL2, Bullet, Recast/Detour and SQLite
# were built with emscripten into RS_WEB_PREFIX (scripts/build-web.sh); the header-only
# libraries come from Debian's /usr/include, one folder each (never /usr/include itself, whose
# C library headers are not emscripten's).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "RS_WEB needs the emscripten toolchain: configure with emcmake (scripts/build-web.sh)")
endif()
set(RS_WEB_PREFIX "${PROJECT_BINARY_DIR}/web-deps" CACHE PATH "Where build-web.sh installed the libraries built with emscripten")
set(RS_WEB_HEADERS "${PROJECT_BINARY_DIR}/web-headers")
foreach(dir glm nlohmann spdlog fmt CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/build-web.sh installs its Debian package")
  endif()
  file(MAKE_DIRECTORY ${RS_WEB_HEADERS})
  file(CREATE_LINK /usr/include/${dir} ${RS_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(rs_web_interface name)
  cmake_parse_arguments(A "" "" "INCLUDES;DEFINES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${A_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${A_LIBS}"
    INTERFACE_LINK_OPTIONS "${A_OPTIONS}")
endfunction()

set(lib ${RS_WEB_PREFIX}/lib)
# The renderer's GL declarations (GL/glcorearb.h) sit in the prefix too.
include_directories(SYSTEM ${RS_WEB_PREFIX}/include)
rs_web_interface(glm::glm INCLUDES ${RS_WEB_HEADERS})
rs_web_interface(fmt::fmt INCLUDES ${RS_WEB_HEADERS} DEFINES FMT_HEADER_ONLY)
rs_web_interface(spdlog::spdlog INCLUDES ${RS_WEB_HEADERS} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
rs_web_interface(nlohmann_json::nlohmann_json INCLUDES ${RS_WEB_HEADERS})
rs_web_interface(CLI11::CLI11 INCLUDES ${RS_WEB_HEADERS})
rs_web_interface(SQLite::SQLite3 INCLUDES ${RS_WEB_PREFIX}/include LIBS ${lib}/libsqlite3.a)
rs_web_interface(SDL2::SDL2 INCLUDES ${RS_WEB_PREFIX}/include/SDL2 ${RS_WEB_PREFIX}/include LIBS ${lib}/libSDL2.a)
# WebGL2 through emscripten's GL library; the renderer looks its functions up as on the desktop.
rs_web_interface(OpenGL::GL INCLUDES ${RS_WEB_PREFIX}/include OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
rs_web_interface(PkgConfig::BULLET INCLUDES ${RS_WEB_PREFIX}/include/bullet
  LIBS ${lib}/libBulletDynamics.a ${lib}/libBulletCollision.a ${lib}/libLinearMath.a)
add_library(rs_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/stb_impl.c)
target_include_directories(rs_web_stb PUBLIC /usr/include/stb)
rs_web_interface(PkgConfig::STB INCLUDES /usr/include/stb LIBS rs_web_stb)
foreach(l Recast Detour DetourCrowd)
  rs_web_interface(RecastNavigation::${l} INCLUDES ${RS_WEB_PREFIX}/include/recastnavigation LIBS ${lib}/lib${l}.a)
endforeach()

# Exceptions stay on (the JSON and flag parsers report through them); one thread: the page's.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
