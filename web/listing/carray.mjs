// A C array of bytes read back as a picture, in the layout the drawing
// tools for small displays write: the rows one after another, each a whole
// number of bytes, the first pixel of each byte in its top bit, 1 for ink;
// its width given, or read from a comment such as // 'name', 16x10px or a
// #define of a NAME_WIDTH. Or, in a file that opens as writecarray's
// vertical one does, a byte a column of eight rows, the top row in the low
// bit. The text is read by one scan into tokens, so that any text, however
// long and whatever it holds, costs time in proportion to its length.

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

// The kinds of token, beside a character of punctuation standing for
// itself by its code.
const ID = 1, NUM = 2, COMMENT = 3, DEFINE = 4, STR = 5, OTHER = 6;

// The tokens of C source text, in three arrays so that a long text makes no
// object a token: type (a kind above, or the code of a punctuation
// character), and from and to, where its text is (a comment's without its
// slashes and stars); count of them. Strings and character constants are
// skipped whole.
function tokens(text) {
	const n = text.length;
	let cap = 256, count = 0;
	let type = new Uint8Array(cap), from = new Int32Array(cap), to = new Int32Array(cap);
	const push = (t, a, b) => {
		if (count === cap) {
			cap *= 2;
			const grow = (old, Kind) => {
				const x = new Kind(cap);
				x.set(old);
				return x;
			};
			type = grow(type, Uint8Array);
			from = grow(from, Int32Array);
			to = grow(to, Int32Array);
		}
		type[count] = t;
		from[count] = a;
		to[count++] = b;
	};
	const word = (c) => (c >= 0x30 && c <= 0x39) || ((c | 0x20) >= 0x61 && (c | 0x20) <= 0x7a) || c === 0x5f;
	let k = 0, linestart = true;
	while (k < n) {
		const c = text.charCodeAt(k);
		if (c === 0x0a) {
			linestart = true;
			k++;
			continue;
		}
		if (c === 0x20 || (c >= 0x09 && c <= 0x0d)) {
			k++;
			continue;
		}
		const at = k, next = text.charCodeAt(k + 1);
		if (c === 0x2f && next === 0x2f) { // a // comment, to the end of its line
			k = text.indexOf('\n', k);
			k = k < 0 ? n : k;
			push(COMMENT, at + 2, k);
		} else if (c === 0x2f && next === 0x2a) { // a /* comment */
			k = text.indexOf('*/', k + 2);
			k = k < 0 ? n + 2 : k + 2;
			push(COMMENT, at + 2, Math.min(n, k - 2));
			k = Math.min(n, k);
		} else if (c === 0x23 && linestart) { // # at the start of a line
			k = text.indexOf('\n', k);
			k = k < 0 ? n : k;
			push(DEFINE, at, k);
		} else if (c === 0x22 || c === 0x27) { // "..." or '.'
			for (k++; k < n && text.charCodeAt(k) !== c && text.charCodeAt(k) !== 0x0a; k++)
				if (text.charCodeAt(k) === 0x5c)
					k++;
			if (text.charCodeAt(k) === c) // not the line's end, which ends it unclosed
				k++;
			k = Math.min(n, k);
			push(STR, at, k);
		} else if (word(c)) {
			while (k < n && word(text.charCodeAt(k)))
				k++;
			push(c <= 0x39 ? NUM : ID, at, k);
		} else {
			k++;
			push(c > 0x20 && c < 0x7f ? c : OTHER, at, k);
		}
		linestart = false;
	}
	return { type, from, to, count, text: (i) => text.slice(from[i], to[i]) };
}

// The value of a C integer literal s (hex 0x, binary 0b, octal 0, or
// decimal), or NaN when s is none.
function literal(s) {
	if (/^0[xX][0-9a-fA-F]+$/.test(s))
		return parseInt(s.slice(2), 16);
	if (/^0[bB][01]+$/.test(s))
		return parseInt(s.slice(2), 2);
	if (/^0[0-7]*$/.test(s))
		return parseInt(s, 8);
	if (/^[1-9][0-9]*$/.test(s))
		return Number(s);
	return NaN;
}

// The size a comment gives, as in // 'name', 16x10px: { width, height, name },
// or null; found by hand, each character looked at a bounded number of times.
function sizein(s) {
	const digit = (c) => c >= '0' && c <= '9';
	for (let k = 0; k < s.length; k++) {
		if (s[k] !== 'x' && s[k] !== 'X' && s[k] !== '×')
			continue;
		let a = k;
		while (a > 0 && s[a - 1] === ' ')
			a--;
		let from = a;
		while (from > 0 && digit(s[from - 1]) && a - from < 6)
			from--;
		let b = k + 1;
		while (b < s.length && s[b] === ' ')
			b++;
		let to = b;
		while (to < s.length && digit(s[to]) && to - b < 6)
			to++;
		// Whole numbers each side, the first not 0 (not a hex byte such as 0x12).
		if (from < a && to > b && s[from] !== '0' && !(from > 0 && digit(s[from - 1])) && !digit(s[to] ?? '')) {
			const name = /'([^']{1,200})'/.exec(s.slice(0, from));
			return { width: Number(s.slice(from, a)), height: Number(s.slice(b, to)), name: name ? name[1] : null };
		}
	}
	return null;
}

