# Makes a folder hold every archive of a pinned list with its pinned
# SHA-256: what is missing or damaged is fetched again by apt-get source,
# and a fetched file with another checksum is deleted and refused.
#   cmake -DPINS=sources.txt -DDESTINATION=dir -DAPT_GET=apt-get -P fetch-sources.cmake
# The lock keeps two build trees of a checkout, configured at once, from
# writing the same files.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/pins.cmake)
thirdparty_read_pins(${PINS})

function(file_matches file result)
    set(${result} FALSE PARENT_SCOPE)
    if(EXISTS ${DESTINATION}/${file})
        file(SHA256 ${DESTINATION}/${file} actual)
        if(actual STREQUAL sha256_of_${file})
            set(${result} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

function(fetch package)
    set(complete TRUE)
    foreach(file ${files_of_${package}})
        file_matches(${file} matches)
        if(NOT matches)
            set(complete FALSE)
        endif()
    endforeach()
    if(complete)
        return()
    endif()
    set(download ${DESTINATION}/download-${package})
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    message(STATUS "Fetching ${package} ${version_of_${package}} with apt-get source")
    execute_process(COMMAND ${APT_GET} source --download-only -qq ${package}=${version_of_${package}}
                    WORKING_DIRECTORY ${download}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "apt-get source ${package}=${version_of_${package}} failed "
                            "(are there deb-src entries? tools/install-deps adds them):\n${output}")
    endif()
    foreach(file ${files_of_${package}})
        if(NOT EXISTS ${download}/${file})
            message(FATAL_ERROR "apt-get source ${package}=${version_of_${package}} brought no ${file}")
        endif()
        file(RENAME ${download}/${file} ${DESTINATION}/${file})
        file_matches(${file} matches)
        if(NOT matches)
            file(REMOVE ${DESTINATION}/${file})
            message(FATAL_ERROR "${file} from apt-get source does not have the SHA-256 pinned in ${PINS}")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${download})
endfunction()

file(MAKE_DIRECTORY ${DESTINATION})
file(LOCK ${DESTINATION}/.lock TIMEOUT 600)
foreach(package ${thirdparty_packages})
    fetch(${package})
endforeach()
file(LOCK ${DESTINATION}/.lock RELEASE)
