# The game for any Linux on x86-64 (scripts/linux): see linux-gnu.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
