# The Debian package (scripts/package.sh), made by CPack from this build folder: the
# install part "deb" lays the files out as Debian wants them (/usr/lib/vst3,
# /usr/lib/lv2, /usr/bin, the presets in /usr/share, as Debian keeps packages out of
# /opt; the plug-in reads factory banks from the XDG data folders as well), beside
# the desktop entry, the icon, the manual pages and the package's documents. A plain
# install leaves the part out.

set(DOVREL_PACKAGE_NAME "dovrel-vx")
set(DOVREL_PACKAGE_FILES "${CMAKE_BINARY_DIR}/package-files")
set(DOVREL_PACKAGE_SOURCE "${CMAKE_SOURCE_DIR}/packaging")
file(MAKE_DIRECTORY "${DOVREL_PACKAGE_FILES}")

# The manual pages and the changelog, gzip'ed without a time stamp as Debian wants them.
string(TIMESTAMP DOVREL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${DOVREL_PACKAGE_SOURCE}/dovrel-render.1" "${DOVREL_PACKAGE_FILES}/dovrel-render.1" @ONLY)
configure_file("${DOVREL_PACKAGE_SOURCE}/dovrel-vx.1" "${DOVREL_PACKAGE_FILES}/dovrel-vx.1" @ONLY)
configure_file("${DOVREL_PACKAGE_SOURCE}/changelog.in" "${DOVREL_PACKAGE_FILES}/changelog" @ONLY)
configure_file("${DOVREL_PACKAGE_SOURCE}/copyright.in" "${DOVREL_PACKAGE_FILES}/copyright" @ONLY)

set(DOVREL_PACKAGE_GZIPPED "")
foreach(file dovrel-render.1 dovrel-vx.1 changelog)
    add_custom_command(OUTPUT "${DOVREL_PACKAGE_FILES}/${file}.gz"
        COMMAND gzip -9nfk "${file}"
        DEPENDS "${DOVREL_PACKAGE_FILES}/${file}"
        WORKING_DIRECTORY "${DOVREL_PACKAGE_FILES}")
    list(APPEND DOVREL_PACKAGE_GZIPPED "${DOVREL_PACKAGE_FILES}/${file}.gz")
endforeach()

add_custom_command(OUTPUT "${DOVREL_PACKAGE_FILES}/dovrel-vx.svg" "${DOVREL_PACKAGE_FILES}/dovrel-vx.png"
    COMMAND dovrel-icon dovrel-vx.svg dovrel-vx.png 256
    DEPENDS dovrel-icon
    WORKING_DIRECTORY "${DOVREL_PACKAGE_FILES}")
add_custom_target(dovrel_package_files ALL DEPENDS ${DOVREL_PACKAGE_GZIPPED}
    "${DOVREL_PACKAGE_FILES}/dovrel-vx.svg" "${DOVREL_PACKAGE_FILES}/dovrel-vx.png")

get_target_property(dovrel_vst3_bundle DovrelVX_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(dovrel_lv2_bundle DovrelVX_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${dovrel_vst3_bundle}" DESTINATION /usr/lib/vst3 USE_SOURCE_PERMISSIONS
    COMPONENT deb EXCLUDE_FROM_ALL)
install(DIRECTORY "${dovrel_lv2_bundle}" DESTINATION /usr/lib/lv2 USE_SOURCE_PERMISSIONS
    COMPONENT deb EXCLUDE_FROM_ALL)
install(PROGRAMS "$<TARGET_FILE:DovrelVX_Standalone>" DESTINATION /usr/bin RENAME dovrel-vx
    COMPONENT deb EXCLUDE_FROM_ALL)
install(PROGRAMS "$<TARGET_FILE:dovrel-render>" DESTINATION /usr/bin COMPONENT deb EXCLUDE_FROM_ALL)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/presets/" DESTINATION "/usr/share/Orvane/${DOVREL_PRODUCT_NAME}/Presets"
    COMPONENT deb EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.ovpreset")
install(FILES "${DOVREL_PACKAGE_SOURCE}/dovrel-vx.desktop" DESTINATION /usr/share/applications
    COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "${DOVREL_PACKAGE_FILES}/dovrel-vx.svg" DESTINATION /usr/share/icons/hicolor/scalable/apps
    COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "${DOVREL_PACKAGE_FILES}/dovrel-vx.png" DESTINATION /usr/share/icons/hicolor/256x256/apps
    COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "${DOVREL_PACKAGE_FILES}/dovrel-render.1.gz" "${DOVREL_PACKAGE_FILES}/dovrel-vx.1.gz"
    DESTINATION /usr/share/man/man1 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "${DOVREL_PACKAGE_FILES}/copyright" "${DOVREL_PACKAGE_FILES}/changelog.gz"
    DESTINATION "/usr/share/doc/${DOVREL_PACKAGE_NAME}" COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${DOVREL_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${DOVREL_VERSION}")
set(CPACK_PACKAGE_VENDOR "${DOVREL_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${DOVREL_COMPANY_NAME} <${DOVREL_COMPANY_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three-band upward and downward dynamics plug-in (VST3, LV2, standalone)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dovrel VX is a three-band dynamics processor that works in both directions:\n\
in each band, quiet material below a lower threshold is lifted towards it and\n\
loud material above an upper threshold is pulled down, or both pushed further\n\
out in expansion mode. Two morphing waveshaping distortion stages sit before\n\
the band split and after the band sum.\n\
.\n\
This package contains the VST3 and LV2 plug-ins, the standalone app dovrel-vx\n\
(JACK or ALSA), the offline renderer dovrel-render and the factory presets.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DOVREL_COMPANY_WEBSITE}")
# Dependencies as dpkg-shlibdeps finds them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# No symbol tables in the package's binaries, as in Debian's own packages.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/DovrelPackageStrip.cmake")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/deb")
# The plug-in folders are absolute install destinations: staged through DESTDIR, so
# that making the package never writes to the real /usr.
set(CPACK_SET_DESTDIR ON)
# Else the build's own prefix (/usr/local by default) would come along as an empty folder.
set(CPACK_INSTALL_PREFIX /usr)
# The part "deb" alone, of this build folder.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
include(CPack)
