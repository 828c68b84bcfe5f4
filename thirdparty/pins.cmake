# Reads the list of the bundled libraries' archives (sources.txt) into
#   thirdparty_packages         the packages, in the list's order
#   version_of_<package>        the Debian version the archives come from
#   files_of_<package>          the archives of the package
#   upstream_of_<package>       its upstream (.orig) archive
#   patches_of_<package>        Debian's patches for it (.debian archive)
#   sha256_of_<file>            the checksum of an archive
macro(thirdparty_read_pins list_file)
    file(STRINGS ${list_file} pinned_lines REGEX "^[^#]")
    set(thirdparty_packages "")
    foreach(line ${pinned_lines})
        if(NOT line MATCHES "^([^ ]+) +([^ ]+) +([^ ]+) +([0-9a-f]+)$")
            message(FATAL_ERROR "${list_file}: cannot read \"${line}\"")
        endif()
        set(package ${CMAKE_MATCH_1})
        set(file ${CMAKE_MATCH_3})
        list(APPEND thirdparty_packages ${package})
        set(version_of_${package} ${CMAKE_MATCH_2})
        list(APPEND files_of_${package} ${file})
        set(sha256_of_${file} ${CMAKE_MATCH_4})
        if(file MATCHES "\\.orig\\.tar\\.")
            set(upstream_of_${package} ${file})
        elseif(file MATCHES "\\.debian\\.tar\\.")
            set(patches_of_${package} ${file})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES thirdparty_packages)
endmacro()
