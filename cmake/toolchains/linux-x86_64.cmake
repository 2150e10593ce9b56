# Builds for any 64-bit Linux with this machine's clang against an older Debian's root
# (CMAKE_SYSROOT, made by scripts/deps linux): its C library sets the oldest glibc the game runs
# on, and its GCC's C++ library and runtime are linked in statically.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-gnu)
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
    "${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
