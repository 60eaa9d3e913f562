# The Linux program for another machine, with Debian's cross compilers for RUVEX_CROSS_TRIPLET and
# the libraries of that machine installed beside this one's (multiarch): crossbuild-essential-ARCH,
# libgtk-3-dev:ARCH. tests/cross/make-root makes a Debian root that has them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${RUVEX_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RUVEX_CROSS_TRIPLET}-g++)
# pkg-config finds that machine's GTK, not this one's, in its multiarch folder (for i386 it is
# named otherwise than the compilers).
if(NOT RUVEX_CROSS_MULTIARCH)
  set(RUVEX_CROSS_MULTIARCH ${RUVEX_CROSS_TRIPLET})
endif()
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${RUVEX_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
