# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and <mutex> need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_updraft_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_updraft_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_updraft_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_updraft_triplet}-windres)
# Programs run here come from this machine; libraries and headers only from the target's trees:
# mingw-w64's own and those on CMAKE_PREFIX_PATH (the libraries scripts/deps builds).
set(CMAKE_FIND_ROOT_PATH /usr/${_updraft_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
