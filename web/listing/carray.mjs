// A C array of hex bytes read back as a picture, in the layout the drawing
// tools for small displays write: the rows one after another, each a whole
// number of bytes, the first pixel of each byte in its top bit, 1 for ink;
// its width given, or read from a comment such as // 'name', 16x10px.
// Or, in a file that opens as writecarray's vertical one does, a byte a
// column of eight rows, the top row in the low bit.

// The layouts of a C file: what the page offers, and the note that opens
// a file of each, saying how its bytes hold the pixels, which readcarray
// reads back.
export const clayouts = [
	{ key: 'rows', label: 'by rows (Horizontal - 1 bit per pixel)',
		note: '// Horizontal - 1 bit per pixel: the rows top first, each a whole number of bytes, the first pixel in the top bit' },
	{ key: 'columns', label: 'in columns (Vertical - 1 bit per pixel)',
		note: '// Vertical - 1 bit per pixel: a byte a column of eight rows, the top row in the low bit' },
];
const notes = Object.fromEntries(clayouts.map((l) => [l.key, l.note]));

const array = /([A-Za-z_]\w*)\s*\[[^\]]*\]\s*(?:PROGMEM\s*)?=\s*\{([^}]*)\}/g;

// Whether text holds a C array of bytes.
export function iscarray(text) {
	return new RegExp(array.source).test(text) && /0x[0-9a-f]/i.test(text);
}

// The pictures of the C arrays in text, each { name, width, rows }, rows
// top first as strings of '0' and '1'; width the width of each, or 0 to read
// it from the comment before the array. Throws an Error saying what is
// wrong.
export function readcarray(text, width = 0, layout = text.startsWith(notes.columns) ? 'columns' : 'rows') {
	const pics = [];
	let last = 0;
	for (const m of text.matchAll(array)) {
		const [, name, body] = m;
		const before = text.slice(last, m.index);
		last = m.index + m[0].length;
		// A table of pointers, or one a comment names (// NAME: ...), as a
		// font's tables are: no picture.
		const decl = before.slice(Math.max(before.lastIndexOf(';'), before.lastIndexOf('}')) + 1);
		if (/\*[^/]*$/.test(decl) || decl.includes(`// ${name}:`))
			continue;
		const bytes = body.replace(/\/\*[\s\S]*?\*\/|\/\/.*$/gm, '').split(',').map((s) => s.trim()).filter(Boolean);
		const bad = bytes.find((s) => !/^(0x[0-9a-f]{1,2}|\d{1,3})$/i.test(s) || Number(s) > 255);
		if (bad)
			throw new Error(`${name}: "${bad.slice(0, 20)}" is not a byte`);
		const said = /(\d+)\s*[x×]\s*(\d+)/.exec(before.slice(before.lastIndexOf(';') + 1));
		const w = width || (said ? Number(said[1]) : 0);
		if (!w)
			throw new Error(`${name}: no width in a comment before it; give its width`);
		if (layout === 'columns') {
			const h = said ? Number(said[2]) : 10, pages = Math.ceil(h / 8);
			if (bytes.length !== w * pages)
				throw new Error(`${name}: ${bytes.length} bytes, where ${w} columns of ${h} rows take ${w * pages}`);
			const v = bytes.map(Number);
			const rows = Array.from({ length: h }, (_, y) => Array.from({ length: w }, (_, x) => (v[(y >> 3) * w + x] >> (y & 7)) & 1).join(''));
			pics.push({ name, width: w, rows });
			continue;
		}
		const stride = Math.ceil(w / 8);
		if (bytes.length === 0 || bytes.length % stride)
			throw new Error(`${name}: ${bytes.length} bytes are no whole rows of ${stride} bytes for ${w} pixels`);
		const rows = [];
		for (let k = 0; k < bytes.length; k += stride)
			rows.push(bytes.slice(k, k + stride).map((s) => Number(s).toString(2).padStart(8, '0')).join('').slice(0, w));
		pics.push({ name, width: w, rows });
	}
	if (pics.length === 0)
		throw new Error('no C array of bytes in it');
	return pics;
}

