# What an installation holds and the packages CPack makes of it (cpack --preset native|windows).
# Linux: the command line with its location databases, documentation and manual page, as a Debian
# package (installed under /usr) and a tarball (bin/ and share/, relocatable: the program finds
# share/quorvi-hosts/quorvi_IP.dat and quorvi_IP6.dat from its own folder). Windows: both
# programs, the databases beside them, the README and the licences, as a zip with one top folder;
# sign the programs (scripts/sign-release.sh) before packing. Test programs have no install rules,
# so they stay out.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvi Hosts Editor developers")
set(CPACK_PACKAGE_CONTACT "The Quorvi Hosts Editor developers <developers@quorvi-hosts.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "pin a service's domain names to a chosen address in the hosts file")

if(WIN32)
    # Stripping a signed program breaks its Authenticode signature, and scripts/sign-release.sh
    # signs before CPack copies: the programs are linked without symbols instead.
    foreach(program QuorviHostsEditor quorvi-hosts)
        target_link_options(${program} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
    endforeach()
    install(TARGETS QuorviHostsEditor quorvi-hosts RUNTIME DESTINATION .)
    install(FILES ${quorvi_location_databases} README.md DESTINATION .)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    install(DIRECTORY licences/ DESTINATION licences)

    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME QuorviHostsEditor)
    set(CPACK_PACKAGE_FILE_NAME QuorviHostsEditor-${PROJECT_VERSION}-win64)
else()
    set(CPACK_STRIP_FILES ON)
    # Debian wants its documents compressed with gzip -9n: no name or time stamp inside.
    find_program(GZIP_PROGRAM gzip REQUIRED)
    set(documents ${PROJECT_BINARY_DIR}/packaging)
    foreach(document changelog quorvi-hosts.1)
        add_custom_command(OUTPUT ${documents}/${document}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${document}
                ${documents}/${document}
            COMMAND ${GZIP_PROGRAM} -9nf ${documents}/${document}
            DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${document}
            VERBATIM)
        list(APPEND compressed_documents ${documents}/${document}.gz)
    endforeach()
    add_custom_target(package_documents ALL DEPENDS ${compressed_documents})

    set(doc_dir share/doc/quorvi-hosts)
    install(TARGETS quorvi-hosts RUNTIME DESTINATION bin)
    install(FILES ${quorvi_location_databases} DESTINATION share/quorvi-hosts)
    install(FILES packaging/copyright README.md ${documents}/changelog.gz DESTINATION ${doc_dir})
    install(FILES ${documents}/quorvi-hosts.1.gz DESTINATION share/man/man1)

    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_PACKAGE_NAME quorvi-hosts)
    set(CPACK_PACKAGE_FILE_NAME
        quorvi-hosts-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
    set(CPACK_PACKAGE_DESCRIPTION [=[
quorvi-hosts reads a catalogue of online services, each with candidate IP
addresses and the domain names it uses, shows every address with its
country, measures all of an entry's addresses in parallel (TCP connect time
or ICMP echo) and pins the entry's domain names to the chosen address in
/etc/hosts. It takes those lines out again and restores earlier versions of
the file from its own verified backups. The hosts file is replaced
atomically, or rewritten through a journal where it cannot be replaced.

The package includes country-level IPv4 and IPv6 location databases built
from the IPFire Location data of tor-geoipdb.]=])
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION net)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
