// Makes the page one file: node pack.mjs MODULE.wasm OUT.html puts the
// style sheet, the ES modules from view/ui.mjs down and the WebAssembly module
// (in base64) into page.html, so that it needs nothing beside it.
//
// Each module becomes a block of its own, run once before the modules that
// import it, that leaves its exports in an object named for it. A block and
// not a function: Firefox skims a function's body when the script is
// compiled and parses it again when it is called, which cost the page's
// start 5 ms. The modules keep to what this reads:
// `import { a, b as c } from './x.mjs';` lines (or '../part/x.mjs', a
// module of another folder) and `export` before a
// function, class, const or let.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [wasmfile, out] = process.argv.slice(2);
const dir = path.dirname(fileURLToPath(import.meta.url));
const read = (f) => fs.readFileSync(path.join(dir, f), 'utf8');
const fail = (why) => {
	console.error(`pack.mjs: ${why}`);
	process.exit(1);
};

const done = new Map(); // file, from web/ -> the name its exports go by
const parts = [];

// Adds file and what it imports, those first; returns its exports' name.
function add(file) {
	if (done.has(file))
		return done.get(file);
	const name = `mod_${file.replace(/\W/g, '_')}`;
	done.set(file, name);
	let src = read(file);
	const head = [];
	src = src.replace(/^import\s*\{([^}]*)\}\s*from\s*'((?:\.|\.\.\/[\w-]+)\/[\w.-]+)';\n/gm, (_, names, dep) => {
		const from = add(path.posix.join(path.posix.dirname(file), dep));
		const list = names.split(',').map((n) => n.trim()).filter(Boolean)
			.map((n) => n.replace(/^(\w+)\s+as\s+(\w+)$/, '$1: $2'));
		head.push(`const { ${list.join(', ')} } = ${from};`);
		return '';
	});
	const names = [];
	src = src.replace(/^export\s+((?:async\s+)?(?:function\*?|class|const|let)\s+([A-Za-z_$][\w$]*))/gm, (_, decl, n) => {
		names.push(n);
		return decl;
	});
	if (/^\s*(import|export)\b/m.test(src))
		fail(`${file}: an import or export this does not read`);
	parts.push(`let ${name};\n{\n${head.join('\n')}\n${src}\n${name} = { ${names.join(', ')} };\n}`);
	return name;
}

add('view/ui.mjs');
const wasm = fs.readFileSync(wasmfile).toString('base64');
let js = parts.join('\n\n');
if (!js.includes("'@DBPIX_WASM@'"))
	fail('module/core.mjs holds no place for the module');
js = js.replace("'@DBPIX_WASM@'", () => `'${wasm}'`);
if (/<\/script|<!--/i.test(js))
	fail('the script holds what would end it inside the page');
let html = read('page.html');
const put = (what, by) => {
	if (!html.includes(what))
		fail(`page.html holds no ${what}`);
	html = html.replace(what, () => by);
};
put('<link rel="stylesheet" href="page.css">', `<style>\n${read('page.css')}</style>`);
put('<script type="module" src="view/ui.mjs"></script>', `<script type="module">\n${js}\n</script>`);
fs.writeFileSync(out, html);
