# Every library comes from Debian's -dev packages; scripts/setup installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp gmpxx)
add_library(qy::gmp ALIAS PkgConfig::GMP)

find_package(RapidJSON REQUIRED)
add_library(qy_rapidjson INTERFACE)
target_include_directories(qy_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIRS} ${RapidJSON_INCLUDE_DIRS})
add_library(qy::rapidjson ALIAS qy_rapidjson)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
add_library(qy::sdl ALIAS PkgConfig::SDL)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
add_library(qy::fontconfig ALIAS PkgConfig::FONTCONFIG)

find_package(httplib QUIET)
add_library(qy_httplib INTERFACE)
if(TARGET httplib::httplib)
  target_link_libraries(qy_httplib INTERFACE httplib::httplib)
else()
  # Debian ships cpp-httplib as a compiled library described only by pkg-config; its flags
  # (OpenSSL, zlib, brotli support) change the declarations in the header, so they must come along.
  pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
  if(TARGET PkgConfig::HTTPLIB)
    target_link_libraries(qy_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
  else()
    target_link_libraries(qy_httplib INTERFACE Threads::Threads)
  endif()
endif()
add_library(qy::httplib ALIAS qy_httplib)

# The companion game server's two storage engines.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
add_library(qy::sqlite ALIAS PkgConfig::SQLITE3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
add_library(qy::pq ALIAS PkgConfig::LIBPQ)
# Password hashes (Argon2id) and session tokens of the game server.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
add_library(qy::sodium ALIAS PkgConfig::SODIUM)
# The game server's gzip of the browser build's page (serve --web).
find_package(ZLIB REQUIRED)
# The game server's event-driven HTTP front end: Boost.Beast on Asio, header-only (only
# server/HttpServer.cpp includes them).
find_package(Boost 1.74 REQUIRED)
add_library(qy_boost INTERFACE)
target_link_libraries(qy_boost INTERFACE Boost::headers Threads::Threads)
target_compile_definitions(qy_boost INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW)
add_library(qy::boost ALIAS qy_boost)
# The player's remembered password in the desktop's secret service (engine/Credentials).
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
add_library(qy::secret ALIAS PkgConfig::LIBSECRET)

# What the engine's native platform glue needs: libcurl for web requests, fontconfig to find
# the font, libsecret for the remembered password (the browser build has its own,
# cmake/WebDependencies.cmake).
add_library(qy_platform INTERFACE)
target_link_libraries(qy_platform INTERFACE CURL::libcurl qy::fontconfig qy::secret)
add_library(qy::platform ALIAS qy_platform)
