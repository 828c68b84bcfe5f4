# The window, drawing and COM libraries, bound at the first call into them
# rather than as a program starts.  Under Wine, loading user32, gdi32 or
# ole32 sets up, among much else, the fonts from their configuration: some
# 40 ms of every run and of its end; a command that only reads pictures and
# writes thumbnail files needs none of it.  On Windows too, a process that
# never calls them is not connected to the window station.
#
# GNU ld keeps a delay-import stub only when the stub itself is called: a
# call through the stub's __imp_ pointer, which is what a dllimport
# declaration compiles to, would find the pointer aimed at nothing.  So the
# Windows headers declare these libraries' functions without dllimport, and
# every call goes through a stub, which an ordinary import library has too.
add_compile_definitions(_USER32_ _GDI32_ _OLE32_)

# glim_delayed_NAME: links the toolchain's libNAME.a as a delay-import
# library, made from it when the build is generated.
function(glim_delay_loaded target library)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a
                    OUTPUT_VARIABLE import_library OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${import_library}")
        message(FATAL_ERROR "The compiler knows no lib${library}.a")
    endif()
    execute_process(COMMAND ${CMAKE_DLLTOOL} --identify ${import_library}
                    OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(output ${CMAKE_BINARY_DIR}/delay-import/lib${library}.delay.a)
    set(script ${PROJECT_SOURCE_DIR}/thirdparty/delay-import.cmake)
    if(NOT EXISTS ${output} OR ${import_library} IS_NEWER_THAN ${output} OR ${script} IS_NEWER_THAN ${output})
        set(underscored OFF)
        if(GLIM_32BIT)
            set(underscored ON)
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -DIMPORT_LIBRARY=${import_library} -DDLL=${dll} -DOUTPUT=${output}
                                -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DUNDERSCORED=${underscored} -P ${script}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Could not make the delay-import library of ${dll}")
        endif()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${import_library} ${script})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${output} delayimp)
endfunction()

glim_delay_loaded(glim_delayed_user32 user32)
glim_delay_loaded(glim_delayed_gdi32 gdi32)
glim_delay_loaded(glim_delayed_ole32 ole32)

# target's image names its delay imports in its delay-import directory, as
# a Windows linker's does, and its build fails if a stub was dropped.
find_package(Perl REQUIRED)
function(glim_delay_import_directory target)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/delay-import-end.cpp)
    target_link_options(${target} PRIVATE -Wl,-Map=${map})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${PERL_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/delay-import-directory.pl $<TARGET_FILE:${target}> ${map}
        VERBATIM)
endfunction()
