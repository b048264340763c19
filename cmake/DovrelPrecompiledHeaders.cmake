# Precompiled headers. JUCE's module headers take several seconds to parse in every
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
# The programs that host the built plug-in: JUCE's hosting modules (dovrel_host_juce).
set(DOVREL_PCH_HOST
    <juce_audio_processors/juce_audio_processors.h>
    <juce_gui_basics/juce_gui_basics.h>)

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

