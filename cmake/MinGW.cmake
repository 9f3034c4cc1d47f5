# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads).
# VEXA_MINGW_ROOT: the folder holding prefix/ (SQLite, zlib, libxlsxwriter, GoogleTest, ICU)
# and qt/ (Qt for Windows) of the toolchain that script/windows-toolchain builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Try-compiles see the same toolchain folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXA_MINGW_ROOT)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VEXA_MINGW_ROOT}/prefix ${VEXA_MINGW_ROOT}/qt)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
