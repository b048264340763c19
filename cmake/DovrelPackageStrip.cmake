# Runs inside CPack before the package is made: strips every ELF file in the staging
# folder (programs and plug-in libraries alike), as Debian's packages are, and leaves
# the plug-in libraries in /usr/lib not executable (they are loaded, never run).
file(GLOB_RECURSE dovrel_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(dovrel_file IN LISTS dovrel_staged)
    if(IS_SYMLINK "${dovrel_file}")
        continue()
    endif()
    file(READ "${dovrel_file}" dovrel_magic LIMIT 4 HEX)
    if(dovrel_magic STREQUAL "7f454c46")
        execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note
            "${dovrel_file}" RESULT_VARIABLE dovrel_result)
        if(NOT dovrel_result EQUAL 0)
            message(FATAL_ERROR "cannot strip ${dovrel_file}")
        endif()
        if(dovrel_file MATCHES "/usr/lib/")
            file(CHMOD "${dovrel_file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
    endif()
endforeach()
