# The game for any Linux on 64-bit ARM (scripts/linux): see linux-gnu.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
