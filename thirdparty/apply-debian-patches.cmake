# Applies the patches of a Debian source package's debian.tar.xz, in the
# order of its debian/patches/series, to the unpacked upstream sources in
# the current directory.
#   cmake -DARCHIVE=pkg.debian.tar.xz -DSHA256=... -DPATCH=/usr/bin/patch -P apply-debian-patches.cmake
cmake_minimum_required(VERSION 3.20)
file(SHA256 ${ARCHIVE} actual)
if(NOT actual STREQUAL SHA256)
    message(FATAL_ERROR "${ARCHIVE}: SHA-256 ${actual}, pinned ${SHA256}")
endif()
set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/.debian-packaging)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${ARCHIVE} DESTINATION ${unpacked})
file(STRINGS ${unpacked}/debian/patches/series series REGEX "^[^#]")
foreach(entry ${series})
    # A series line may carry patch options after the name; quilt's
    # default is -p1.
    string(REGEX MATCH "^([^ \t]+)[ \t]*(.*)$" _ "${entry}")
    set(name ${CMAKE_MATCH_1})
    separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_2}")
    if(NOT options)
        set(options -p1)
    endif()
    execute_process(COMMAND ${PATCH} ${options} --forward --batch --quiet -i ${unpacked}/debian/patches/${name}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${name} from ${ARCHIVE} does not apply")
    endif()
endforeach()
file(REMOVE_RECURSE ${unpacked})
