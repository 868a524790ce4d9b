# Cross build for 64-bit Windows with Debian's mingw-w64 compiler (POSIX
# threads variant); the test programs run under Wine. OpenSSL, zlib and libzint
# come from the folders that tools/openssl-windows.sh, tools/zlib-windows.sh
# and tools/zint-windows.sh build, given as DW_WINDOWS_OPENSSL,
# DW_WINDOWS_ZLIB and DW_WINDOWS_ZINT; they are searched before the
# compiler's own root, so their static libraries are the ones linked.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# One static program with no DLLs beside it but the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH)
foreach(_dw_root IN ITEMS DW_WINDOWS_OPENSSL DW_WINDOWS_ZLIB DW_WINDOWS_ZINT)
  if(${_dw_root})
    list(APPEND CMAKE_FIND_ROOT_PATH "${${_dw_root}}")
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(ZLIB_USE_STATIC_LIBS TRUE)

# Debian installs Wine's 64-bit runner in Wine's own folder, off the PATH.
find_program(DW_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(DW_WINE64 NAMES wine64)
if(DW_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${DW_WINE64}")
endif()
