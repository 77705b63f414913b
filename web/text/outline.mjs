// Outline fonts, a file opened or a font of the system by its name, drawn by
// the browser on a canvas at a size in pixels and made ink by a threshold,
// as a picture is: the line as the browser lays it out, or each character
// as a glyph of the shape bdf.mjs gives, for text.mjs to lay out.

const rows = 10;
let faces = 0;
let canvas = null;

// The family name of the outline font in bytes, loaded into the page;
// throws an Error when the browser cannot read it.
export async function loadface(bytes) {
	const family = `dbpix font ${++faces}`;
	const face = new FontFace(family, bytes);
	try {
		await face.load();
	} catch {
		throw new Error('not a font this browser can read: the file looks like an outline font, but it is damaged or of a kind the browser does not take.');
	}
	document.fonts.add(face);
	return family;
}

// A 2D context on a w x h canvas painted white, for black text in family
// at size px.
function context(w, h, family, size) {
	canvas ??= document.createElement('canvas');
	canvas.width = Math.max(1, w);
	canvas.height = Math.max(1, h);
	const g = canvas.getContext('2d', { willReadFrequently: true });
	g.fillStyle = '#fff';
	g.fillRect(0, 0, canvas.width, canvas.height);
	g.fillStyle = '#000';
	g.textBaseline = 'alphabetic';
	g.font = `${size}px "${family}"`;
	return g;
}

