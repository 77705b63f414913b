# The page, dbpix.html, for the packages of a build for another host: a build
# of its own in wasm/ with the wasm toolchain and the wasm preset's build
# type, so that the page is the same, byte for byte, as the wasm preset's.
include(ExternalProject)
set(pagedir ${PROJECT_BINARY_DIR}/wasm)
set(page ${pagedir}/dbpix.html)
ExternalProject_Add(wasmpage
	SOURCE_DIR ${PROJECT_SOURCE_DIR}
	BINARY_DIR ${pagedir}
	CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
		-DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	BUILD_COMMAND ${CMAKE_COMMAND} --build ${pagedir} --target page
	BUILD_ALWAYS ON
	BUILD_BYPRODUCTS ${page}
	INSTALL_COMMAND "")
