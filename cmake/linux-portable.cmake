# The portable Linux build: x86-64 Linux against a Debian 11 root as the
# sysroot (scripts/portable makes it), so that the programs need nothing newer
# than its glibc 2.31. The compiler is that root's own g++ 10, whose static
# libstdc++ and libgcc were built against that glibc (Debian 12's g++ 12 links
# in symbols of glibc 2.32 to 2.36); the binutils are the host's, which run here.
# TESTIROVANIE_PORTABLE_SYSROOT names the root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTIROVANIE_PORTABLE_SYSROOT)
if(NOT TESTIROVANIE_PORTABLE_SYSROOT OR NOT EXISTS "${TESTIROVANIE_PORTABLE_SYSROOT}/usr/bin/x86_64-linux-gnu-g++-10")
    message(FATAL_ERROR "TESTIROVANIE_PORTABLE_SYSROOT must name a Debian 11 root with g++-10 (scripts/portable makes one): "
                        "\"${TESTIROVANIE_PORTABLE_SYSROOT}\"")
endif()
set(CMAKE_SYSROOT ${TESTIROVANIE_PORTABLE_SYSROOT})
set(CMAKE_C_COMPILER ${TESTIROVANIE_PORTABLE_SYSROOT}/usr/bin/x86_64-linux-gnu-gcc-10)
set(CMAKE_CXX_COMPILER ${TESTIROVANIE_PORTABLE_SYSROOT}/usr/bin/x86_64-linux-gnu-g++-10)
foreach(tool AR RANLIB NM OBJCOPY OBJDUMP STRIP READELF ADDR2LINE)
    string(TOLOWER ${tool} name)
    set(CMAKE_${tool} /usr/bin/${name} CACHE FILEPATH "")
endforeach()
set(CMAKE_LINKER /usr/bin/ld CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH ${TESTIROVANIE_PORTABLE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TESTIROVANIE_PORTABLE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${TESTIROVANIE_PORTABLE_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${TESTIROVANIE_PORTABLE_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
