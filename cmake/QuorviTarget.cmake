# Common settings for every target of the project.
function(quorvi_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # GCC 12 reports false -Wrestrict overlaps inside std::string concatenation (GCC bug 105651).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A portable library of one subsystem. PORTABLE sources build everywhere; WIN32 and POSIX
# sources hold the platform half of a facility and are chosen by the target system.
function(quorvi_library name)
    cmake_parse_arguments(ARG "" "" "PORTABLE;WIN32;POSIX;LINK" ${ARGN})
    if(WIN32)
        set(platform_sources ${ARG_WIN32})
    else()
        set(platform_sources ${ARG_POSIX})
    endif()
    add_library(${name} STATIC ${ARG_PORTABLE} ${platform_sources})
    quorvi_target_defaults(${name})
    if(ARG_LINK)
        target_link_libraries(${name} PUBLIC ${ARG_LINK})
    endif()
endfunction()
