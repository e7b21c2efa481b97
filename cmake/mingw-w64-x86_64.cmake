# Cross-builds zarn.exe for 64-bit Windows with MinGW-w64 (on Debian the
# package g++-mingw-w64-x86-64):
#   cmake -S . -B build-mingw -DBUILD_TESTING=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARN_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZARN_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${ZARN_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's tree, tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZARN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and GCC runtimes linked in: zarn.exe needs only the DLLs that
# every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets CMake run the cross-built programs here when Wine is installed.
find_program(ZARN_WINE wine)
if(ZARN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARN_WINE})
endif()
