# For the programs linked statically with Qt (Windows, the portable Linux
# build): NOTICE-Qt.txt, made in the current binary folder, says which Qt they
# carry, where it came from and what the LGPL lets a user do with it; Qt's
# licence texts, which travel with them, must be at hand in
# TESTIROVANIE_QT_LICENSES (the scripts put them beside the Qt they build).
#
#   static_qt_notice(SYSTEM PLUGIN SCRIPT)
#
# SYSTEM names the system the programs are for, PLUGIN the Qt platform plugin
# linked in, SCRIPT the script of scripts/ that builds that Qt.
function(static_qt_notice notice_system notice_plugin notice_script)
    # Where Qt came from: the scripts note the Debian source package of the Qt
    # they build; of any other Qt only its version is known.
    set(qt_version ${Qt6_VERSION})
    if(EXISTS ${QT6_INSTALL_PREFIX}/debian-source-version)
        file(STRINGS ${QT6_INSTALL_PREFIX}/debian-source-version qt_debian_version)
        set(qt_origin "built from the Debian source\npackage qt6-base ${qt_debian_version}, with Debian's patches, by the script\nscripts/${notice_script} of the program's source.")
        set(qt_source "it is the\nDebian source package named above (apt-get source qt6-base=${qt_debian_version}).")
    else()
        set(qt_origin "built from Qt's own source.")
        set(qt_source "it is the\nsource of Qt ${qt_version}, from the Qt Project.")
    endif()
    set(TESTIROVANIE_QT_LICENSES ${QT6_INSTALL_PREFIX}/licenses CACHE PATH "The folder of Qt's licence texts (LICENSES in Qt's source)")
    if(NOT EXISTS ${TESTIROVANIE_QT_LICENSES}/LGPL-3.0-only.txt)
        message(FATAL_ERROR "Qt's licence texts must travel with the programs: set TESTIROVANIE_QT_LICENSES to the folder "
                            "that holds them (LICENSES in Qt's source); ${TESTIROVANIE_QT_LICENSES} has no LGPL-3.0-only.txt")
    endif()
    set(rest " and testcheck for ${notice_system} contain the Qt libraries")
    set(notice_title "Тестирование${rest}")
    # Underlined letter for letter: CMake counts bytes, and the name's twelve letters take two each.
    string(LENGTH "${rest}" length)
    math(EXPR length "${length} + 12")
    string(REPEAT "-" ${length} notice_rule)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/NOTICE-Qt.txt.in NOTICE-Qt.txt @ONLY)
endfunction()
