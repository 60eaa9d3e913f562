# Cross-build for Debian's i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(RUVEX_CROSS_TRIPLET i686-linux-gnu)
set(RUVEX_CROSS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
# Its programs run on an x86-64 kernel that runs 32-bit ones: no emulator.
