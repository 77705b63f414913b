# Run by cpack for package_source: the tree git has at HEAD, with the commit's
# time on every file, packed by git itself and compressed with no name or
# date in the gzip header, so that one commit always gives the same bytes.
set(src ${CPACK_DBPIX_SOURCE_DIR})
set(out ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
execute_process(COMMAND git -C ${src} rev-parse --show-prefix
	RESULT_VARIABLE st OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT st EQUAL 0 OR NOT prefix STREQUAL "")
	message(FATAL_ERROR "package_source packs what git tracks, and ${src} "
		"is not the top of a git checkout")
endif()
execute_process(COMMAND git -C ${src} status --porcelain --untracked-files=no
	OUTPUT_VARIABLE changed)
if(changed)
	message(WARNING "changes not committed are not in the tarball:\n${changed}")
endif()
execute_process(
	COMMAND git -C ${src} -c core.autocrlf=false -c tar.umask=022 archive --format=tar
		--prefix=${CPACK_PACKAGE_FILE_NAME}/ HEAD
	COMMAND gzip -9 -n
	OUTPUT_FILE ${out} RESULTS_VARIABLE st)
if(NOT st STREQUAL "0;0")
	message(FATAL_ERROR "git archive | gzip failed: ${st}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${out})
