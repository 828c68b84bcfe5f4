# The portable core built for this machine, under the sanitizers.
option(GLIM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
if(GLIM_SANITIZE)
    set(GLIM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(glim_core PRIVATE ${GLIM_SANITIZER_FLAGS})
    target_link_options(glim_core INTERFACE ${GLIM_SANITIZER_FLAGS})
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GLIM_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/core)
add_subdirectory(tests/glimview)
add_subdirectory(res)
add_subdirectory(fuzz)