// The font's quote-safe CSS name for family.
function css(family) {
	return family.replace(/["\\]/g, '');
}

// The characters of chars (each once) that family has no glyph for: drawn
// with different fonts behind it, such a character takes their widths.
export function lacking(family, size, chars) {
	const g = context(1, 1, css(family), size);
	const width = (behind, ch) => {
		g.font = `${size}px "${css(family)}", ${behind}`;
		return g.measureText(ch).width;
	};
	return [...new Set(chars)].filter((ch) => {
		const a = width('monospace', ch);
		return a !== width('serif', ch) || a !== width('sans-serif', ch);
	});
}

// The ascent and descent of family at size px, whole pixels.
function metrics(g) {
	const m = g.measureText('Hg');
	return { ascent: Math.round(m.fontBoundingBoxAscent ?? m.actualBoundingBoxAscent), descent: Math.round(m.fontBoundingBoxDescent ?? m.actualBoundingBoxDescent) };
}

// The ink of the canvas of g, pixels darker than t, { w, h, bits }.
function ink(g, t) {
	const { width: w, height: h } = g.canvas;
	const d = g.getImageData(0, 0, w, h).data;
	const bits = new Uint8Array(w * h);
	for (let k = 0; k < w * h; k++)
		bits[k] = d[4 * k] < t ? 1 : 0;
	return { w, h, bits };
}

const made = new Map(); // family, size and threshold -> the font glyphs() made

// The characters of text, and the space, in family at size px made ink at
// the threshold t: a font of the shape bdf.mjs gives, holding those the
// font has; its cell the widest advance of the printable ASCII characters.
// The font is kept, and each character drawn once.
export function glyphs(family, size, t, text) {
	family = css(family);
	const key = `${size} ${t} ${family}`;
	let font = made.get(key);
	if (!font) {
		const g0 = context(1, 1, family, size);
		font = { name: family, ...metrics(g0), fallback: null, glyphs: new Map(), cell: 0, lacks: new Set() };
		for (let c = 0x20; c < 0x7f; c++)
			font.cell = Math.max(font.cell, Math.round(g0.measureText(String.fromCharCode(c)).width));
		made.set(key, font);
		// Its rows above and below the baseline those of the ink of its tall
		// letters and of its descenders: browsers round the font's own
		// figures each its own way.
		draw(font, family, size, t, 'Hbdfhklgjpqy');
		const ink = (s) => [...s].map((ch) => font.glyphs.get(ch.codePointAt(0))).filter((g) => g && g.h);
		const up = ink('Hbdfhkl'), down = ink('gjpqy');
		if (up.length)
			font.ascent = Math.max(...up.map((g) => g.y + g.h));
		if (down.length)
			font.descent = Math.max(0, ...down.map((g) => -g.y));
	}
	draw(font, family, size, t, text);
	return font;
}

// Adds to font the glyphs of the characters of text, and of the space, that
// it does not hold yet, leaving out those family lacks.
function draw(font, family, size, t, text) {
	const fresh = [...new Set([...text, ' '])].filter((ch) => !font.glyphs.has(ch.codePointAt(0)) && !font.lacks.has(ch));
	const lacks = new Set(lacking(family, size, fresh));
	for (const ch of fresh) {
		if (lacks.has(ch)) {
			font.lacks.add(ch);
			continue;
		}
		const adv = Math.round(context(1, 1, family, size).measureText(ch).width);
		// Room around the pen for the glyph's overhang, on every side.
		const o = 2 * size, base = 3 * size;
		const g = context(adv + 2 * o, 4 * size, family, size);
		g.fillText(ch, o, base);
		const { w, h, bits } = ink(g, t);
		let x0 = w, x1 = -1, y0 = h, y1 = -1;
		for (let y = 0; y < h; y++)
			for (let x = 0; x < w; x++)
				if (bits[y * w + x]) {
					x0 = Math.min(x0, x);
					x1 = Math.max(x1, x);
					y0 = Math.min(y0, y);
					y1 = Math.max(y1, y);
				}
		const gw = Math.max(0, x1 - x0 + 1), gh = Math.max(0, y1 - y0 + 1);
		const cut = new Uint8Array(gw * gh);
		for (let y = 0; y < gh; y++)
			cut.set(bits.subarray((y0 + y) * w + x0, (y0 + y) * w + x0 + gw), y * gw);
		font.glyphs.set(ch.codePointAt(0), { adv, w: gw, h: gh, x: gw ? x0 - o : 0, y: gh ? base - 1 - y1 : 0, bits: cut });
	}
}

// The ten rows of text as the browser lays it out in family at size px,
// spacing more pixels after each character, the baseline base rows from the
// top, made ink at the threshold t: { width, bits }. A line wider than a
// canvas may be is drawn a piece at a time.
export function line(family, size, t, text, { spacing = 0, base }) {
	family = css(family);
	const g = context(1, 1, family, size);
	g.letterSpacing = `${spacing}px`;
	const m = g.measureText(text);
	// The advance without the spacing after the last character; the ink may
	// reach past it. WebKit counts that spacing in the ink's box too, so the
	// line is drawn as wide as the box says and then cut after its last ink.
	const advance = Math.max(0, Math.ceil(m.width - (text ? spacing : 0)));
	const drawn = Math.max(advance, Math.ceil(m.actualBoundingBoxRight));
	if (drawn > 1 << 20)
		throw new RangeError(`${drawn} pixels wide: too long to draw here.`);
	const all = new Uint8Array(drawn * rows);
	const piece = 8192;
	let right = 0; // just past the last column of ink
	for (let from = 0; from < drawn; from += piece) {
		const w = Math.min(piece, drawn - from);
		const c = context(w, rows, family, size);
		c.letterSpacing = `${spacing}px`;
		c.fillText(text, -from, base);
		const ink1 = ink(c, t).bits;
		for (let y = 0; y < rows; y++) {
			const row = ink1.subarray(y * w, (y + 1) * w);
			all.set(row, y * drawn + from);
			for (let x = w - 1; x >= 0 && from + x >= right; x--)
				if (row[x]) {
					right = from + x + 1;
					break;
				}
		}
	}
	const width = Math.max(advance, right);
	if (width === drawn)
		return { width, bits: all };
	const bits = new Uint8Array(width * rows);
	for (let y = 0; y < rows; y++)
		bits.set(all.subarray(y * drawn, y * drawn + width), y * width);
	return { width, bits };
}