// What #define lines give as a width or a height: the last NAME_WIDTH and
// NAME_HEIGHT (or WIDTH, HEIGHT) of a number.
function defined(lines) {
	const got = {};
	for (const s of lines) {
		const m = /^#\s*define\s+(\w{0,200}?)(WIDTH|HEIGHT)\s+(\d{1,6})\s*$/i.exec(s.slice(0, 300));
		if (m && (m[1] === '' || m[1].endsWith('_')))
			got[m[2].toLowerCase()] = Number(m[3]);
	}
	return got;
}

const code = (c) => c.charCodeAt(0);
const [OPEN, CLOSE, BRACE, UNBRACE, SEMI, EQ, STAR, COMMA] = ['[', ']', '{', '}', ';', '=', '*', ','].map(code);

// The words of a declaration of bytes: the types of a byte and what may
// stand beside them.
const bytewords = new Set(['char', 'unsigned', 'signed', 'uint8_t', 'int8_t', 'byte', 'u8', 'uint8', 'BYTE', 'UINT8',
	'const', 'static', 'volatile', 'extern', 'constexpr', 'PROGMEM', '__flash', 'ROM']);

// The C arrays defined in the tokens tk, each { name, before, table, other,
// body }: before the tokens from the end of the array before (or the start)
// to the declaration's first, body those between its braces, each [from,
// to); table whether it is an array of pointers, other the type it is of
// when that is no byte (a struct's, a wider number's), or null.
function arrays(tk) {
	const { type, count } = tk;
	const out = [];
	let since = 0;
	for (let k = 1; k < count; k++) {
		if (type[k] !== OPEN || type[k - 1] !== ID)
			continue;
		let j = k + 1;
		while (j < count && type[j] !== CLOSE && type[j] !== OPEN && type[j] !== SEMI && type[j] !== BRACE)
			j++;
		if (type[j] !== CLOSE)
			continue;
		// Any attributes (PROGMEM) between the brackets and the =.
		for (j++; j < count && type[j] === ID; j++);
		if (type[j] !== EQ || type[j + 1] !== BRACE)
			continue;
		let depth = 0, end = j + 1;
		for (; end < count; end++) {
			if (type[end] === BRACE)
				depth++;
			else if (type[end] === UNBRACE && --depth === 0)
				break;
		}
		// A table of pointers: a * in its type, after the declaration before.
		let start = k - 1;
		while (start > since && ![SEMI, UNBRACE, COMMENT, DEFINE].includes(type[start - 1]))
			start--;
		let table = false, other = null;
		for (let i = start; i < k - 1; i++) {
			table ||= type[i] === STAR;
			if (type[i] === ID && !other && !bytewords.has(tk.text(i)))
				other = tk.text(i);
		}
		out.push({ name: tk.text(k - 1), before: [since, start], table, other, body: [j + 2, Math.min(end, count)] });
		k = end;
		since = end + 1;
	}
	return out;
}

// The arrays of the last text scanned, as the page asks whether a text is
// a C array and then reads it.
let last = { text: null };
function scan(text) {
	if (last.text !== text) {
		const tk = tokens(text);
		last = { text, tk, arrays: arrays(tk) };
	}
	return last;
}

