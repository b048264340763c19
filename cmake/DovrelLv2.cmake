# The LV2 plug-in: the project's own LV2 client (source/lv2) around the processor,
# with one control port per parameter. A bundle "<product>.lv2" with the shared
# library and its Turtle files, where JUCE puts its plug-in formats; the target keeps
# the name and the artefact property the install, the package and the tests read.
#
# Included by the top level once the plug-in's shared code (DovrelVX) exists.

set(DOVREL_LV2_BUNDLE_DIR "${CMAKE_BINARY_DIR}/DovrelVX_artefacts/$<CONFIG>/LV2/${DOVREL_PRODUCT_NAME}.lv2")
set(DOVREL_LV2_BINARY_NAME "DovrelVX.so")

# The Turtle files come from the parameter table through a small program, so that the
# ports can never drift from the parameters.
add_executable(dovrel-lv2-turtle
    tools/lv2-turtle/main.cpp
    source/lv2/Lv2Turtle.cpp
    source/lv2/Lv2PortLayout.cpp)
target_include_directories(dovrel-lv2-turtle PRIVATE "${CMAKE_SOURCE_DIR}/source")

set(DOVREL_LV2_TURTLE_FILES
    "${DOVREL_LV2_BUNDLE_DIR}/manifest.ttl"
    "${DOVREL_LV2_BUNDLE_DIR}/dsp.ttl"
    "${DOVREL_LV2_BUNDLE_DIR}/ui.ttl")
add_custom_command(OUTPUT ${DOVREL_LV2_TURTLE_FILES}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${DOVREL_LV2_BUNDLE_DIR}"
    COMMAND dovrel-lv2-turtle "${DOVREL_LV2_BUNDLE_DIR}" "${DOVREL_LV2_URI}" "${DOVREL_LV2_BINARY_NAME}"
            "${DOVREL_PRODUCT_NAME}" "${DOVREL_COMPANY_NAME}" "${DOVREL_COMPANY_WEBSITE}"
            "${PROJECT_VERSION_MINOR}" "${PROJECT_VERSION_PATCH}"
    DEPENDS dovrel-lv2-turtle
    COMMENT "Writing the LV2 bundle's Turtle files"
    VERBATIM)
add_custom_target(DovrelVX_LV2_turtle DEPENDS ${DOVREL_LV2_TURTLE_FILES})

# The client's classes, for the plug-in's library and for the tests; the entry points
# (the descriptors the host looks up) are compiled into each of those.
file(GLOB DOVREL_LV2_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/source/lv2/*.cpp")
set(DOVREL_LV2_ENTRY "${CMAKE_SOURCE_DIR}/source/lv2/Lv2Entry.cpp")
list(REMOVE_ITEM DOVREL_LV2_SOURCES "${DOVREL_LV2_ENTRY}")
add_library(dovrel_lv2 STATIC ${DOVREL_LV2_SOURCES})
target_link_libraries(dovrel_lv2 PUBLIC DovrelVX PRIVATE juce::juce_recommended_warning_flags)
set_target_properties(dovrel_lv2 PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# The URI on the entry's source alone: a definition of a whole program would be part of
# its precompiled header, which the programs without it could then not use.
set_source_files_properties("${DOVREL_LV2_ENTRY}" PROPERTIES COMPILE_DEFINITIONS DOVREL_LV2_URI="${DOVREL_LV2_URI}")

add_library(DovrelVX_LV2 MODULE "${DOVREL_LV2_ENTRY}")
target_link_libraries(DovrelVX_LV2 PRIVATE dovrel_lv2 juce::juce_recommended_warning_flags)
# Only the two descriptors are exported; a missing symbol fails the link, not the host.
set_target_properties(DovrelVX_LV2 PROPERTIES
    PREFIX ""
    OUTPUT_NAME "DovrelVX"
    LIBRARY_OUTPUT_DIRECTORY "${DOVREL_LV2_BUNDLE_DIR}"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE
    JUCE_PLUGIN_ARTEFACT_FILE "${DOVREL_LV2_BUNDLE_DIR}")
target_link_options(DovrelVX_LV2 PRIVATE "LINKER:--no-undefined")
add_dependencies(DovrelVX_LV2 DovrelVX_LV2_turtle)
# Built with the other formats (scripts/setup.sh builds them all through this target).
add_dependencies(DovrelVX_All DovrelVX_LV2)
