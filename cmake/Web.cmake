# Compiler and linker settings of the browser build, and the page's module (qy_web_page).
#
# C++ exceptions are WebAssembly's own (-fwasm-exceptions): emscripten's default turns every
# throw into an abort, and the optimiser then drops what follows it. No threads: the page is
# served without cross-origin isolation, so the writer thread's work runs on the main thread
# (persistence/SaveWriter.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Native glue the browser has its own of (src/engine/web/).
set(QY_PLATFORM_SKIP "/src/engine/(HttpCurl|Platform)\\.cpp$")

# The game as a module for the page: NAME.js and NAME.wasm, with the assets packed beside them
# (NAME.data) and mounted at /assets. The page itself is web/ (emcc's own page generator is
# not used: it fails at -O1 and above with this emscripten).
option(QY_WEB_PROFILING "Keep the function names in the page's module" OFF)
function(qy_web_page target)
  # The font, cut down to the characters of the tables, templates and code (web/font-subset.py
  # with fontTools: Debian's python3 has it even where another python3 comes first).
  foreach(candidate python3 /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import fontTools" RESULT_VARIABLE no OUTPUT_QUIET ERROR_QUIET)
    if(no EQUAL 0)
      set(python ${candidate})
      break()
    endif()
  endforeach()
  if(NOT python)
    message(FATAL_ERROR "no python3 with fontTools: run scripts/web-deps")
  endif()
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
  set(font ${CMAKE_BINARY_DIR}/fonts/qingyun.otf)
  add_custom_command(OUTPUT ${font}
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/web/font-subset.py --out ${font}
            ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/app
    DEPENDS ${CMAKE_SOURCE_DIR}/web/font-subset.py ${texts}
    COMMENT "Cutting the font down to the game's characters")
  add_custom_target(${target}_font DEPENDS ${font})
  add_dependencies(${target} ${target}_font)

  # The page's files together in page/: what `qingyun-server serve --web` serves.
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_compile_definitions(qy_engine PUBLIC QY_SOURCE_ASSETS="/assets")
  target_link_options(${target} PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=64MB"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts"
    # The page mounts the data folder on IndexedDB before the game starts (web/index.html).
    "-lidbfs.js"
    "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall")
  # Function names kept in the module, for the browser's profiler (bench: where a frame goes).
  if(QY_WEB_PROFILING)
    target_link_options(${target} PRIVATE --profiling-funcs)
  endif()
  # The page beside the module.
  configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/page/index.html COPYONLY)
endfunction()

# The unit tests of what the browser's own libraries do differently from the native ones: the
# standard library (numbers read and written), the C library, GMP with a 32-bit long, libcrypto
# built for wasm, and the save text they make. Built for wasm with GoogleTest from Debian's
# source and run under node by scripts/web-check.
option(QY_WEB_TESTS "Build the wasm unit tests" ON)
function(qy_web_tests)
  set(gtest /usr/src/googletest/googletest)
  if(NOT QY_WEB_TESTS OR NOT EXISTS ${gtest}/src/gtest-all.cc)
    return()
  endif()
  add_library(qy_web_gtest STATIC ${gtest}/src/gtest-all.cc ${gtest}/src/gtest_main.cc)
  target_include_directories(qy_web_gtest SYSTEM PUBLIC ${gtest}/include PRIVATE ${gtest})
  target_compile_definitions(qy_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  set(dir ${CMAKE_SOURCE_DIR}/tests)
  add_executable(web_unit_tests
    ${dir}/engine/BigIntegerTest.cpp ${dir}/engine/CharConvTest.cpp ${dir}/engine/CryptoTest.cpp
    ${dir}/engine/JsonTest.cpp ${dir}/persistence/SaveRecordTest.cpp ${dir}/persistence/SaveTableTest.cpp
    ${dir}/persistence/SavePrinterTest.cpp ${dir}/support/TempDir.cpp)
  target_include_directories(web_unit_tests PRIVATE ${dir})
  target_link_libraries(web_unit_tests PRIVATE qy_persistence qy_web_gtest)
  set_target_properties(web_unit_tests PROPERTIES SUFFIX ".js")
  target_link_options(web_unit_tests PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${dir}/persistence/data@/tests/persistence/data")
endfunction()
