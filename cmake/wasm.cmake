# Builds dbpix.wasm, the WebAssembly module of the run and the writer over
# src/host/wasm.cpp, with Debian's clang and wasm-ld (lld): no Emscripten,
# no WASI, no C library. The C++ headers the shared code includes are GCC's,
# which need nothing of a system under -D_GLIBCXX_OS_DEFINES (that skips the
# one that would include glibc's). The tests run the module under Node.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -print-multiarch OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES /usr/include/c++/${gcc} /usr/include/${arch}/c++/${gcc})
if(NOT EXISTS /usr/include/c++/${gcc}/cstddef)
	message(FATAL_ERROR "the wasm build takes the C++ headers of g++, and finds none")
endif()
# Copies and fills the compiler makes of its own are the memory.copy and
# memory.fill instructions, which every engine of 2021 on has.
set(CMAKE_CXX_FLAGS_INIT "-mbulk-memory -fno-exceptions -fno-rtti -D_GLIBCXX_OS_DEFINES")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -Wl,--no-entry -Wl,--strip-all")
set(CMAKE_CROSSCOMPILING_EMULATOR node)
