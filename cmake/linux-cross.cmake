# Cross-builds dbpix and its tests for Linux on another CPU, DBPIX_ARCH, the
# Debian name: s390x (big-endian), i686 (32-bit x86), arm64 (64-bit ARM) or
# armhf (32-bit ARM with hardware floating point), with Debian's cross g++;
# the tests run them under qemu-user.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DBPIX_ARCH)
set(CMAKE_SYSTEM_NAME Linux)
if(DBPIX_ARCH STREQUAL arm64)
	set(triplet aarch64-linux-gnu)
	set(qemu qemu-aarch64)
	set(CMAKE_SYSTEM_PROCESSOR aarch64)
elseif(DBPIX_ARCH STREQUAL armhf)
	set(triplet arm-linux-gnueabihf)
	set(qemu qemu-arm)
	set(CMAKE_SYSTEM_PROCESSOR arm)
	# ARM code for an ARMv6 with VFP, the Raspberry Pi 1 and Zero; Debian's
	# compiler would make Thumb-2 code for an ARMv7.
	set(CMAKE_C_FLAGS_INIT "-marm -march=armv6 -mfpu=vfp")
	set(CMAKE_CXX_FLAGS_INIT "-marm -march=armv6 -mfpu=vfp")
else()
	set(triplet ${DBPIX_ARCH}-linux-gnu)
	string(REPLACE i686 i386 qemu qemu-${DBPIX_ARCH})
	set(CMAKE_SYSTEM_PROCESSOR ${DBPIX_ARCH})
endif()
set(root /usr/${triplet})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH ${root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L ${root})
