// A C array of hex bytes read back as a picture, in the layout the drawing
// tools for small displays write: the rows one after another, each a whole
// number of bytes, the first pixel of each byte in its top bit, 1 for ink;
// its width given, or read from a comment such as // 'name', 16x10px.

const array = /([A-Za-z_]\w*)\s*\[[^\]]*\]\s*(?:PROGMEM\s*)?=\s*\{([^}]*)\}/g;

// Whether text holds a C array of bytes.
export function iscarray(text) {
	return new RegExp(array.source).test(text) && /0x[0-9a-f]/i.test(text);
}

// The pictures of the C arrays in text, each { name, width, rows }, rows
// top first as strings of '0' and '1'; width the width of each, or 0 to read
// it from the comment before the array. Throws an Error saying what is
// wrong.
export function readcarray(text, width = 0) {
	const pics = [];
	let last = 0;
	for (const m of text.matchAll(array)) {
		const [, name, body] = m;
		const before = text.slice(last, m.index);
		last = m.index + m[0].length;
		const bytes = body.replace(/\/\*[\s\S]*?\*\/|\/\/.*$/gm, '').split(',').map((s) => s.trim()).filter(Boolean);
		const bad = bytes.find((s) => !/^(0x[0-9a-f]{1,2}|\d{1,3})$/i.test(s) || Number(s) > 255);
		if (bad)
			throw new Error(`${name}: "${bad.slice(0, 20)}" is not a byte`);
		const said = /(\d+)\s*[x×]\s*(\d+)/.exec(before.slice(before.lastIndexOf(';') + 1));
		const w = width || (said ? Number(said[1]) : 0);
		if (!w)
			throw new Error(`${name}: no width in a comment before it; give its width`);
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
