# Cross-build for Debian's armhf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(RUVEX_CROSS_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
# Its programs, the tests and the one that takes glibc's lower-case mapping, run under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
# GCC notes that it passes some arguments otherwise than GCC 6 did: nothing of ours to mend.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
