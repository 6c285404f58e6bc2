# For the toolchain files of the builds against a static Qt that a script of
# scripts/ builds (windows-cross.cmake, portable.cmake):
#
#   use_static_qt(VARIABLE CHAINLOAD SCRIPT)
#
# takes the Qt from the folder the cache variable VARIABLE names (the one Qt
# was installed into: any static Qt 6 for that system will do), and the
# toolchain file CHAINLOAD for the compilers. SCRIPT names the script that
# builds such a Qt, for the message when VARIABLE names none.
macro(use_static_qt variable chainload script)
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
    if(NOT ${variable} OR NOT EXISTS "${${variable}}/lib/cmake/Qt6/qt.toolchain.cmake")
        message(FATAL_ERROR "${variable} must name a static Qt for this build (scripts/${script} builds one): "
                            "\"${${variable}}\" has no lib/cmake/Qt6/qt.toolchain.cmake")
    endif()
    set(QT_CHAINLOAD_TOOLCHAIN_FILE ${chainload})
    include(${${variable}}/lib/cmake/Qt6/qt.toolchain.cmake)
endmacro()
