# Components and Lua bindings register themselves from static initialisers. Static libraries are linked
# whole into every program, otherwise the linker would drop the registrations; shared libraries are linked
# even when no symbol of theirs is referenced, so their initialisers run.
if(VORN_SHARED_LIBS)
  set(VORN_LIB_KIND SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  set(VORN_LIB_KIND STATIC)
endif()

# How one of our libraries links another: whole when static.
function(vorn_link_library target scope lib)
  if(VORN_SHARED_LIBS)
    target_link_libraries(${target} ${scope} ${lib})
  else()
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endif()
endfunction()

function(vorn_link_whole target)
  if(VORN_SHARED_LIBS)
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE vorn_shell vorn_hosts vorn_engine)
  else()
    target_link_libraries(${target} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_shell>"
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_hosts>"
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_engine>")
  endif()
endfunction()
# Sources of a library: every .cpp below DIR, so each subsystem folder only adds files. A `wasm/` folder
# holds what the WebAssembly build uses instead: there, FOLDER/wasm/NAME.cpp takes the place of FOLDER/NAME.cpp
# (or is added when there is none); the native builds leave every wasm/ folder out.
function(vorn_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(wasm_only ${found})
  list(FILTER wasm_only INCLUDE REGEX "/wasm/[^/]+\\.cpp$")
  list(FILTER found EXCLUDE REGEX "/wasm/[^/]+\\.cpp$")
  if(EMSCRIPTEN)
    foreach(replacement IN LISTS wasm_only)
      string(REGEX REPLACE "/wasm/([^/]+)$" "/\\1" replaced "${replacement}")
      list(REMOVE_ITEM found "${replaced}")
    endforeach()
    list(APPEND found ${wasm_only})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