// The bytes of a picture of rows (top first, strings of '0' and '1', width
// columns each) in layout 'rows' (a row after another, each a whole number
// of bytes, the first pixel in the top bit) or 'columns' (a byte a column
// of eight rows, the top row in the low bit, the columns of the first eight
// rows left to right, then of the next eight, the last filled with blank
// rows).
export function carraybytes(rows, width, layout = 'rows') {
	const out = [];
	if (layout === 'columns') {
		for (let y = 0; y < rows.length; y += 8)
			for (let x = 0; x < width; x++) {
				let v = 0;
				for (let k = 0; k < 8 && y + k < rows.length; k++)
					v |= (rows[y + k][x] === '1' ? 1 : 0) << k;
				out.push(v);
			}
	} else {
		for (const r of rows)
			for (let x = 0; x < width; x += 8)
				out.push(parseInt(r.slice(x, x + 8).padEnd(8, '0'), 2));
	}
	return out;
}

// The bytes as the lines of a C array's body, sixteen a line.
function body(bytes) {
	const hex = bytes.map((v) => `0x${v.toString(16).padStart(2, '0')}`);
	const lines = [];
	for (let k = 0; k < hex.length; k += 16)
		lines.push(`\t${hex.slice(k, k + 16).join(', ')}`);
	return lines.join(',\n');
}


// A C file of the pictures pics, each { name, width, rows } (rows top first,
// '0' and '1'), a const unsigned char array each, with its name and size in
// a comment before it, in layout as for carraybytes; then the table of them
// all, allArray, and extra, more C after it.
export function writecarray(pics, layout = 'rows', extra = '') {
	let total = 0;
	const arrays = pics.map((p) => {
		const bytes = carraybytes(p.rows, p.width, layout);
		total += bytes.length;
		return `// '${p.name}', ${p.width}x${p.rows.length}px\nconst unsigned char ${p.name} [] PROGMEM = {\n${body(bytes)}\n};\n`;
	});
	const all = `\n// Array of all bitmaps for convenience. (Total bytes used to store images in PROGMEM = ${total})\n`
		+ `const int allArray_LEN = ${pics.length};\n`
		+ `const unsigned char* allArray[${pics.length}] = {\n${pics.map((p) => `\t${p.name}`).join(',\n')}\n};\n`;
	return `${notes[layout]}\n${arrays.join('')}${all}${extra}`;
}

// The C of a font's tables under prefix, after its glyphs' arrays: glyphs in
// code order, each { code, name, width }; a code between the first and the
// last that has none is 0 (a null pointer) and width 0. widths, whether to
// write the widths; first and last, the codes the tables run from and to
// (those of the first and the last glyph unless given).
export function cfonttables(prefix, glyphs, widths, first = glyphs[0].code, last = glyphs[glyphs.length - 1].code) {
	const by = new Map(glyphs.map((g) => [g.code, g]));
	const codes = Array.from({ length: last - first + 1 }, (_, k) => first + k);
	let out = `\n// ${prefix}_table: the glyph of each code from ${prefix}_FIRST to ${prefix}_LAST, 0 where there is none\n`
		+ `#define ${prefix}_FIRST ${first}\n#define ${prefix}_LAST ${last}\n`
		+ `const unsigned char* const ${prefix}_table[${codes.length}] = {\n${codes.map((c) => `\t${by.get(c)?.name ?? 0}`).join(',\n')}\n};\n`;
	if (widths)
		out += `// ${prefix}_widths: the columns of the glyph of each code, 0 where there is none\n`
			+ `const unsigned char ${prefix}_widths [${codes.length}] PROGMEM = {\n${body(codes.map((c) => by.get(c)?.width ?? 0))}\n};\n`;
	return out;
}
