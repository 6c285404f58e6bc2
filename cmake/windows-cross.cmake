# The Windows x64 build, cross-compiled with mingw-w64 against a static Qt for
# Windows: the one scripts/windows builds, or any other, named by
# TESTIROVANIE_WINDOWS_QT (the folder Qt was installed into).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTIROVANIE_WINDOWS_QT)
if(NOT TESTIROVANIE_WINDOWS_QT OR NOT EXISTS "${TESTIROVANIE_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake")
    message(FATAL_ERROR "TESTIROVANIE_WINDOWS_QT must name a Qt built for Windows (scripts/windows builds one): "
                        "\"${TESTIROVANIE_WINDOWS_QT}\" has no lib/cmake/Qt6/qt.toolchain.cmake")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
include(${TESTIROVANIE_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
