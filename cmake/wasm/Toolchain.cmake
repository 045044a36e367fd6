# The WebAssembly build (preset `wasm`): emscripten's own toolchain file, plus the flags this code base
# needs with emscripten 3.1.6 from Debian.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE VORN_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${VORN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# try_run programs (size checks of CMake modules) run under node without its global fetch, which the
# loader of this emscripten would call on a file path.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/node-run" CACHE FILEPATH "" FORCE)

# -mtail-call: the routines' symmetric transfer needs real tail calls (which also rules out ASYNCIFY).
# -fwasm-exceptions: the code base throws and catches; emscripten turns exceptions off by default, and its
# JavaScript-emulated ones (-fexceptions) route every call that may throw through a JavaScript trampoline,
# which cost about 15% of the module's size and slows those calls. Node runs WebAssembly's own.
# Forced on every configure: a build tree configured earlier keeps its flags in the cache, and a module
# built with another exception model than the code expects differs in size, speed and what compiles.
set(CMAKE_C_FLAGS "-mtail-call" CACHE STRING "C flags of the WebAssembly build" FORCE)
set(CMAKE_CXX_FLAGS "-mtail-call -fwasm-exceptions" CACHE STRING "C++ flags of the WebAssembly build" FORCE)
# Optimised for speed, not size: at -Os the compiler leaves libc++'s small accessors (a string's size, a
# vector's end) as calls, which the hot paths (downloads, bundle reads) pay for on every byte range; -O2
# makes the module about 1.3 MB larger and its hot update about a fifth faster. (-O3 measured no faster.)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
# (The compile flags reach the link line too.) Synchronous compilation: the asynchronous loader fetches the
# .wasm through node's fetch, which cannot read a file path. The module grows its memory as the content
# needs it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1")

# Programs link the libraries whole (their components register themselves from static initialisers);
# CMake knows no whole-archive link for this platform, wasm-ld takes the usual flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
