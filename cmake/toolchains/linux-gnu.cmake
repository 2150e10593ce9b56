# Builds for any 64-bit Linux of processor CMAKE_SYSTEM_PROCESSOR (set by the file that includes
# this one: linux-x86_64.cmake, linux-aarch64.cmake) with this machine's clang against an older
# Debian's root of that architecture (CMAKE_SYSROOT, made by scripts/deps): its C library sets the
# oldest glibc the game runs on, and its GCC's C++ library and runtime are linked in statically.
# clang links with the target's GNU ld, aarch64-linux-gnu-ld for 64-bit ARM.
set(_updraft_triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${_updraft_triplet})
set(CMAKE_CXX_COMPILER_TARGET ${_updraft_triplet})
if(NOT CMAKE_SYSROOT)
    message(FATAL_ERROR "CMAKE_SYSROOT must name the root to build against (scripts/deps linux)")
endif()
# Programs run here come from this machine; libraries, headers and pkg-config files only from the
# root and from CMAKE_PREFIX_PATH (the libraries scripts/deps builds).
set(CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${CMAKE_SYSROOT}/usr/lib/${_updraft_triplet}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
