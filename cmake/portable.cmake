# The portable Linux programs, built against the static Qt for them: the one
# scripts/portable builds, named by TESTIROVANIE_PORTABLE_QT (the folder Qt was
# installed into), against the sysroot TESTIROVANIE_PORTABLE_SYSROOT.
include(${CMAKE_CURRENT_LIST_DIR}/static-qt.cmake)
use_static_qt(TESTIROVANIE_PORTABLE_QT ${CMAKE_CURRENT_LIST_DIR}/linux-portable.cmake portable)
