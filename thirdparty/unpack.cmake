# Unpacks one package of sources.txt from the archives folder into a
# source folder and applies Debian's patches to it, in the order of its
# debian/patches/series, as Debian builds it.  Each archive is checked
# against the SHA-256 the list gives it first: a missing or different
# archive is refused, and the source folder is then left absent.
#   cmake -DLIST=sources.txt -DARCHIVES=archives -DPACKAGE=name -DDESTINATION=dir
#         -DPATCH=/usr/bin/patch -P unpack.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/pins.cmake)
thirdparty_read_pins(${LIST})
if(NOT PACKAGE IN_LIST thirdparty_packages)
    message(FATAL_ERROR "${LIST} lists no ${PACKAGE}")
endif()
set(upstream ${upstream_of_${PACKAGE}})
set(patches ${patches_of_${PACKAGE}})
if(NOT upstream)
    message(FATAL_ERROR "${LIST} lists no upstream archive (NAME_VERSION.orig.tar.*) for ${PACKAGE}")
endif()

file(REMOVE_RECURSE ${DESTINATION})
foreach(archive ${files_of_${PACKAGE}})
    set(path ${ARCHIVES}/${archive})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "${path} is missing; ${LIST} lists it for ${PACKAGE} ${version_of_${PACKAGE}}")
    endif()
    file(SHA256 ${path} actual)
    if(NOT actual STREQUAL sha256_of_${archive})
        message(FATAL_ERROR "${path} is not the archive that ${LIST} lists: its SHA-256 is\n  ${actual}\n"
                            "the list's is\n  ${sha256_of_${archive}}\n"
                            "It is refused.  Restore it from git, or fetch and list another revision with "
                            "tools/update-thirdparty ${PACKAGE}.")
    endif()
endforeach()

# The upstream archive holds one top folder, which becomes the destination.
set(unpacked ${DESTINATION}.unpacking)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${ARCHIVES}/${upstream} DESTINATION ${unpacked})
file(GLOB top LIST_DIRECTORIES true ${unpacked}/*)
list(LENGTH top count)
if(NOT count EQUAL 1 OR NOT IS_DIRECTORY ${top})
    message(FATAL_ERROR "${upstream} does not hold one top folder")
endif()
file(RENAME ${top} ${DESTINATION})
file(REMOVE_RECURSE ${unpacked})

# A package may have no patches, or no series.
if(patches)
    set(packaging ${DESTINATION}.debian)
    file(REMOVE_RECURSE ${packaging})
    file(ARCHIVE_EXTRACT INPUT ${ARCHIVES}/${patches} DESTINATION ${packaging})
    set(series "")
    if(EXISTS ${packaging}/debian/patches/series)
        file(STRINGS ${packaging}/debian/patches/series series REGEX "^[^#]")
    endif()
    foreach(entry ${series})
        # A series line may carry patch options after the name; quilt's
        # default is -p1.
        string(REGEX MATCH "^([^ \t]+)[ \t]*(.*)$" _ "${entry}")
        set(name ${CMAKE_MATCH_1})
        separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_2}")
        if(NOT options)
            set(options -p1)
        endif()
        execute_process(COMMAND ${PATCH} ${options} --forward --batch --quiet -i ${packaging}/debian/patches/${name}
                        WORKING_DIRECTORY ${DESTINATION} RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE ${DESTINATION})
            message(FATAL_ERROR "${name} from ${patches} does not apply")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${packaging})
endif()
