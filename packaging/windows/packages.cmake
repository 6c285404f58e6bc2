# Run by cpack after each package (CPACK_POST_BUILD_SCRIPTS): the MSI, beside
# the other packages, made by wixl (msi.py) from the ZIP's install tree, the
# same files; and, when the build signs, the installer and the MSI signed.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(msi ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/msi)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    # The MSI's check runs on the admin's machine: signed as the programs are, in a copy.
    file(COPY ${CPACK_TESTIROVANIE_INSTALLCHECK} DESTINATION ${work})
    cmake_path(GET CPACK_TESTIROVANIE_INSTALLCHECK FILENAME check)
    if(CPACK_TESTIROVANIE_SIGN)
        execute_process(COMMAND ${CPACK_TESTIROVANIE_SIGN} ${work}/${check} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/msi.py ${CMAKE_CURRENT_LIST_DIR}/testirovanie.wxs
                            ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_PACKAGE_VERSION} ${CPACK_NSIS_MUI_ICON}
                            ${work}/${check} ${msi} ${work}
                    COMMAND_ERROR_IS_FATAL ANY)
    if(CPACK_TESTIROVANIE_SIGN)
        execute_process(COMMAND ${CPACK_TESTIROVANIE_SIGN} ${msi} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    message(STATUS "- package: ${msi} generated.")
elseif(CPACK_TESTIROVANIE_SIGN)
    execute_process(COMMAND ${CPACK_TESTIROVANIE_SIGN} ${CPACK_PACKAGE_FILES} COMMAND_ERROR_IS_FATAL ANY)
endif()
