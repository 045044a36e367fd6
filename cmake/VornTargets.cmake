# Components and Lua bindings register themselves from static initialisers, so the two libraries
# are linked whole into every program; otherwise the linker would drop the registrations.
function(vorn_link_whole target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_shell>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_hosts>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn_engine>")
endfunction()

# Sources of a library: every .cpp below DIR, so each subsystem folder only adds files.
function(vorn_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()
