# The location database quorvi_IP.dat beside the programs, where they look for it. A native build
# makes it with the command line it just built, from Debian's tor-geoipdb and iso-codes. A cross
# build cannot run its programs, so it copies the one a native build made: QUORVI_LOCATION_DATABASE
# (the windows preset names build/native/cli/quorvi_IP.dat).
# Sets quorvi_location_database: the database beside the command line, for the install rules.
get_target_property(command_line_dir quorvi-hosts BINARY_DIR)
set(quorvi_location_database ${command_line_dir}/quorvi_IP.dat)

if(NOT CMAKE_CROSSCOMPILING)
    set(geoip /usr/share/tor/geoip)
    set(iso_codes /usr/share/iso-codes/json/iso_3166-1.json)
    foreach(input ${geoip} ${iso_codes})
        if(NOT EXISTS ${input})
            message(FATAL_ERROR "${input} is missing: install tor-geoipdb and iso-codes "
                "(scripts/install-deps.sh)")
        endif()
    endforeach()
    add_custom_command(OUTPUT ${quorvi_location_database}
        COMMAND quorvi-hosts ipdb build --out ${quorvi_location_database} --geoip ${geoip}
            --iso-codes ${iso_codes}
        DEPENDS quorvi-hosts ${geoip} ${iso_codes}
        COMMENT "Building the location database"
        VERBATIM)
    add_custom_target(location_database ALL DEPENDS ${quorvi_location_database})
else()
    set(QUORVI_LOCATION_DATABASE "" CACHE FILEPATH
        "The location database a native build made (build/native/cli/quorvi_IP.dat)")
    set(copies ${quorvi_location_database})
    if(TARGET QuorviHostsEditor)
        get_target_property(window_program_dir QuorviHostsEditor BINARY_DIR)
        list(APPEND copies ${window_program_dir}/quorvi_IP.dat)
    endif()
    # Runs at every build, so that a missing database fails the build with its reason and a
    # rebuilt one reaches the programs.
    add_custom_target(location_database ALL
        COMMAND ${CMAKE_COMMAND} -Ddatabase=${QUORVI_LOCATION_DATABASE} "-Dcopies=${copies}"
            -P ${PROJECT_SOURCE_DIR}/cmake/copy_location_database.cmake
        BYPRODUCTS ${copies}
        COMMENT "Copying the location database beside the programs"
        VERBATIM)
endif()
