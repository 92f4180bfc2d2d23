# Cross build for 64-bit Windows with MinGW-w64 on Debian
# (package g++-mingw-w64-x86-64). The *-posix compilers are used: the default
# win32 thread model has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs link the GCC runtime statically: a build that needs the MinGW DLLs
# beside it exits without a message when they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets a test program built here run under Wine.
find_program(VORNFE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VORNFE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNFE_WINE})
endif()
