# The location databases beside the programs, where they look for them: quorvi_IP.dat for IPv4
# addresses and quorvi_IP6.dat for IPv6 ones. A native build makes them with the command line it
# just built, from Debian's tor-geoipdb and iso-codes. A cross build cannot run its programs, so it
# copies the ones a native build made: QUORVI_LOCATION_DATABASE (the windows preset names
# build/native/cli/quorvi_IP.dat) and quorvi_IP6.dat in the same folder.
# Sets quorvi_location_databases: the databases beside the command line, for the install rules.
get_target_property(command_line_dir quorvi-hosts BINARY_DIR)
set(ipv4_database ${command_line_dir}/quorvi_IP.dat)
set(ipv6_database ${command_line_dir}/quorvi_IP6.dat)
set(quorvi_location_databases ${ipv4_database} ${ipv6_database})

if(NOT CMAKE_CROSSCOMPILING)
    set(geoip /usr/share/tor/geoip)
    set(geoip6 /usr/share/tor/geoip6)
    set(iso_codes /usr/share/iso-codes/json/iso_3166-1.json)
    foreach(input ${geoip} ${geoip6} ${iso_codes})
        if(NOT EXISTS ${input})
            message(FATAL_ERROR "${input} is missing: install tor-geoipdb and iso-codes "
                "(scripts/install-deps.sh)")
        endif()
    endforeach()
    add_custom_command(OUTPUT ${ipv4_database}
        COMMAND quorvi-hosts ipdb build --out ${ipv4_database} --geoip ${geoip}
            --iso-codes ${iso_codes}
        DEPENDS quorvi-hosts ${geoip} ${iso_codes}
        COMMENT "Building the location database"
        VERBATIM)
    add_custom_command(OUTPUT ${ipv6_database}
        COMMAND quorvi-hosts ipdb build --ipv6 --out ${ipv6_database} --geoip ${geoip6}
            --iso-codes ${iso_codes}
        DEPENDS quorvi-hosts ${geoip6} ${iso_codes}
        COMMENT "Building the IPv6 location database"
        VERBATIM)
    add_custom_target(location_database ALL DEPENDS ${quorvi_location_databases})
else()
    set(QUORVI_LOCATION_DATABASE "" CACHE FILEPATH
        "The location database a native build made (build/native/cli/quorvi_IP.dat)")
    get_filename_component(native_folder "${QUORVI_LOCATION_DATABASE}" DIRECTORY)
    set(folders ${command_line_dir})
    if(TARGET QuorviHostsEditor)
        get_target_property(window_program_dir QuorviHostsEditor BINARY_DIR)
        list(APPEND folders ${window_program_dir})
    endif()
    list(TRANSFORM folders APPEND /quorvi_IP.dat OUTPUT_VARIABLE ipv4_copies)
    list(TRANSFORM folders APPEND /quorvi_IP6.dat OUTPUT_VARIABLE ipv6_copies)
    # Runs at every build, so that a missing database fails the build with its reason and a
    # rebuilt one reaches the programs.
    add_custom_target(location_database ALL
        COMMAND ${CMAKE_COMMAND} -Ddatabase=${QUORVI_LOCATION_DATABASE} "-Dcopies=${ipv4_copies}"
            -P ${PROJECT_SOURCE_DIR}/cmake/copy_location_database.cmake
        COMMAND ${CMAKE_COMMAND} -Ddatabase=${native_folder}/quorvi_IP6.dat
            "-Dcopies=${ipv6_copies}" -P ${PROJECT_SOURCE_DIR}/cmake/copy_location_database.cmake
        BYPRODUCTS ${ipv4_copies} ${ipv6_copies}
        COMMENT "Copying the location databases beside the programs"
        VERBATIM)
endif()
