# Robustness builds and checks. Included at the end of the top level, once every
# target exists.
#
#   -DDOVREL_SANITIZE=address,undefined   AddressSanitizer with UndefinedBehaviorSanitizer
#   -DDOVREL_SANITIZE=thread              ThreadSanitizer
#   -DDOVREL_FUZZ=ON                      libFuzzer targets as well (implies address,undefined),
#                                         so that one tree serves the sanitizer tests and fuzzing
#
# The flags go to every target that compiles or links code, and so to JUCE's modules
# in their two libraries (cmake/DovrelJuce.cmake): a sanitizer only sees what was
# compiled with it, and a race or an overflow inside JUCE's code called by ours is
# still ours to know.
# Needs clang; scripts/test-robustness.sh configures these builds.
#
# With DOVREL_ROBUSTNESS_TESTS (on by default, and always in a sanitizer or fuzz build) a
# test build also gets the long-run engine test (part of dovrel_tests), the thread stress test, and a
# replay of the fuzz targets' committed inputs.

set(DOVREL_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread (clang)")
option(DOVREL_FUZZ "Build the fuzz targets with libFuzzer (clang; instruments every target)" OFF)
option(DOVREL_ROBUSTNESS_TESTS "Build the long-run, thread stress and fuzz replay tests" ON)

if(DOVREL_BUILD_TESTS AND (DOVREL_ROBUSTNESS_TESTS OR DOVREL_FUZZ OR NOT DOVREL_SANITIZE STREQUAL ""))
    add_subdirectory(tests/stress)
    add_subdirectory(fuzz)
endif()

set(DOVREL_SANITIZERS "${DOVREL_SANITIZE}")
if(DOVREL_FUZZ AND DOVREL_SANITIZERS STREQUAL "")
    set(DOVREL_SANITIZERS "address,undefined")
endif()

if(DOVREL_SANITIZERS STREQUAL "")
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DOVREL_SANITIZE and DOVREL_FUZZ need clang (CC=clang CXX=clang++)")
endif()
if(DOVREL_SANITIZERS MATCHES "thread" AND (DOVREL_SANITIZERS MATCHES "address" OR DOVREL_FUZZ))
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer or fuzzing")
endif()

set(DOVREL_SANITIZER_COMPILE_FLAGS "-fsanitize=${DOVREL_SANITIZERS}")

function(dovrel_collect_targets directory result)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        dovrel_collect_targets("${subdirectory}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

dovrel_collect_targets("${CMAKE_SOURCE_DIR}" DOVREL_ALL_TARGETS)

foreach(target ${DOVREL_ALL_TARGETS})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        # Readable stacks at little cost. Undefined behaviour stays recoverable, so that
        # a suppression can name a known case; the run options make any report fatal.
        target_compile_options(${target} PRIVATE ${DOVREL_SANITIZER_COMPILE_FLAGS} -fno-omit-frame-pointer
            -gline-tables-only)
        # The fuzzer's coverage goes to the code the fuzz targets run (the libraries of the
        # product, JUCE's included, and the targets themselves), not to the test programs
        # of the same tree, which would only run slower; only the fuzz targets link
        # libFuzzer itself.
        if(DOVREL_FUZZ AND ((type STREQUAL "STATIC_LIBRARY" AND NOT target STREQUAL "dovrel_host_juce")
                            OR target MATCHES "^(fuzz_|dovrel_fuzz_support$)"))
            target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        endif()
        if(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE -fsanitize=${DOVREL_SANITIZERS})
        elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
            # A plug-in module takes the sanitizer runtime from the program that loads it,
            # which exports it; JUCE's "no undefined symbols" rule would refuse that.
            target_link_options(${target} PRIVATE -fsanitize=${DOVREL_SANITIZERS} -Wl,-z,undefs)
        endif()
    endif()
endforeach()

message(STATUS "Sanitizers for every target: ${DOVREL_SANITIZERS} (fuzzing: ${DOVREL_FUZZ})")
