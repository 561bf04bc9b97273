# JSON and CLI11 are header-only Debian packages. The cross build must not see the build
# machine's /usr/include (its C library headers would shadow mingw's), so it gets a directory
# holding just these two libraries.
if(CMAKE_CROSSCOMPILING)
    set(staged ${CMAKE_BINARY_DIR}/header-only)
    file(MAKE_DIRECTORY ${staged})
    foreach(dir nlohmann CLI)
        if(NOT EXISTS /usr/include/${dir})
            message(FATAL_ERROR "/usr/include/${dir} is missing: install nlohmann-json3-dev and libcli11-dev")
        endif()
        file(CREATE_LINK /usr/include/${dir} ${staged}/${dir} SYMBOLIC)
    endforeach()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json CLI11::CLI11 PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${staged})
else()
    find_package(nlohmann_json 3 REQUIRED)
    find_package(CLI11 REQUIRED)
endif()
