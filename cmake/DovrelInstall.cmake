# Installs the plug-in where hosts look for it. By default into the user's own
# folders; pass -DDOVREL_INSTALL_SYSTEM=ON (with a prefix such as /usr/local) for a
# machine-wide install.
#
# Two parts, so that only the one that needs it is installed as root:
#   plugin   the VST3 and LV2 bundles, the standalone app and dovrel-render
#   presets  the factory presets, in the machine-wide folder the preset bar reads
# scripts/setup.sh installs them one by one; scripts/uninstall.sh removes them again.
option(DOVREL_INSTALL_SYSTEM "Install into system folders under CMAKE_INSTALL_PREFIX" OFF)

# A folder left at its default follows the default when the choice above or the
# prefix changes in a configured build folder; one set by hand stays as set.
function(dovrel_install_folder variable default description)
    if(DEFINED CACHE{${variable}_DEFAULT} AND "$CACHE{${variable}}" STREQUAL "$CACHE{${variable}_DEFAULT}")
        set(${variable} "${default}" CACHE PATH "${description}" FORCE)
    else()
        set(${variable} "${default}" CACHE PATH "${description}")
    endif()
    set(${variable}_DEFAULT "${default}" CACHE INTERNAL "")
endfunction()

if(DOVREL_INSTALL_SYSTEM)
    dovrel_install_folder(DOVREL_VST3_DIR "${CMAKE_INSTALL_PREFIX}/lib/vst3" "VST3 folder")
    dovrel_install_folder(DOVREL_LV2_DIR "${CMAKE_INSTALL_PREFIX}/lib/lv2" "LV2 folder")
    dovrel_install_folder(DOVREL_BIN_DIR "${CMAKE_INSTALL_PREFIX}/bin" "Program folder")
else()
    dovrel_install_folder(DOVREL_VST3_DIR "$ENV{HOME}/.vst3" "VST3 folder")
    dovrel_install_folder(DOVREL_LV2_DIR "$ENV{HOME}/.lv2" "LV2 folder")
    dovrel_install_folder(DOVREL_BIN_DIR "$ENV{HOME}/.local/bin" "Program folder")
endif()

# The plug-in reads its presets from JUCE's machine-wide application-data folder
# ("/opt" on Linux) + "/Application Support/<vendor>/<product>/Presets", whatever
# the install prefix: moving this folder only helps tests and packagers.
set(DOVREL_PRESETS_DIR "/opt/Application Support/${DOVREL_COMPANY_NAME}/${DOVREL_PRODUCT_NAME}/Presets"
    CACHE PATH "Factory presets folder (the plug-in reads them from the default one)")

# Every rule without a part of its own belongs to the plug-in, dovrel-render's
# (added by tools/ once this file has been read) included.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME plugin)

# What an install puts in place is written down for scripts/uninstall.sh, in
# install_record_<part>.txt in the build folder, one "folder <path>" or "file <path>"
# a line, with DESTDIR in front as the files really are (CMake's install manifests
# leave it out). The record grows with every install from this build folder, so that
# an update's leftovers go as well; uninstalling deletes it.

# The install script's helper that adds lines to a record, once for every part.
install(CODE [==[
function(dovrel_record_add record)
    set(dovrel_lines "")
    if(EXISTS "${record}")
        file(STRINGS "${record}" dovrel_lines)
    endif()
    list(APPEND dovrel_lines ${ARGN})
    list(REMOVE_DUPLICATES dovrel_lines)
    list(JOIN dovrel_lines "\n" dovrel_text)
    file(WRITE "${record}" "${dovrel_text}\n")
endfunction()
]==]
    ALL_COMPONENTS)

# Before a part's files are copied: notes the folders the install is about to create,
# so that uninstalling removes them once empty and never a folder that was there
# before. FOLDERS are folders the part fills; TREES are pairs of a folder to copy and
# its destination, whose subfolders count as well.
function(dovrel_install_record_folders part)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;TREES")
    install(CODE "set(dovrel_record [[${CMAKE_BINARY_DIR}/install_record_${part}.txt]])
set(dovrel_folders [[${arg_FOLDERS}]])
set(dovrel_trees [[${arg_TREES}]])"
        COMPONENT ${part})
    install(CODE [==[
set(dovrel_targets ${dovrel_folders})
while(dovrel_trees)
    list(POP_FRONT dovrel_trees dovrel_source dovrel_destination)
    list(APPEND dovrel_targets "${dovrel_destination}")
    file(GLOB_RECURSE dovrel_entries LIST_DIRECTORIES true RELATIVE "${dovrel_source}" "${dovrel_source}/*")
    foreach(dovrel_entry IN LISTS dovrel_entries)
        if(IS_DIRECTORY "${dovrel_source}/${dovrel_entry}")
            list(APPEND dovrel_targets "${dovrel_destination}/${dovrel_entry}")
        endif()
    endforeach()
endwhile()

set(dovrel_new "")
foreach(dovrel_folder IN LISTS dovrel_targets)
    set(dovrel_folder "$ENV{DESTDIR}${dovrel_folder}")
    while(NOT EXISTS "${dovrel_folder}")
        list(APPEND dovrel_new "folder ${dovrel_folder}")
        get_filename_component(dovrel_folder "${dovrel_folder}" DIRECTORY)
    endwhile()
endforeach()
dovrel_record_add("${dovrel_record}" ${dovrel_new})
]==]
        COMPONENT ${part})
