# The Windows build's own tests, run under Wine (see scripts/windows): the
# caller provides the prefix and the X server.

# Under a terminal Wine gives the program a console, as Windows' own would be,
# and turns what reaches it into the terminal's UTF-8: bytes written there as
# UTF-8 would come out as another code page's letters.
add_test(NAME testcheck_into_console COMMAND ${CMAKE_COMMAND}
         "-DCOMMAND=script;-qec;${emulator} $<TARGET_FILE:testcheck> ${example};/dev/null"
         -DSTATUS=0 "-DOUTPUT=строка 1: Тест по информатике" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
# A time limit: a program that cannot start shows a box under Wine and waits.
set_tests_properties(testcheck_into_console PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 120)

# What Windows reads from each program's file: its version information and manifest.
add_test(NAME version_information COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/pe_resources.py ${PROJECT_VERSION}
         $<TARGET_FILE:testirovanie> $<TARGET_FILE:testcheck> $<TARGET_FILE:testcheck-window>)

# The installer, installed silently, used, and uninstalled.
add_test(NAME installer COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_installer.py ${PROJECT_VERSION}
         ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.exe ${PROJECT_SOURCE_DIR}/examples/тестирование.txt
         ${TESTIROVANIE_SIGNING_TEST_CA})
# The MSI, installed silently with msiexec, used, and removed.
add_test(NAME msi COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_msi.py ${PROJECT_VERSION}
         ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.msi ${PROJECT_SOURCE_DIR}/examples/тестирование.txt)
# The packaging step on a build machine with no locale at all.
add_test(NAME packaging_without_locale COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/bare_packaging.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
# The MSI's tables, read as an administrator's tools read them.
add_test(NAME msi_tables COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/msi_tables.py
         ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.msi
         ${PROJECT_SOURCE_DIR}/packaging/windows/msi.py ${PROJECT_VERSION})
# Signed with the certificate the build was given, when it is a test one whose
# authority the build knows (scripts/windows test makes one).
if(TESTIROVANIE_SIGNING_TEST_CA)
    add_test(NAME signatures COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/signatures.py ${TESTIROVANIE_SIGNING_TEST_CA}
             ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.zip
             ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.exe
             ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.msi)
endif()
# Last: what they install and remove could disturb the other cases' Wine; and one at a time,
# for both install into the same Program Files folder and the same shared test folder.
list(TRANSFORM e2e_cases PREPEND e2e_ OUTPUT_VARIABLE e2e_tests)
set_tests_properties(installer PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 600 RUN_SERIAL TRUE
                     DEPENDS "${e2e_tests}")
set_tests_properties(msi PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 600 RUN_SERIAL TRUE
                     DEPENDS "${e2e_tests};installer")
