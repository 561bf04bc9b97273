# Copies the location database `database` to each path of `copies`, changing none that already
# holds the same bytes. Run by the cross build (cmake -P).
if(NOT database OR NOT EXISTS "${database}")
    message(FATAL_ERROR "The location database '${database}' (QUORVI_LOCATION_DATABASE) does "
        "not exist: build the native preset first (cmake --preset native && cmake --build "
        "--preset native), which makes build/native/cli/quorvi_IP.dat.")
endif()
foreach(copy IN LISTS copies)
    file(COPY_FILE "${database}" "${copy}" ONLY_IF_DIFFERENT)
endforeach()
