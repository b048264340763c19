# Installs the plug-in where hosts look for it. By default into the user's own
# folders; pass -DDOVREL_INSTALL_SYSTEM=ON (with a prefix such as /usr/local) for a
# machine-wide install.
option(DOVREL_INSTALL_SYSTEM "Install into system folders under CMAKE_INSTALL_PREFIX" OFF)

if(DOVREL_INSTALL_SYSTEM)
    set(DOVREL_VST3_DIR "${CMAKE_INSTALL_PREFIX}/lib/vst3" CACHE PATH "VST3 folder")
    set(DOVREL_LV2_DIR "${CMAKE_INSTALL_PREFIX}/lib/lv2" CACHE PATH "LV2 folder")
    set(DOVREL_BIN_DIR "${CMAKE_INSTALL_PREFIX}/bin" CACHE PATH "Program folder")
else()
    set(DOVREL_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "VST3 folder")
    set(DOVREL_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "LV2 folder")
    set(DOVREL_BIN_DIR "$ENV{HOME}/.local/bin" CACHE PATH "Program folder")
endif()

get_target_property(DOVREL_VST3_BUNDLE DovrelVX_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(DOVREL_LV2_BUNDLE DovrelVX_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

install(DIRECTORY "${DOVREL_VST3_BUNDLE}" DESTINATION "${DOVREL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${DOVREL_LV2_BUNDLE}" DESTINATION "${DOVREL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:DovrelVX_Standalone>" DESTINATION "${DOVREL_BIN_DIR}" RENAME dovrel-vx)
