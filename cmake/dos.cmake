# Builds DBPIX.COM for MS-DOS with Debian's own g++: 386 code that runs in real
# mode, freestanding, linked by src/host/dos.ld into a .COM image. The headers
# come from libc6-dev-i386; no library is linked. The tests run it in DOSBox.
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Later opcodes (CMOV and the like) hang a 386, and DOSBox with it.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti \
-fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -no-pie -Wl,--build-id=none")
