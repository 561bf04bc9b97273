# Copies the location database `database` to each path of `copies`, changing none that already
# holds the same bytes. Run by the cross build (cmake -P), once for each database.
if(NOT database OR NOT EXISTS "${database}")
    message(FATAL_ERROR "The location database '${database}' (beside QUORVI_LOCATION_DATABASE) "
        "does not exist: build the native preset first (cmake --preset native && cmake --build "
        "--preset native), which makes quorvi_IP.dat and quorvi_IP6.dat in build/native/cli/.")
endif()
foreach(copy IN LISTS copies)
    file(COPY_FILE "${database}" "${copy}" ONLY_IF_DIFFERENT)
endforeach()
