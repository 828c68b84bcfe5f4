# Configures the shared tree of the bundled libraries when it is new, then
# builds it, holding a lock so that build trees of one checkout that build
# at once take turns.
#   cmake -DSOURCE=thirdparty -DTREE=dir -DGENERATOR=name
#         (-DTOOLCHAIN=file | -DC_COMPILER=cc -DCXX_COMPILER=c++) [-DMAKE=make]
#         -P build-shared.cmake
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY ${TREE})
file(LOCK ${TREE}.lock TIMEOUT 3600)
if(TOOLCHAIN)
    set(compilers -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
    set(key CMAKE_TOOLCHAIN_FILE)
    set(wanted ${TOOLCHAIN})
else()
    set(compilers -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
    set(key CMAKE_C_COMPILER)
    set(wanted ${C_COMPILER})
endif()
# One tree serves one toolchain: a build tree of the same system and
# processor with another toolchain needs a tree of its own.
if(EXISTS ${TREE}/CMakeCache.txt)
    file(STRINGS ${TREE}/CMakeCache.txt built_with REGEX "^${key}:")
    string(REGEX REPLACE "^[^=]*=" "" built_with "${built_with}")
    if(NOT built_with STREQUAL wanted)
        message(FATAL_ERROR "${TREE} holds the bundled libraries built with ${key} ${built_with}, "
                            "not ${wanted}: configure this build tree with -DGLIM_THIRDPARTY_BUILD=DIR "
                            "for a folder of its own")
    endif()
else()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -G ${GENERATOR} ${compilers}
                    OUTPUT_QUIET RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(REMOVE ${TREE}/CMakeCache.txt)
        message(FATAL_ERROR "the bundled libraries' tree ${TREE} does not configure")
    endif()
endif()
# make is run directly so that it takes the job slots of the make above.
if(MAKE)
    set(build ${MAKE} -C ${TREE} --no-print-directory)
else()
    set(build ${CMAKE_COMMAND} --build ${TREE})
endif()
execute_process(COMMAND ${build} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the bundled libraries did not build in ${TREE}")
endif()
