# The libraries of the WebAssembly build, under the target names cmake/Dependencies.cmake gives the native
# ones: the C libraries built by scripts/wasm-deps from Debian sources, the header-only ones copied from the
# installed -dev packages. What needs a native service (libcurl, Boost.Beast/Asio, OpenSSL) has no target
# here; its users have wasm/ replacements backed by the JavaScript host.
if(NOT VORN_WASM_DEPS OR NOT EXISTS "${VORN_WASM_DEPS}")
  message(FATAL_ERROR "No wasm dependency list at '${VORN_WASM_DEPS}': run scripts/wasm-deps (scripts/build-wasm does)")
endif()
include("${VORN_WASM_DEPS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VORN_WASM_DEPS}")

# vorn_wasm_library(TARGET PREFIX LIB...): an imported static library from a scripts/wasm-deps folder.
function(vorn_wasm_library target prefix)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(lib IN LISTS ARGN)
    list(APPEND libs "${prefix}/lib/${lib}")
  endforeach()
  target_include_directories(${target} SYSTEM INTERFACE "${prefix}/include")
  target_link_libraries(${target} INTERFACE ${libs})
endfunction()

vorn_wasm_library(ZLIB::ZLIB "${VORN_WASM_ZLIB}" libz.a)
vorn_wasm_library(PkgConfig::LUA "${VORN_WASM_LUA}" liblua5.4.a)
vorn_wasm_library(PkgConfig::LZ4 "${VORN_WASM_LZ4}" liblz4.a)
vorn_wasm_library(PNG::PNG "${VORN_WASM_PNG}" libpng16.a)
target_link_libraries(PNG::PNG INTERFACE ZLIB::ZLIB)
vorn_wasm_library(JPEG::JPEG "${VORN_WASM_JPEG}" libjpeg.a)
vorn_wasm_library(Freetype::Freetype "${VORN_WASM_FREETYPE}" libfreetype.a)
target_include_directories(Freetype::Freetype SYSTEM INTERFACE "${VORN_WASM_FREETYPE}/include/freetype2")
target_link_libraries(Freetype::Freetype INTERFACE ZLIB::ZLIB)
vorn_wasm_library(PkgConfig::LIBZIP "${VORN_WASM_ZIP}" libzip.a)
target_link_libraries(PkgConfig::LIBZIP INTERFACE ZLIB::ZLIB)
# SQLite serves only the native preferences; the module keeps them in the host's storage
# (engine/app/wasm/PlayerPrefs.cpp), so it is not built.
add_library(SQLite::SQLite3 INTERFACE IMPORTED GLOBAL)
vorn_wasm_library(PkgConfig::SNDFILE "${VORN_WASM_SNDFILE}" libsndfile.a)
# i18n before common before data: static archives resolve left to right.
vorn_wasm_library(ICU::i18n "${VORN_WASM_ICU}" libicui18n.a)
vorn_wasm_library(ICU::uc "${VORN_WASM_ICU}" libicucommon.a libicudata.a)
target_link_libraries(ICU::i18n INTERFACE ICU::uc)

add_library(vorn_wasm_headers INTERFACE IMPORTED GLOBAL)
target_include_directories(vorn_wasm_headers SYSTEM INTERFACE "${VORN_WASM_HEADERS}")
foreach(target nlohmann_json::nlohmann_json PkgConfig::TOMLPP CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${target} INTERFACE vorn_wasm_headers)
endforeach()
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
target_link_libraries(fmt::fmt INTERFACE vorn_wasm_headers)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)

# One thread: the module runs on the JavaScript host's main thread, driven by its frame callback.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
