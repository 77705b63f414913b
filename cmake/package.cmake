# What a user installs: a Debian package on Linux, a zip for Windows and one
# for DOS. Two builds of one commit give the same bytes: every date is the
# commit's, and no path of the build folder reaches a binary.

# The commit's time, for every date in the packages: git writes it into
# pkg/epoch when it makes the source tarball, and a checkout asks git.
file(STRINGS ${PROJECT_SOURCE_DIR}/pkg/epoch stamp LIMIT_COUNT 1)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
	set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(stamp MATCHES "^[0-9]+$")
	set(epoch ${stamp})
else()
	execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
		OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
	if(NOT epoch)
		set(epoch 0)
	endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-epoch.cmake.in
	${PROJECT_BINARY_DIR}/cpack-epoch.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-epoch.cmake)

set(CPACK_PACKAGE_NAME dbpix)
set(CPACK_PACKAGE_VENDOR "The dbpix developers")
set(CPACK_PACKAGE_CONTACT "The dbpix developers <maintainers@dbpix.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT DOS) # a .COM image has nothing to strip
	set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# text NAME FILE: FILE with CR LF line breaks, as NAME in the build folder,
# for the zips: the text convention of Windows and DOS.
function(text name file)
	file(READ ${file} s)
	string(REPLACE "\n" "\r\n" s "${s}")
	file(WRITE ${PROJECT_BINARY_DIR}/${name} "${s}")
endfunction()

if(WASM)
	# The module's package is npm's (web/CMakeLists.txt); the page goes into
	# the others.
elseif(DOS OR WIN32)
	if(DOS)
		set(readme README.TXT)
		set(about pkg/README.dos)
		set(licence LICENSE.TXT)
		set(html DBPIX.HTM) # a name DOS can hold, as the others in the zip
		set(gimp BMP8.SCM)
		set(CPACK_SYSTEM_NAME dos)
	else()
		set(readme README.txt)
		set(about pkg/README.win)
		set(licence LICENSE.txt)
		set(html dbpix.html)
		set(gimp bmp8.scm)
		set(CPACK_SYSTEM_NAME win64)
	endif()
	# The README of the zip is for a user of that system alone, plain ASCII.
	text(${readme} ${PROJECT_SOURCE_DIR}/${about})
	text(${licence} ${PROJECT_SOURCE_DIR}/LICENSE)
	text(${gimp} ${PROJECT_SOURCE_DIR}/examples/bmp8.scm)
	install(TARGETS dbpix DESTINATION .)
	install(FILES ${PROJECT_BINARY_DIR}/${readme} ${PROJECT_BINARY_DIR}/${licence}
		${PROJECT_BINARY_DIR}/${gimp} DESTINATION .)
	if(DBPIX_PAGE)
		install(FILES ${page} DESTINATION . RENAME ${html})
	endif()
	set(CPACK_GENERATOR ZIP)
else()
	install(TARGETS dbpix)
	# Debian wants the man page and the changelog compressed, and names no
	# date or file inside the gzip header.
	set(doc ${CMAKE_INSTALL_DATADIR}/doc/dbpix)
	foreach(f dbpix.1 pkg/changelog)
		get_filename_component(n ${f} NAME)
		add_custom_command(OUTPUT ${n}.gz
			COMMAND sh -c [[gzip -9 -n -c "$1" >"$2"]] _ ${PROJECT_SOURCE_DIR}/${f} ${n}.gz
			DEPENDS ${PROJECT_SOURCE_DIR}/${f} VERBATIM)
	endforeach()
	add_custom_target(docs ALL DEPENDS dbpix.1.gz changelog.gz)
	# cmake --install takes them too: whatever builds the tool makes them.
	add_dependencies(dbpix docs)
	install(FILES ${PROJECT_BINARY_DIR}/dbpix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
	file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit)
	string(REGEX REPLACE "^MIT License\n\n" "" mit "${mit}")
	string(REGEX REPLACE "\n\n" "\n.\n" mit "${mit}")
	string(REGEX REPLACE "\n([^\n])" "\n \\1" mit "${mit}")
	file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dbpix

Files: *
Copyright: 2026 The dbpix developers
License: Expat

License: Expat
 ${mit}")
	install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
		DESTINATION ${doc})
	# GIMP's recipe for a picture dbpix reads (README, Making the picture).
	install(FILES ${PROJECT_SOURCE_DIR}/examples/bmp8.scm DESTINATION ${CMAKE_INSTALL_DATADIR}/dbpix)
	if(DBPIX_PAGE)
		install(FILES ${page} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbpix)
	endif()
	set(CPACK_GENERATOR DEB)
	set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
	if(CMAKE_CROSSCOMPILING)
		# dpkg-shlibdeps knows this machine's own libraries alone: the
		# package needs the C library of the newest symbol version the
		# tool takes from it, read from the tool when cpack runs.
		string(REPLACE i686 i386 CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DBPIX_ARCH})
		set(CPACK_DBPIX_OBJDUMP ${CMAKE_OBJDUMP})
		set(CPACK_DBPIX_TOOL ${PROJECT_BINARY_DIR}/dbpix)
	else()
		set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
	endif()
	set(CPACK_DEBIAN_PACKAGE_SECTION devel)
	set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
	set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "8-bit BMP picture to assembler DB listing")
	set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "dbpix reads an 8-bit BMP picture and writes assembler source: ten labelled
rows, TEXT9 down to TEXT0, of DB directives whose operands are binary
literals, one digit per pixel, with CR LF line breaks. The listing can be
included in programs for the Z80, the 6502 or the x86.")
endif()
set(CPACK_PACKAGE_FILE_NAME dbpix-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})

# package_source: the files git tracks at HEAD, and nothing of the build
# folders, as dbpix-VERSION.tar.gz; cmake/source.cmake makes it.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING OFF)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/source.cmake)
set(CPACK_SOURCE_PACKAGE_FILE_NAME dbpix-${PROJECT_VERSION})
set(CPACK_DBPIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
