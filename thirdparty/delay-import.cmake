# Makes the delay-import library of a DLL from its import library: every
# function the import library names, called through a stub that loads the
# DLL at the first call.  Data that the DLL exports has no stub: a host that
# imports any fails to link against this library.
#   cmake -DIMPORT_LIBRARY=lib/libfoo.dll.a -DDLL=libfoo.dll -DOUTPUT=lib/libfoo.delay.a
#         -DNM=nm -DDLLTOOL=dlltool [-DUNDERSCORED=ON] -P delay-import.cmake
# UNDERSCORED: C names carry a leading underscore on this processor (32-bit
# x86), which the import library's symbols have and the DLL's exports do not.
# A system DLL's stdcall functions keep their argument size in the symbol
# (GetSysColor@4) and are exported without it, as --kill-at writes them.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${NM} --defined-only --extern-only ${IMPORT_LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read ${IMPORT_LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(exports "")
foreach(line ${symbols})
    # A function's stub is a text symbol; its __imp_ pointer and the
    # library's own bookkeeping are not.
    if(line MATCHES "^[0-9a-fA-F]+ T (.+)$")
        set(name ${CMAKE_MATCH_1})
        if(UNDERSCORED)
            string(REGEX REPLACE "^_" "" name ${name})
        endif()
        list(APPEND exports ${name})
    endif()
endforeach()
list(REMOVE_DUPLICATES exports)
list(LENGTH exports count)
if(count EQUAL 0)
    message(FATAL_ERROR "${IMPORT_LIBRARY} names no function of ${DLL}")
endif()
list(JOIN exports "\n    " lines)
get_filename_component(folder ${OUTPUT} DIRECTORY)
set(definitions ${folder}/${DLL}.delay.def)
file(WRITE ${definitions} "LIBRARY ${DLL}\nEXPORTS\n    ${lines}\n")
# dlltool names the library's own symbols after the path it is given: a
# bare name keeps the build's folders out of them.
get_filename_component(name ${OUTPUT} NAME)
execute_process(COMMAND ${DLLTOOL} --kill-at --input-def ${definitions} --dllname ${DLL} --output-delaylib ${name}
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${DLLTOOL} cannot make ${OUTPUT}")
endif()
