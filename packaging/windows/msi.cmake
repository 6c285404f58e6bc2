# Run by cpack after each package (CPACK_POST_BUILD_SCRIPTS): the MSI, beside
# the other packages, made by wixl (msi.py) from the ZIP's install tree, the same files.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(msi ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
    file(REMOVE_RECURSE ${CPACK_TOPLEVEL_DIRECTORY}/msi)
    execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/msi.py ${CMAKE_CURRENT_LIST_DIR}/testirovanie.wxs
                            ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_PACKAGE_VERSION} ${CPACK_NSIS_MUI_ICON}
                            ${CPACK_TESTIROVANIE_INSTALLCHECK} ${msi}
                            ${CPACK_TOPLEVEL_DIRECTORY}/msi
                    COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "- package: ${msi} generated.")
endif()