endfunction()

# After a part's files are copied: notes them.
function(dovrel_install_record_files part)
    install(CODE "set(dovrel_record [[${CMAKE_BINARY_DIR}/install_record_${part}.txt]])" COMPONENT ${part})
    install(CODE [==[
set(dovrel_new "")
foreach(dovrel_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND dovrel_new "file $ENV{DESTDIR}${dovrel_file}")
endforeach()
dovrel_record_add("${dovrel_record}" ${dovrel_new})
]==]
        COMPONENT ${part})
endfunction()

# The plug-in.
get_target_property(DOVREL_VST3_BUNDLE DovrelVX_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(DOVREL_LV2_BUNDLE DovrelVX_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
get_filename_component(DOVREL_VST3_BUNDLE_NAME "${DOVREL_VST3_BUNDLE}" NAME)
get_filename_component(DOVREL_LV2_BUNDLE_NAME "${DOVREL_LV2_BUNDLE}" NAME)

dovrel_install_record_folders(plugin
    FOLDERS "${DOVREL_BIN_DIR}"
    TREES "${DOVREL_VST3_BUNDLE}" "${DOVREL_VST3_DIR}/${DOVREL_VST3_BUNDLE_NAME}"
          "${DOVREL_LV2_BUNDLE}" "${DOVREL_LV2_DIR}/${DOVREL_LV2_BUNDLE_NAME}")
install(DIRECTORY "${DOVREL_VST3_BUNDLE}" DESTINATION "${DOVREL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${DOVREL_LV2_BUNDLE}" DESTINATION "${DOVREL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:DovrelVX_Standalone>" DESTINATION "${DOVREL_BIN_DIR}" RENAME dovrel-vx)
# After dovrel-render's rule, which tools/ defers to the end of the top level too.
cmake_language(DEFER CALL dovrel_install_record_files plugin)

# The factory presets: presets/<subfolder>/<name>.ovpreset, into the same subfolders.
# Adding or removing a preset file re-runs CMake at the next build.
set(DOVREL_PRESETS_SOURCE_DIR "${CMAKE_SOURCE_DIR}/presets")
file(GLOB_RECURSE DOVREL_FACTORY_PRESETS CONFIGURE_DEPENDS RELATIVE "${DOVREL_PRESETS_SOURCE_DIR}"
    "${DOVREL_PRESETS_SOURCE_DIR}/*.ovpreset")
list(SORT DOVREL_FACTORY_PRESETS)

# The plug-in makes the "User" subfolder for saved presets itself, but cannot in a
# folder that only root may write to; made here it also goes again on uninstall.
set(DOVREL_PRESET_FOLDERS "${DOVREL_PRESETS_DIR}" "${DOVREL_PRESETS_DIR}/User")
foreach(preset IN LISTS DOVREL_FACTORY_PRESETS)
    get_filename_component(subfolder "${preset}" DIRECTORY)
    list(APPEND DOVREL_PRESET_FOLDERS "${DOVREL_PRESETS_DIR}/${subfolder}")
endforeach()
list(REMOVE_DUPLICATES DOVREL_PRESET_FOLDERS)

dovrel_install_record_folders(presets FOLDERS ${DOVREL_PRESET_FOLDERS})
install(DIRECTORY DESTINATION "${DOVREL_PRESETS_DIR}/User" COMPONENT presets)
foreach(preset IN LISTS DOVREL_FACTORY_PRESETS)
    get_filename_component(subfolder "${preset}" DIRECTORY)
    install(FILES "${DOVREL_PRESETS_SOURCE_DIR}/${preset}" DESTINATION "${DOVREL_PRESETS_DIR}/${subfolder}"
        COMPONENT presets)
endforeach()
dovrel_install_record_files(presets)
