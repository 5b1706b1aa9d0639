# Compiler and linker settings of the browser build, and the page's module (qy_web_page).
#
# C++ exceptions are WebAssembly's own (-fwasm-exceptions): emscripten's default turns every
# throw into an abort, and the optimiser then drops what follows it. No threads: the page is
# served without cross-origin isolation, so the writer thread's work runs on the main thread
# (persistence/SaveWriter.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Native glue the browser has its own of (src/engine/web/).
set(QY_PLATFORM_SKIP "/src/engine/HttpCurl\\.cpp$")

# The game as a module for the page: NAME.js and NAME.wasm, with the assets packed beside them
# (NAME.data) and mounted at /assets. The page itself is web/ (emcc's own page generator is
# not used: it fails at -O1 and above with this emscripten).
function(qy_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_compile_definitions(qy_engine PUBLIC QY_SOURCE_ASSETS="/assets")
  target_link_options(${target} PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=64MB"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
endfunction()
