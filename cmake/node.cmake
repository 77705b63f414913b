# The Node command beside the module: node dbpix.mjs pic out in the build
# folder, and the npm package of it, dbpix-VERSION.tgz, which installs a
# dbpix command. Nothing is published.
set(npmversion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
set(web ${PROJECT_SOURCE_DIR}/web)
set(npmdir ${PROJECT_BINARY_DIR}/npm)
file(CONFIGURE OUTPUT ${npmdir}/package.json CONTENT [[{
  "name": "dbpix",
  "version": "@npmversion@",
  "description": "@PROJECT_DESCRIPTION@: the console tool in WebAssembly, for Node",
  "license": "MIT",
  "type": "module",
  "bin": { "dbpix": "dbpix.mjs" },
  "files": ["dbpix.mjs", "host.mjs", "dbpix.wasm"],
  "engines": { "node": ">=18" }
}
]] @ONLY)
set(js)
foreach(f dbpix.mjs host.mjs memfs.mjs)
	add_custom_command(OUTPUT ${f} COMMAND ${CMAKE_COMMAND} -E copy ${web}/${f} ${f}
		DEPENDS ${web}/${f} VERBATIM)
	list(APPEND js ${PROJECT_BINARY_DIR}/${f})
endforeach()
# npm keeps its cache and logs in the build folder, and asks no registry.
set(npm ${CMAKE_COMMAND} -E env npm_config_cache=${PROJECT_BINARY_DIR}/npm-cache
	npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false npm)
set(tgz dbpix-${npmversion}.tgz)
add_custom_command(OUTPUT ${tgz}
	COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/dbpix.mjs ${PROJECT_BINARY_DIR}/host.mjs
		$<TARGET_FILE:dbpix> ${PROJECT_SOURCE_DIR}/LICENSE ${npmdir}
	COMMAND ${npm} pack --silent --offline --pack-destination ${PROJECT_BINARY_DIR} ${npmdir}
	DEPENDS ${js} dbpix ${npmdir}/package.json ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)
add_custom_target(node ALL DEPENDS ${js} ${tgz})
