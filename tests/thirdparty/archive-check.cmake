# thirdparty/unpack.cmake on copies of libjpeg-turbo's archives: the listed
# archives unpack with Debian's patches applied; an archive damaged or
# missing is refused with a message that names it and both checksums, and
# nothing is left unpacked.
#   cmake -DUNPACK=unpack.cmake -DLIST=sources.txt -DARCHIVES=dir -DWORK=dir -DPATCH=patch -P archive-check.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../thirdparty/pins.cmake)
thirdparty_read_pins(${LIST})
set(package libjpeg-turbo)
set(upstream ${upstream_of_${package}})
set(patches ${patches_of_${package}})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/archives)
file(COPY ${ARCHIVES}/${upstream} ${ARCHIVES}/${patches} DESTINATION ${WORK}/archives)
set(sources ${WORK}/sources)

function(unpack expected_result)
    execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${LIST} -DARCHIVES=${WORK}/archives -DPACKAGE=${package}
                            -DDESTINATION=${sources} -DPATCH=${PATCH} -P ${UNPACK}
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    message(STATUS "${output}")
    # CMake wraps a message's lines.
    string(REGEX REPLACE "[ \t\n]+" " " output "${output}")
    if(expected_result STREQUAL "accepted" AND NOT code EQUAL 0)
        message(FATAL_ERROR "the listed archives were refused")
    elseif(expected_result STREQUAL "refused" AND code EQUAL 0)
        message(FATAL_ERROR "${ARGN} was accepted")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

# As listed: unpacked, and Debian's patches applied (the series is not
# empty, and a patch already applied does not apply a second time).
unpack(accepted)
if(NOT EXISTS ${sources}/jpeglib.h)
    message(FATAL_ERROR "${upstream} did not unpack into ${sources}")
endif()
file(ARCHIVE_EXTRACT INPUT ${WORK}/archives/${patches} DESTINATION ${WORK}/debian)
file(STRINGS ${WORK}/debian/debian/patches/series series REGEX "^[^#]")
list(GET series 0 first_patch)
execute_process(COMMAND ${PATCH} -p1 --forward --batch --dry-run -i ${WORK}/debian/debian/patches/${first_patch}
                WORKING_DIRECTORY ${sources} RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
if(code EQUAL 0)
    message(FATAL_ERROR "${first_patch} of ${patches} was not applied")
endif()

# Refused: one byte appended, another archive in its place, or none.  The
# message names the archive and both checksums and says what to do; what
# was unpacked before is gone.
function(expect_refusal damage)
    file(COPY ${ARCHIVES}/${patches} DESTINATION ${WORK}/archives)
    set(archive ${WORK}/archives/${patches})
    if(damage STREQUAL "a byte appended")
        file(APPEND ${archive} "x")
    elseif(damage STREQUAL "another archive in its place")
        file(COPY_FILE ${ARCHIVES}/${other_patches} ${archive})
    else()
        file(REMOVE ${archive})
    endif()
    set(expected "${sha256_of_${patches}}" "tools/update-thirdparty ${package}")
    if(EXISTS ${archive})
        file(SHA256 ${archive} actual)
        list(APPEND expected "${archive} is not the archive that" "${actual}")
    else()
        set(expected "${archive} is missing")
    endif()
    unpack(refused "${patches} with ${damage}")
    foreach(text ${expected})
        string(FIND "${output}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the refusal of ${patches} with ${damage} does not say \"${text}\"")
        endif()
    endforeach()
    if(EXISTS ${sources})
        message(FATAL_ERROR "${sources} was left after ${patches} with ${damage} was refused")
    endif()
endfunction()

set(other_patches ${patches_of_libwebp})
foreach(damage "a byte appended" "another archive in its place" "no archive")
    expect_refusal("${damage}")
endforeach()
file(REMOVE_RECURSE ${WORK})
