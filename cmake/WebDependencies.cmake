# The browser build's libraries: the same targets as cmake/Dependencies.cmake names, made from
# the wasm libraries scripts/web-deps builds (QY_WEB_DEPS, its prefix) and from Debian's
# header-only packages (spdlog, fmt, RapidJSON), which the web build reads through a folder of
# links so that no other native header can be found.
if(NOT QY_WEB_DEPS)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_cache "$ENV{XDG_CACHE_HOME}")
  else()
    set(_cache "$ENV{HOME}/.cache")
  endif()
  set(QY_WEB_DEPS "${_cache}/qingyun-web/emscripten-${EMSCRIPTEN_VERSION}/prefix")
endif()
set(QY_WEB_DEPS "${QY_WEB_DEPS}" CACHE PATH "The prefix of the wasm libraries (scripts/web-deps --prefix)")
if(NOT EXISTS "${QY_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries in ${QY_WEB_DEPS}: run scripts/web-deps first")
endif()

function(qy_web_library name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(${name} INTERFACE)
  foreach(lib ${A_LIBS})
    target_link_libraries(${name} INTERFACE ${QY_WEB_DEPS}/lib/${lib})
  endforeach()
  target_include_directories(${name} SYSTEM INTERFACE ${QY_WEB_DEPS}/include ${A_INCLUDES})
  if(A_LINK)
    target_link_options(${name} INTERFACE ${A_LINK})
  endif()
endfunction()

# Debian's header-only libraries, each through a link of its own folder.
set(_headers ${CMAKE_BINARY_DIR}/web-headers)
foreach(dir spdlog fmt rapidjson)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(MAKE_DIRECTORY ${_headers})
  file(CREATE_LINK /usr/include/${dir} ${_headers}/${dir} SYMBOLIC)
endforeach()

qy_web_library(qy_gmp LIBS libgmpxx.a libgmp.a)
add_library(qy::gmp ALIAS qy_gmp)

# Seen by every target, as /usr/include is on the native build.
include_directories(SYSTEM ${_headers})
add_library(qy_rapidjson INTERFACE)
add_library(qy::rapidjson ALIAS qy_rapidjson)

add_library(qy_fmt INTERFACE)
target_include_directories(qy_fmt SYSTEM INTERFACE ${_headers})
target_compile_definitions(qy_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS qy_fmt)
add_library(qy_spdlog INTERFACE)
target_link_libraries(qy_spdlog INTERFACE qy_fmt)
target_compile_definitions(qy_spdlog INTERFACE SPDLOG_FMT_EXTERNAL)
add_library(spdlog::spdlog ALIAS qy_spdlog)

qy_web_library(qy_crypto LIBS libcrypto.a)
add_library(OpenSSL::Crypto ALIAS qy_crypto)

# SDL and its libraries. The audio device of SDL's browser backend calls runtime helpers that
# emscripten's own SDL port would bring in; without them the page fails when a sound starts.
# Their names start with "$", which no command line keeps intact: they go in a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-sdl-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
qy_web_library(qy_sdl
  LIBS libSDL2_ttf.a libSDL2_image.a libSDL2_mixer.a libSDL2.a libfreetype.a libpng16.a libz.a
  INCLUDES ${QY_WEB_DEPS}/include/SDL2
  LINK "@${CMAKE_BINARY_DIR}/web-sdl-link.rsp")
add_library(qy::sdl ALIAS qy_sdl)

# What the engine's platform glue needs of the browser: fetch for web requests.
add_library(qy_platform INTERFACE)
target_link_options(qy_platform INTERFACE "SHELL:-s FETCH=1")
add_library(qy::platform ALIAS qy_platform)
