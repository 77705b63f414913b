// text.mjs's layout under Node, in fonts made here and the built-in ones:
// where each glyph lands, what is said of missing and cut characters, the
// widest text taken, whole numbers for spacing and baseline, and work that
// grows with the letters, not with the letters times the glyph.
import assert from 'node:assert/strict';
import test from 'node:test';

const web = process.env.DBPIX_WEB;
const { drawtext, layout, rows } = await import(`${web}/text/text.mjs`);
const { builtin } = await import(`${web}/text/fonts.mjs`);

// A glyph w x h of ink where ink(x, y), its left column x0 right of the pen
// and its bottom row y0 above the baseline.
const glyph = (w, h, adv, ink = () => 1, x0 = 0, y0 = 0) => ({ adv, w, h, x: x0, y: y0, bits: Uint8Array.from({ length: w * h }, (_, k) => (ink(k % w, Math.floor(k / w)) ? 1 : 0)) });
const fontof = (entries, fallback = null) => ({ name: 'made here', ascent: 8, descent: 2, fallback, glyphs: new Map(entries) });
// The columns of row r of a layout that hold ink.
const inkat = (l, r) => [...l.bits.subarray(r * l.width, (r + 1) * l.width)].flatMap((b, x) => (b ? [x] : []));

test('fixed advance centres each glyph in the widest cell', () => {
	const f = fontof([[0x57, glyph(8, 1, 8)], [0x69, glyph(2, 1, 2)], [0x6c, glyph(1, 1, 3)]]);
	const l = layout(f, 'iWl', { advance: 'fixed', base: 8 });
	assert.equal(l.width, 24);
	// i: 2 wide in a cell of 8, 3 blank each side; W fills its own; l, 3
	// wide, 2 blank before it.
	assert.deepEqual(inkat(l, 7), [3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 18]);
});

test('proportional advance: each glyph its ink and one blank column', () => {
	const f = fontof([[0x41, glyph(3, 1, 7, (x) => x >= 1)]]);
	const l = layout(f, 'AAA', { advance: 'proportional', base: 8 });
	assert.deepEqual(inkat(l, 7), [0, 1, 3, 4, 6, 7]);
	assert.equal(l.width, 9);
});

test('the spacing after the last character not kept', () => {
	const f = fontof([[0x41, glyph(2, 1, 2)]]);
	assert.equal(layout(f, 'AA', { spacing: 3, base: 8 }).width, 7);
	assert.equal(layout(f, 'A', { spacing: 3, base: 8 }).width, 2);
});

// Ink reaching out of the ten rows, by the rows above and below.
const cuts = [
	['in the ten', 0, 10, { above: 0, below: 0 }],
	['one row below', -1, 10, { above: 0, below: 1 }],
	['one row above', 1, 10, { above: 1, below: 0 }],
	['two rows each way', -2, 14, { above: 2, below: 2 }],
];
for (const [what, y0, h, want] of cuts)
	test(`ink cut: ${what}`, () => {
		const f = fontof([[0x41, glyph(1, h, 1, () => 1, 0, y0)]]);
		const l = layout(f, 'A', { base: 10 });
		assert.deepEqual(l.cut, want);
	});

test('the widest text taken, one column more refused', () => {
	const f = fontof([[0x41, glyph(1, 1, 1)]]);
	const t = { font: '6x10', text: 'AAAA', pad: 1 };
	const w = drawtext({ ...t, most: Infinity }).width;
	assert.equal(drawtext({ ...t, most: w }).width, w);
	assert.throws(() => drawtext({ ...t, most: w - 1 }), RangeError);
	assert.equal(layout(f, 'AAA', { most: 2 }).fit, 2);
});

// Spacing and baseline in whole pixels; fractions refused in words.
const numbers = [
	[{ spacing: 0.5 }, /letter spacing 0.5: a whole number of pixels/],
	[{ spacing: -0.5 }, /letter spacing -0.5: a whole number/],
	[{ base: 0.5 }, /rows above the baseline 0.5: a whole number/],
	[{ base: 7.25 }, /rows above the baseline 7.25/],
	[{ spacing: 1 }, null],
	[{ spacing: -1 }, null],
	[{ base: 7 }, null],
];
for (const [o, why] of numbers)
	test(`spacing and baseline: ${JSON.stringify(o)}`, () => {
		const t = { font: '6x10', text: 'HELLO', spacing: 0, base: null, advance: 'font', most: 1 << 15, pad: 1, ...o };
		if (why)
			return assert.throws(() => drawtext(t), why);
		const r = drawtext(t);
		const one = (ch) => builtin('6x10').glyphs.get(ch.codePointAt(0)).bits.reduce((a, b) => a + b);
		assert.equal(r.bits.reduce((a, b) => a + b), [...'HELLO'].map(one).reduce((a, b) => a + b), 'every glyph drawn whole');
	});

test('a missing character named once however often typed, drawn as the default character', () => {
	const dflt = glyph(3, 3, 4, (x, y) => x === y);
	const f = fontof([[0x41, glyph(1, 1, 2)], [0xfffd, dflt]], 0xfffd);
	const l = layout(f, 'ЖAЖЖ', { base: 8 });
	assert.deepEqual(l.missing, ['Ж']);
	assert.deepEqual(inkat(l, 5), [0, 6, 10]);
	const r = drawtext({ font: '6x10', text: 'жжж ж', most: 1 << 15, pad: 1 });
	assert.equal(r.notes.length, 1);
	assert.equal(r.notes[0].split('"ж"').length - 1, 1, r.notes[0]);
});

test('60,000 distinct missing characters: each listed once, the note naming 20 and counting the rest', () => {
	const f = fontof([[0x20, glyph(0, 0, 1)]]);
	const text = Array.from({ length: 60000 }, (_, k) => String.fromCodePoint(0x10000 + k)).join('');
	const l = layout(f, text + text, { base: 8 });
	assert.equal(l.missing.length, 60000);
	assert.equal(new Set(l.missing).size, 60000);
	const r = drawtext({ font: '4x6', text: [...text].slice(0, 200).join(''), most: 1 << 15, pad: 1 });
	assert.match(r.notes[0], /and 180 more: drawn as/);
});

// A glyph whose bitmap counts its reads: the work of a layout, in reads of
// a glyph's pixels, must grow by no more than the ten rows a letter can
// draw, however big the glyph, not by the whole glyph each letter.
test('10,000 letters proportional in a 256 x 256 glyph: each letter costs its ten rows, not the glyph', () => {
	let reads = 0;
	const g = glyph(256, 256, 256, (x, y) => (x * 7 + y * 3) % 5 === 0);
	const bits = g.bits;
	const counted = { ...g, get bits() {
		reads++;
		return bits;
	} };
	const f = fontof([[0x41, counted]]);
	const cost = (n) => {
		reads = 0;
		layout(f, 'A'.repeat(n), { advance: 'proportional', base: 128 });
		return reads;
	};
	cost(1);
	const few = cost(100), many = cost(10000);
	assert.ok((many - few) / 9900 <= 2 * rows * 256, `${((many - few) / 9900).toFixed(0)} reads a letter`);
});
