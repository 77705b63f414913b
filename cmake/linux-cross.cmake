# Cross-builds dbpix and its tests for Linux on another CPU, DBPIX_ARCH: s390x
# (big-endian) or i686 (32-bit x86), with Debian's g++-ARCH-linux-gnu; the
# tests run them under qemu-user.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DBPIX_ARCH)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DBPIX_ARCH})
set(root /usr/${DBPIX_ARCH}-linux-gnu)
set(CMAKE_C_COMPILER ${DBPIX_ARCH}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${DBPIX_ARCH}-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH ${root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
string(REPLACE i686 i386 qemu qemu-${DBPIX_ARCH})
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L ${root})
