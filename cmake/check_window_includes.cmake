# cmake -Dsource_dir=DIR -P check_window_includes.cmake
# Fails when a file of the window program includes an engine's header: win/ reaches the engines
# only through the application layer (app/), beside support/ and its own files, as its target
# links only those.
file(GLOB window_files ${source_dir}/win/*.h ${source_dir}/win/*.cpp ${source_dir}/win/*.h.in)
set(crossings "")
foreach(window_file IN LISTS window_files)
    file(STRINGS ${window_file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(include IN LISTS includes)
        if(NOT include MATCHES "\"(app|support|win)/")
            file(RELATIVE_PATH name ${source_dir} ${window_file})
            string(APPEND crossings "\n  ${name}: ${include}")
        endif()
    endforeach()
endforeach()
if(crossings)
    message(FATAL_ERROR "The window program includes headers below the application layer:"
        "${crossings}")
endif()
list(LENGTH window_files count)
if(count LESS 10)
    message(FATAL_ERROR "Only ${count} files found in ${source_dir}/win")
endif()
