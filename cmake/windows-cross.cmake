# The Windows x64 build, cross-compiled with mingw-w64 against a static Qt for
# Windows: the one scripts/windows builds, or any other, named by
# TESTIROVANIE_WINDOWS_QT (the folder Qt was installed into).
include(${CMAKE_CURRENT_LIST_DIR}/static-qt.cmake)
use_static_qt(TESTIROVANIE_WINDOWS_QT ${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake windows)
