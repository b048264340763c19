# Precompiled headers and unity builds. JUCE's module headers take several seconds to parse in every
# source that includes them, more than most of our sources take to compile; a target
# with many sources parses them once, into its precompiled header, and each source
# loads that instead.
#
# A precompiled header must be made with the flags and definitions of the sources that
# use it, so a target shares another's (REUSE_FROM) only where both compile alike: the
# test programs among themselves, the fuzz programs among themselves (a library is
# position-independent code, a program a position-independent executable). Sources that need
# other flags (the AVX2 kernels) or include JUCE's headers in their own way (JUCE's
# plug-in wrappers, in the format targets) go without.
#
#   -DDOVREL_PRECOMPILED_HEADERS=OFF   every source parses its headers itself

option(DOVREL_PRECOMPILED_HEADERS "Precompile JUCE's headers for the targets with many sources" ON)

# The plug-in's code: every module of dovrel_juce.
set(DOVREL_PCH_PLUGIN_CODE
    <juce_audio_utils/juce_audio_utils.h>
    <juce_dsp/juce_dsp.h>)
# The tests: the same, with GoogleTest.
set(DOVREL_PCH_TESTS ${DOVREL_PCH_PLUGIN_CODE} <gtest/gtest.h>)

# dovrel_precompile (target header...): the target precompiles these headers.
function(dovrel_precompile target)
    if(DOVREL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# dovrel_reuse_precompiled (target from): the target uses from's precompiled header.
function(dovrel_reuse_precompiled target from)
    if(DOVREL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()

# Unity builds (CMake's UNITY_BUILD): a target compiles its sources eight at a time as
# one source, so that JUCE's and GoogleTest's headers and the templates all of them use
# are compiled once per eight. The test programs do it beside their precompiled header;
# a target with only a few sources does it instead of one, which would cost more to
# make than it saves. Files compiled together must not clash: each test file keeps its
# helpers in a namespace named after the file.
#
#   -DDOVREL_UNITY_BUILDS=OFF   every source compiles on its own

option(DOVREL_UNITY_BUILDS "Compile the sources of the test and tool programs eight at a time" ON)

# dovrel_compile_together (target): the target's sources compile eight at a time.
function(dovrel_compile_together target)
    if(DOVREL_UNITY_BUILDS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()
