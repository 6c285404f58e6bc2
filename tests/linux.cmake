# The Linux build's own tests: a shell, locales, Orca, Valgrind, dpkg.

# testcheck --mend writes a mended copy that checks clean, and leaves the file as it was.
add_test(NAME testcheck_mend COMMAND sh -c [=[
d=$(mktemp -d) && sed '7s/^3/3./' "$1" > "$d/t.txt" && cp "$d/t.txt" "$d/before.txt" || exit 1
"$0" "$d/t.txt" > /dev/null; faulty=$?
"$0" --mend "$d/копия.txt" "$d/t.txt" > /dev/null; mended=$?
"$0" "$d/копия.txt" > /dev/null; copy=$?
cmp -s "$d/t.txt" "$d/before.txt"; same=$?
rm -r "$d"
test $faulty -eq 1 -a $mended -eq 0 -a $copy -eq 0 -a $same -eq 0]=] $<TARGET_FILE:testcheck> "${example}")
set_tests_properties(testcheck_mend PROPERTIES ENVIRONMENT "${test_environment}")

# Saving on a tmpfs filled to its last block and on a read-only mount, in a mount namespace of the test's own.
add_test(NAME tst_saving_on_small_disks COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/small_disks.sh "${example}"
         $<TARGET_FILE:tst_saving>)
set_tests_properties(tst_saving_on_small_disks PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT
                     "${test_environment};QT_QPA_PLATFORM=offscreen;TESTIROVANIE_TESTCHECK=$<TARGET_FILE:testcheck>")

# The teacher's window answers --help and --version on the terminal (on Windows, in a box).
add_test(NAME testcheck_window_help COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:testcheck-window>;--help"
         -DSTATUS=0 "-DOUTPUT=Использование: testcheck-window [--edit] [ФАЙЛ]" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
add_test(NAME testcheck_window_version COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:testcheck-window>;--version"
         -DSTATUS=0 "-DOUTPUT=testcheck-window ${PROJECT_VERSION}" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect-status.cmake)
set_tests_properties(testcheck_window_help testcheck_window_version PROPERTIES TIMEOUT 120
                     ENVIRONMENT "${test_environment};QT_QPA_PLATFORM=offscreen")

# One judgement, one reading: testcheck opens the file it checks exactly once,
# the mend of it included, as the system itself sees it.
add_test(NAME testcheck_opens_the_file_once COMMAND sh -c [=[
d=$(mktemp -d) && sed '7s/^3/3./' "$1" > "$d/t.txt" || exit 1
strace -f -qq -e trace=open,openat,creat -o "$d/calls" "$0" --mend "$d/copy.txt" "$d/t.txt" > /dev/null
opens=$(grep -c ""$d/t.txt"" "$d/calls")
rm -r "$d"
echo "opened $opens times"
test "$opens" -eq 1]=] $<TARGET_FILE:testcheck> "${example}")
set_tests_properties(testcheck_opens_the_file_once PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 120)

# The file's Cyrillic name must be found whatever the locale.
add_test(NAME tst_testfile_in_c_locale COMMAND tst_testfile)
set_tests_properties(tst_testfile_in_c_locale PROPERTIES ENVIRONMENT "${test_environment};LC_ALL=C")

# The real program with the real Orca screen reader listening, on a private desktop of its own.
set(screenreader ${CMAKE_CURRENT_SOURCE_DIR}/screenreader.py)
execute_process(COMMAND /usr/bin/python3 ${screenreader} --list OUTPUT_VARIABLE screenreader_cases
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${screenreader})
foreach(case IN LISTS screenreader_cases)
    add_test(NAME screenreader_${case}
        COMMAND /usr/bin/python3 ${screenreader} $<TARGET_FILE:testirovanie> ${case}
                "${PROJECT_SOURCE_DIR}/examples/тестирование.txt")
    # Orca runs once for each user, so these run one at a time.
    set_tests_properties(screenreader_${case} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "${e2e_environment};TESTIROVANIE_TEACHER_PROGRAM=$<TARGET_FILE:testcheck-window>"
                         SKIP_RETURN_CODE 77 RESOURCE_LOCK orca)
endforeach()

# A normal start of each program prints nothing, whatever locale and runtime folder it gets.
add_test(NAME quiet_start COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/quiet_start.py $<TARGET_FILE:testirovanie>
         $<TARGET_FILE:testcheck> $<TARGET_FILE:testcheck-window> "${PROJECT_SOURCE_DIR}/examples/тестирование.txt")
set_tests_properties(quiet_start PROPERTIES TIMEOUT 300)

# The happy path once more under Valgrind's memcheck: any error or definite leak fails it.
if(NOT TESTIROVANIE_SANITIZE)
    add_test(NAME e2e_whole_under_valgrind
        COMMAND dbus-run-session -- /usr/bin/python3 ${e2e} $<TARGET_FILE:testirovanie> whole
                "${PROJECT_SOURCE_DIR}/examples/тестирование.txt")
    set_tests_properties(e2e_whole_under_valgrind PROPERTIES TIMEOUT 600 ENVIRONMENT
        "${test_environment};TESTIROVANIE_WRAPPER=valgrind --error-exitcode=98 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/valgrind.supp")
endif()

# The Debian package, installed, used and removed again (as root only).
if(NOT TESTIROVANIE_SANITIZE)
    add_test(NAME package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(package PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 1800 SKIP_RETURN_CODE 77
                         RUN_SERIAL TRUE)
endif()
