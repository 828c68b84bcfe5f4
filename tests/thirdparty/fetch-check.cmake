# thirdparty/fetch-sources.cmake on a folder of its own, for libjpeg-turbo:
# an archive damaged in the folder is fetched again, and an archive whose
# checksum is not the pinned one is refused and not left behind.
#   cmake -DFETCH=fetch-sources.cmake -DPINS=sources.txt -DSOURCES=dir -DWORK=dir -DAPT_GET=apt-get -P fetch-check.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../thirdparty/pins.cmake)
thirdparty_read_pins(${PINS})
set(package libjpeg-turbo)
set(upstream ${upstream_of_${package}})
set(patches ${patches_of_${package}})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
file(STRINGS ${PINS} package_pins REGEX "^${package} ")
string(REPLACE ";" "\n" package_pins "${package_pins}")

function(fetch pins result)
    file(WRITE ${WORK}/pins.txt "${pins}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPINS=${WORK}/pins.txt -DDESTINATION=${WORK}/folder
                            -DAPT_GET=${APT_GET} -P ${FETCH}
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    message(STATUS "${output}")
    set(${result} ${code} PARENT_SCOPE)
endfunction()

# Damaged in the folder: fetched again.
file(COPY ${SOURCES}/${patches} DESTINATION ${WORK}/folder)
file(WRITE ${WORK}/folder/${upstream} "cut short")
fetch("${package_pins}" code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "a damaged ${upstream} was not fetched again")
endif()
file(SHA256 ${WORK}/folder/${upstream} actual)
if(NOT actual STREQUAL sha256_of_${upstream})
    message(FATAL_ERROR "${upstream} was left damaged")
endif()

# Another checksum pinned: the fetched file is refused.
string(REPLACE "${sha256_of_${patches}}" "0000000000000000000000000000000000000000000000000000000000000000"
       wrong_pins "${package_pins}")
file(REMOVE ${WORK}/folder/${patches})
fetch("${wrong_pins}" code)
if(code EQUAL 0)
    message(FATAL_ERROR "${patches} was taken with a checksum other than the pinned one")
endif()
if(EXISTS ${WORK}/folder/${patches})
    message(FATAL_ERROR "the refused ${patches} was left in the folder")
endif()
file(REMOVE_RECURSE ${WORK})
