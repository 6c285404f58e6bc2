# The Windows build's own tests, run under Wine (see scripts/windows): the
# caller provides the prefix, the X server and CMAKE_CROSSCOMPILING_EMULATOR.
set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})

# The checker's exit status is 2 when the file cannot be read, and its report
# reaches a file or pipe as UTF-8 and a console as the letters themselves.
add_test(NAME testcheck_no_file COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${emulator};$<TARGET_FILE:testcheck>;nowhere.txt"
         -DSTATUS=2 "-DOUTPUT=Файл не найден: nowhere.txt" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
add_test(NAME testcheck_utf8_into_pipe COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${emulator};$<TARGET_FILE:testcheck>;${example}"
         -DSTATUS=0 "-DOUTPUT=строка 1: Тест по информатике" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
# Under a terminal Wine gives the program a console, as Windows' own would be,
# and turns what reaches it into the terminal's UTF-8: bytes written there as
# UTF-8 would come out as another code page's letters.
add_test(NAME testcheck_into_console COMMAND ${CMAKE_COMMAND}
         "-DCOMMAND=script;-qec;${emulator} $<TARGET_FILE:testcheck> ${example};/dev/null"
         -DSTATUS=0 "-DOUTPUT=строка 1: Тест по информатике" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
# A time limit: a program that cannot start shows a box under Wine and waits.
set_tests_properties(testcheck_no_file testcheck_utf8_into_pipe testcheck_into_console
                     PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 120)

# What Windows reads from each program's file: its version information and manifest.
add_test(NAME version_information COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/pe_resources.py ${PROJECT_VERSION}
         $<TARGET_FILE:testirovanie> $<TARGET_FILE:testcheck> $<TARGET_FILE:testcheck-window>)

# The real .exe in the caller's X server, one case at a time: they share the screen.
set(e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e.py)
execute_process(COMMAND /usr/bin/python3 ${e2e} --wine --list OUTPUT_VARIABLE e2e_cases
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${e2e})
foreach(case IN LISTS e2e_cases)
    add_test(NAME e2e_${case} COMMAND /usr/bin/python3 ${e2e} --wine $<TARGET_FILE:testirovanie> ${case}
             ${PROJECT_SOURCE_DIR}/examples/тестирование.txt)
    set_tests_properties(e2e_${case} PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77 ENVIRONMENT
                         "${test_environment};TESTIROVANIE_TEACHER_PROGRAM=$<TARGET_FILE:testcheck-window>")
endforeach()

# The installer, installed silently, used, and uninstalled.
add_test(NAME installer COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_installer.py
         ${PROJECT_BINARY_DIR}/testirovanie-${PROJECT_VERSION}-windows-x64.exe ${PROJECT_SOURCE_DIR}/examples/тестирование.txt)
# Last: what it installs and removes could disturb the other cases' Wine.
list(TRANSFORM e2e_cases PREPEND e2e_ OUTPUT_VARIABLE e2e_tests)
set_tests_properties(installer PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 600 RUN_SERIAL TRUE
                     DEPENDS "${e2e_tests}")
