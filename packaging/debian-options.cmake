# Read by cpack once per generator. The Debian generator must see the installed
# ELF files unstripped: it splits each one into a stripped file for the package
# and /usr/lib/debug/.build-id/NN/REST.debug for testirovanie-dbgsym, linked by
# build ID and GNU debug link, as Debian's own dbgsym packages are. Stripped
# beforehand, they would leave nothing to split and the crash reports unreadable.
# Other generators keep CPACK_STRIP_FILES as set.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_STRIP_FILES OFF)
endif()
