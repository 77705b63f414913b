// A C array of bytes read back as a picture, in the layout the drawing
// tools for small displays write: the rows one after another, each a whole
// number of bytes, the first pixel of each byte in its top bit, 1 for ink;
// its width given, or read from a comment such as // 'name', 16x10px or a
// #define of a NAME_WIDTH. The text is read by one scan into tokens, so that
// any text, however long and whatever it holds, costs time in proportion to
// its length.

// The tokens of C source text: { t, s }, t 'id', 'num', 'comment' (s its
// text), 'define' (a preprocessor line), 'str' or the character itself for
// any other; strings and character constants are skipped whole.
function tokens(text) {
	const out = [];
	const n = text.length;
	const word = (c) => {
		const x = c.charCodeAt(0) | 0x20;
		return (x >= 0x61 && x <= 0x7a) || (c >= '0' && c <= '9') || c === '_';
	};
	let k = 0, linestart = true;
	while (k < n) {
		const c = text[k];
		if (c === '\n') {
			linestart = true;
			k++;
			continue;
		}
		if (c === ' ' || c === '\t' || c === '\r' || c === '\f' || c === '\v') {
			k++;
			continue;
		}
		const from = k;
		if (c === '/' && text[k + 1] === '/') {
			k = text.indexOf('\n', k);
			k = k < 0 ? n : k;
			out.push({ t: 'comment', s: text.slice(from + 2, k) });
		} else if (c === '/' && text[k + 1] === '*') {
			k = text.indexOf('*/', k + 2);
			k = k < 0 ? n : k + 2;
			out.push({ t: 'comment', s: text.slice(from + 2, k - 2) });
		} else if (c === '#' && linestart) {
			k = text.indexOf('\n', k);
			k = k < 0 ? n : k;
			out.push({ t: 'define', s: text.slice(from, k) });
		} else if (c === '"' || c === "'") {
			for (k++; k < n && text[k] !== c && text[k] !== '\n'; k++)
				if (text[k] === '\\')
					k++;
			k++;
			out.push({ t: 'str', s: '' });
		} else if (word(c)) {
			while (k < n && word(text[k]))
				k++;
			out.push({ t: c >= '0' && c <= '9' ? 'num' : 'id', s: text.slice(from, k) });
		} else {
			k++;
			out.push({ t: c, s: c });
		}
		linestart = false;
	}
	return out;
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

// The C arrays defined in text, each { name, from, to, table, tokens },
// tokens those of its body between its braces; from to to the tokens of all
// before it since the last array.
function arrays(toks) {
	const out = [];
	let since = 0;
	for (let k = 0; k < toks.length; k++) {
		if (toks[k].t !== '[' || toks[k - 1]?.t !== 'id')
			continue;
		const name = toks[k - 1].s;
		let j = k + 1;
		while (j < toks.length && toks[j].t !== ']' && toks[j].t !== '[' && toks[j].t !== ';' && toks[j].t !== '{')
			j++;
		if (toks[j]?.t !== ']')
			continue;
		// Any attributes (PROGMEM) between the brackets and the =.
		for (j++; toks[j]?.t === 'id'; j++);
		if (toks[j]?.t !== '=' || toks[j + 1]?.t !== '{')
			continue;
		let depth = 0, end = j + 1;
		for (; end < toks.length; end++) {
			if (toks[end].t === '{')
				depth++;
			else if (toks[end].t === '}' && --depth === 0)
				break;
		}
		// A table of pointers: a * in its type, after the declaration before.
		let start = k - 1;
		while (start > since && !';}'.includes(toks[start - 1].t) && toks[start - 1].t !== 'comment' && toks[start - 1].t !== 'define')
			start--;
		const table = toks.slice(start, k - 1).some((x) => x.t === '*');
		out.push({ name, before: toks.slice(since, start), table, tokens: toks.slice(j + 2, end) });
		k = end;
		since = end + 1;
	}
	return out;
}

// Whether text holds a C array: first a look for the = { every
// array has, so that other text is not scanned into tokens.
export function iscarray(text) {
	if (!/=\s*\{/.test(text) || !text.includes('['))
		return false;
	return arrays(tokens(text)).length > 0;
}

// The picture of the bytes of name (their texts in s, each a literal of a
// byte), width pixels wide,
// height (0 when none was said) rows; size says where the width came from.
function picture(name, s, width, height, size) {
	if (s.length === 0)
		throw new Error(`${name}: no bytes in it`);
	const bytes = s.map(literal);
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
// bitmaps). Throws an Error saying what is wrong.
export function readcarray(text, width = 0) {
	const pics = [], skipped = [];
	for (const a of arrays(tokens(text))) {
		const items = [];
		let item = [];
		for (const x of a.tokens)
			if (x.t === ',') {
				items.push(item);
				item = [];
			} else if (x.t !== 'comment' && x.t !== '{' && x.t !== '}') {
				item.push(x);
			}
		items.push(item);
		const values = items.filter((i) => i.length > 0);
		if (a.table || (values.length > 0 && values.every((i) => i.length === 1 && i[0].t === 'id'))) {
			skipped.push(a.name);
			continue;
		}
		for (const i of values) {
			const v = i.length === 1 && i[0].t === 'num' ? literal(i[0].s) : NaN;
			if (Number.isNaN(v))
				throw new Error(`${a.name}: "${i.map((x) => x.s).join(' ').slice(0, 20)}" is not a byte`);
			if (v > 255)
				throw new Error(`${a.name}: ${i[0].s.slice(0, 20)} is ${v}, more than a byte holds`);
		}
		// The pictures within: one a size comment in the body, or the array whole.
		const parts = [];
		let part = null;
		for (const x of a.tokens) {
			const said = x.t === 'comment' ? sizein(x.s) : null;
			if (said) {
				part = { name: said.name ? said.name.replace(/\W/g, '_') : `${a.name}_${parts.length + 1}`, said, bytes: [] };
				parts.push(part);
			} else if (x.t === 'num') {
				if (!part) {
					part = { name: a.name, said: null, bytes: [] };
					parts.push(part);
				}
				part.bytes.push(x.s);
			}
		}
		if (parts.length === 0)
			throw new Error(`${a.name}: no bytes in it`);
		const comment = a.before.filter((x) => x.t === 'comment').map((x) => sizein(x.s)).filter(Boolean).pop();
		const defs = defined(a.before.filter((x) => x.t === 'define').map((x) => x.s));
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
			pics.push(picture(name, p.bytes, w, h, size));
		}
	}
	if (pics.length === 0)
		throw new Error(skipped.length ? `no C array of bytes in it, only ${skipped.join(', ')}, of names` : 'no C array of bytes in it');
	const notes = skipped.map((s) => `${s}, a table of the arrays by name, skipped`);
	return { pics, notes };
}
