# The Linux program for another machine, with Debian's cross compilers for RUVEX_CROSS_TRIPLET and
# the libraries of that machine installed beside this one's (multiarch): crossbuild-essential-ARCH,
# libgtk-3-dev:ARCH. tests/cross/make-root makes a Debian root that has them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${RUVEX_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RUVEX_CROSS_TRIPLET}-g++)
# pkg-config finds that machine's GTK, not this one's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${RUVEX_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
