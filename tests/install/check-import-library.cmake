# Checks that an import library defines, for every export of the export
# list, the call symbol and the import-table symbol that compiled callers
# refer to, and no other function.
#   cmake -DNM=... -DLIBRARY=... -DDEF=... -DDECORATED=ON|OFF -P check-import-library.cmake
# 32-bit callers of a stdcall prototype refer to _Name@N and __imp__Name@N;
# 64-bit callers to Name and __imp_Name.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

file(STRINGS ${DEF} def_lines REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]*@[0-9]+[ \t]+@[0-9]+")
set(expected_functions "")
set(failures "")
foreach(line ${def_lines})
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)@([0-9]+)" _ "${line}")
    set(name ${CMAKE_MATCH_1})
    set(bytes ${CMAKE_MATCH_2})
    if(DECORATED)
        set(call "_${name}@${bytes}")
        set(slot "__imp__${name}@${bytes}")
    else()
        set(call "${name}")
        set(slot "__imp_${name}")
    endif()
    list(APPEND expected_functions ${call} ${slot})
    # The import slot is data (I) in binutils' objects; LLVM's nm lists
    # both symbols of a short import member as T.
    foreach(symbol_and_kind "T;${call}" "[TI];${slot}")
        list(GET symbol_and_kind 0 kind)
        list(GET symbol_and_kind 1 symbol)
        string(REGEX MATCH "[0-9a-f]+ ${kind} ${symbol}\n" found "${symbols}")
        if(NOT found)
            list(APPEND failures "missing ${kind} ${symbol}")
        endif()
    endforeach()
endforeach()
list(LENGTH def_lines export_count)
if(export_count EQUAL 0)
    message(FATAL_ERROR "no exports read from ${DEF}")
endif()

string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" defined "${symbols}")
foreach(entry ${defined})
    string(REGEX REPLACE "^[0-9a-f]+ T " "" symbol "${entry}")
    if(NOT symbol IN_LIST expected_functions)
        list(APPEND failures "unexpected function ${symbol}")
    endif()
endforeach()

if(failures)
    string(REPLACE ";" "\n  " failures "${failures}")
    message(FATAL_ERROR "${LIBRARY}:\n  ${failures}")
endif()
message(STATUS "${LIBRARY}: ${export_count} exports, each with its call and import symbol")
