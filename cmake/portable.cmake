# The portable Linux programs, built against the static Qt for them: the one
# scripts/portable builds, named by TESTIROVANIE_PORTABLE_QT (the folder Qt was
# installed into), against the sysroot TESTIROVANIE_PORTABLE_SYSROOT.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTIROVANIE_PORTABLE_QT)
if(NOT TESTIROVANIE_PORTABLE_QT OR NOT EXISTS "${TESTIROVANIE_PORTABLE_QT}/lib/cmake/Qt6/qt.toolchain.cmake")
    message(FATAL_ERROR "TESTIROVANIE_PORTABLE_QT must name a static Qt for the portable build (scripts/portable builds one): "
                        "\"${TESTIROVANIE_PORTABLE_QT}\" has no lib/cmake/Qt6/qt.toolchain.cmake")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/linux-portable.cmake)
include(${TESTIROVANIE_PORTABLE_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