// Whether text holds a C array: first a look for the = { every
// array has, so that other text is not scanned into tokens.
export function iscarray(text) {
	if (!/=\s*\{/.test(text) || !text.includes('['))
		return false;
	return scan(text).arrays.length > 0;
}

// The picture of the bytes of name (their texts in s, each a literal of a
// byte), width pixels wide and height rows (0 when none was said), in
// layout 'rows' or 'columns'; size says where the width came from.
function picture(name, s, width, height, size, layout) {
	if (s.length === 0)
		throw new Error(`${name}: no bytes in it`);
	const bytes = s.map(literal);
	if (layout === 'columns') {
		const h = height || 10, pages = Math.ceil(h / 8);
		if (bytes.length !== width * pages)
			throw new Error(`${name}: ${bytes.length} bytes, where ${width} columns of ${h} rows take ${width * pages}`);
		const rows = Array.from({ length: h }, (_, y) => Array.from({ length: width },
			(_, x) => (bytes[(y >> 3) * width + x] >> (y & 7)) & 1).join(''));
		return { name, width, rows };
	}
	const stride = Math.ceil(width / 8);
	const n = bytes.length, whole = Math.floor(n / stride);
	if (height && n !== stride * height) {
		const need = `${name}: ${n} bytes of the ${stride * height} that ${width} × ${height} pixels (${size}) need, ${stride} a row`;
		if (n > stride * height)
			throw new Error(`${need}: ${n - stride * height} more than its rows hold`);
		throw new Error(n % stride
			? `${need}: row ${whole + 1} has ${n % stride} of its ${stride}${whole + 2 === height ? `, and row ${height} is missing` : whole + 2 < height ? `, and rows ${whole + 2} to ${height} are missing` : ''}`
			: `${need}: ${whole + 1 === height ? `row ${height} is` : `rows ${whole + 1} to ${height} are`} missing`);
	}
	if (n % stride)
		throw new Error(`${name}: ${n} bytes are no whole rows of ${stride} bytes for ${width} pixels (${size}): row ${whole + 1} has ${n % stride} of its ${stride}`);
	const rows = [];
	for (let k = 0; k < n; k += stride) {
		let r = '';
		for (let i = k; i < k + stride; i++)
			r += bytes[i].toString(2).padStart(8, '0');
		rows.push(r.slice(0, width));
	}
	return { name, width, rows };
}

// The pictures of the C arrays in text: { pics, notes }, pics each
// { name, width, rows }, rows top first as strings of '0' and '1', notes
// what was skipped, in words. width is the width of each, or 0 to read it
// from the comment or the #define before each array; an array whose body
// holds such comments is a picture for each (as in one array of many
// bitmaps); layout as writecarray's, by the note a file opens with. Throws
// an Error saying what is wrong.
export function readcarray(text, width = 0, layout = text.startsWith(notes.columns) ? 'columns' : 'rows') {
	const pics = [], skipped = [];
	const { tk, arrays: found } = scan(text);
	const { type } = tk;
	for (const a of found) {
		const [from, to] = a.body;
		// Each value between commas: one token, a number or a name; the first
		// that is no byte kept to be named.
		let names = 0, values = 0, bad = null;
		for (let k = from; k < to;) {
			let first = -1, n = 0;
			for (; k < to && type[k] !== COMMA; k++)
				if (type[k] !== COMMENT && type[k] !== BRACE && type[k] !== UNBRACE && n++ === 0)
					first = k;
			k++;
			if (n === 0)
				continue;
			values++;
			if (n === 1 && type[first] === ID)
				names++;
			const v = n === 1 && type[first] === NUM ? literal(tk.text(first)) : NaN;
			if (!bad && !(v <= 255))
				bad = { first, v };
		}
		if (a.table || (values > 0 && names === values)) {
			skipped.push(`${a.name}, a table of the arrays by name, skipped`);
			continue;
		}
		let named = false;
		for (let k = a.before[0]; k < a.before[1] && !named; k++)
			named = type[k] === COMMENT && tk.text(k).trimStart().startsWith(`${a.name}:`);
		if (named) {
			skipped.push(`${a.name}, a table its comment names (as a font's widths), skipped`);
			continue;
		}
		if (a.other) {
			skipped.push(`${a.name}, an array of ${a.other.slice(0, 40)}, not of bytes, skipped`);
			continue;
		}
		if (bad && Number.isNaN(bad.v)) {
			let said = '';
			for (let i = bad.first; i < to && type[i] !== COMMA && said.length < 20; i++)
				if (type[i] !== COMMENT && type[i] !== BRACE && type[i] !== UNBRACE)
					said += `${said ? ' ' : ''}${tk.text(i).slice(0, 20)}`;
			throw new Error(`${a.name}: "${said.slice(0, 20)}" is not a byte`);
		}
		if (bad)
			throw new Error(`${a.name}: ${tk.text(bad.first).slice(0, 20)} is ${bad.v}, more than a byte holds`);
		// The pictures within: one a size comment in the body, or the array whole.
		const parts = [];
		let part = null;
		for (let k = from; k < to; k++) {
			const said = type[k] === COMMENT ? sizein(tk.text(k)) : null;
			if (said) {
				part = { name: said.name ? said.name.replace(/\W/g, '_') : `${a.name}_${parts.length + 1}`, said, bytes: [] };
				parts.push(part);
			} else if (type[k] === NUM) {
				if (!part) {
					part = { name: a.name, said: null, bytes: [] };
					parts.push(part);
				}
				part.bytes.push(tk.text(k));
			}
		}
		if (parts.length === 0)
			throw new Error(`${a.name}: no bytes in it`);
		let comment = null;
		const lines = [];
		for (let k = a.before[0]; k < a.before[1]; k++)
			if (type[k] === COMMENT)
				comment = sizein(tk.text(k)) ?? comment;
			else if (type[k] === DEFINE)
				lines.push(tk.text(k));
		const defs = defined(lines);
		const own = parts.length === 1 && !parts[0].said;
		for (const p of parts) {
			const said = p.said ?? (own ? comment : null);
			const fromdefs = own && !said && defs.width ? { width: defs.width, height: defs.height ?? 0 } : null;
			const name = own ? a.name : p.name;
			const w = width || said?.width || fromdefs?.width || 0;
			if (!w)
				throw new Error(`${name}: no width, as no comment before it gives one (such as // 'name', 16x10px); give its width`);
			const size = width ? 'the width given' : said ? 'its comment' : 'its #define';
			const h = width ? 0 : said?.height ?? fromdefs?.height ?? 0;
			pics.push(picture(name, p.bytes, w, h, size, layout));
		}
	}
	if (pics.length === 0)
		throw new Error(skipped.length ? `no C array of bytes in it: ${skipped.join('; ')}` : 'no C array of bytes in it');
	return { pics, notes: skipped };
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
