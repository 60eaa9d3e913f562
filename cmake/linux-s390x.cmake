# Cross-build for Debian's s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(RUVEX_CROSS_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
# Its programs, the tests and the one that takes glibc's lower-case mapping, run under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
