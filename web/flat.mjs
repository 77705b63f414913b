// Puts a Node command and the modules it imports side by side in one folder,
// as the npm package holds them: node flat.mjs OUT ENTRY NAME... copies
// ENTRY (from web/) and every module it imports, each import made
// './x.mjs', and stops when the files it would write are not the NAMEs
// (those under module/, which the build copies as they are, left out).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [out, entry, ...names] = process.argv.slice(2);
const dir = path.dirname(fileURLToPath(import.meta.url));
const files = new Map(); // name in out -> its text
const from = /^import .* from '(\.\.?\/[^']+\.mjs)';$/gm;

// Adds file (a path from web/) and what it imports.
function add(file) {
	const name = path.basename(file);
	if (files.has(name))
		return;
	const text = fs.readFileSync(path.join(dir, file), 'utf8');
	files.set(name, { file, text: text.replace(from, (line, p) => line.replace(p, `./${path.basename(p)}`)) });
	for (const m of text.matchAll(from))
		add(path.normalize(path.join(path.dirname(file), m[1])));
}

add(entry);
const written = [...files].filter(([, f]) => !f.file.startsWith('module/'));
const got = written.map(([n]) => n).sort(), want = [...names].sort();
if (got.join() !== want.join()) {
	console.error(`flat.mjs: ${entry} needs ${got.join(' ')}, and the build names ${want.join(' ')}`);
	process.exit(1);
}
fs.mkdirSync(out, { recursive: true });
for (const [name, f] of written)
	fs.writeFileSync(path.join(out, name), f.text, { mode: f.file === entry ? 0o755 : 0o644 });
