# JUCE's modules, compiled once per build tree.
#
# A JUCE module is an interface library that adds its sources to every target linking
# it, so each program used to compile the same modules again. Here two static
# libraries compile them once; their consumers link the objects and see the module
# headers and the settings they were compiled with, never the module sources:
#
#   dovrel_juce        every module the plug-in's code needs, for the plug-in, the
#                      engine, the tests, the tools, the benchmarks and the fuzzers
#   dovrel_host_juce   JUCE's plug-in hosting, for the programs that load the built
#                      plug-in as a DAW does (host tests, smoke host, peer benchmark):
#                      the processors module compiled for hosting, over the modules
#                      below it as dovrel_juce compiled them (cmake/host-juce)
#
# Included by the top level once the plug-in target exists.

# Makes a static library of JUCE modules: NAME, MODULES (linked privately, so that
# their sources stay in here), SETTINGS (the module configuration: compiled in and
# seen by every consumer, as JUCE's headers declare according to it) and DEFINITIONS
# (for the module sources alone).
function(dovrel_add_juce_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;SETTINGS;DEFINITIONS")
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${arg_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name}
        PRIVATE ${arg_DEFINITIONS}
        PUBLIC JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 ${arg_SETTINGS})
    # What the modules give a target that links them directly: their headers, which
    # modules are there (JUCE's headers and plug-in wrappers test for them) and the
    # platform define.
    # Debian's JUCE draws PNG and JPEG images with the system libraries, which it gives
    # every JUCE program target; here the graphics module needs them.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${name} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        "$<FILTER:$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>,INCLUDE,^(JUCE_MODULE_AVAILABLE_|LINUX=)>")
    # Linked into the plug-in's shared libraries as well.
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# The modules see the plug-in's own definitions (its name, its formats), as they did
# when the plug-in target compiled them: JUCE names the standalone app's JACK client
# and the accessibility tree after the plug-in.
get_target_property(DOVREL_PLUGIN_DEFINITIONS DovrelVX COMPILE_DEFINITIONS)

dovrel_add_juce_library(dovrel_juce
    MODULES
        juce::juce_audio_utils
        juce::juce_dsp
    SETTINGS
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_MODAL_LOOPS_PERMITTED=1
    DEFINITIONS
        ${DOVREL_PLUGIN_DEFINITIONS})
# Debian's JUCE decodes FLAC and Ogg Vorbis through the system libraries.
target_link_libraries(dovrel_juce PUBLIC PkgConfig::DOVREL_CODECS)

# The standalone app talks to JACK (jackd or PipeWire's) as well as ALSA. JUCE opens
# libjack at run time, so the app still starts where JACK is not installed; only the
# audio-devices module needs the switch.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
    TARGET_DIRECTORY dovrel_juce PROPERTIES COMPILE_DEFINITIONS JUCE_JACK=1)

# Its own directory, where the modules below the hosting one are not compiled again.
add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/host-juce" "${CMAKE_BINARY_DIR}/host-juce")
