# Cross-build for Debian's arm64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RUVEX_CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
# Its programs, the tests and the one that takes glibc's lower-case mapping, run under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
