// A line of text typed in the page, in each font it draws: the listing the
// page gives is the native tool's listing of the BMP downloaded, and that
// is what netpbm's pbmtext draws of the same text from the same BDF; an
// outline font is compared with FreeType's rendering through Pillow.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import zlib from 'node:zlib';
import { glyph, makepcf } from '../modules/pcfwrite.mjs';
import { download, everybrowser, fill, fixtures, kinds, native, open, put, rowsof, scratch, sh, test, text, until } from './browser.mjs';

const misc = '/usr/share/fonts/X11/misc';
const dejavu = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const dejavumono = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf';
const browsers = everybrowser();

// Every character the built-in font name holds: those of its BDF of
// ASCII, Latin-1, the dashes, quotes and dots of General Punctuation, and
// the euro.
function all(name) {
	const has = new Set([...fs.readFileSync(bdf(`${misc}/${name}.pcf.gz`), 'latin1').matchAll(/^ENCODING (\d+)$/gm)].map((m) => Number(m[1])));
	const want = (c) => (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff) || (c >= 0x2010 && c <= 0x2027) || c === 0x20ac;
	return String.fromCodePoint(...[...has].filter(want).sort((a, b) => a - b));
}

// The BDF pcf2bdf makes of the PCF file pcf, in a scratch folder.
function bdf(pcf) {
	const f = `${scratch()}/${pcf.split('/').pop().replace(/\.pcf(\.gz)?$/, '')}.bdf`;
	sh('pcf2bdf', ['-o', f, pcf]);
	return f;
}

// The BMP netpbm makes of the text s in the BDF font file, its rows above
// the baseline base (the font's own, centred, when null) and space more
// columns between the characters, padded to ten rows and a multiple of pad
// columns, background at index 0; bytes gives s as the bytes of the font's
// charset (UTF-8 read as Unicode when not given).
function pbmtext(font, s, { base = null, space = 0, bytes = null, pad = 8 } = {}) {
	const f = fs.readFileSync(font, 'latin1');
	const ascent = Number(/^FONT_ASCENT (\d+)/m.exec(f)[1]), descent = Number(/^FONT_DESCENT (\d+)/m.exec(f)[1]);
	const top = (base ?? Math.floor((10 - ascent - descent) / 2) + ascent) - ascent;
	const out = `${scratch()}/pbmtext.bmp`;
	sh('sh', ['-c', `pbmtext ${bytes ? '' : '-wchar'} -font "$1" -nomargins -space ${space} | pnminvert | pnmpad -black -top ${top} -bottom ${10 - top - ascent - descent} -halign=0 -mwidth=${pad} | ppmtobmp -bpp 8 >"$2"`, 'sh', font, out],
		{ input: bytes ?? Buffer.from(s), env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'] });
	return out;
}

// The rows of the default character (ENCODING 0) of the BDF font file, as
// the BDF gives them.
function boxof(font) {
	const g = /^ENCODING 0\n[^]*?^BITMAP\n([^]*?)ENDCHAR/m.exec(fs.readFileSync(font, 'latin1'))[1].trim().split('\n');
	return g.map((h) => parseInt(h, 16).toString(2).padStart(8, '0').slice(0, 6));
}

// The BMP netpbm makes of s in the BDF font file a character at a time,
// each one's picture made over by shape (a pipeline fragment) and the
// pictures set side by side, padded as pbmtext() pads.
function eachchar(font, s, shape) {
	const d = scratch();
	const env = { ...process.env, LC_ALL: 'C.UTF-8' }, stdio = ['pipe', 'pipe', 'ignore'];
	const parts = [...s].map((c, k) => {
		sh('sh', ['-c', `printf %s "$2" | pbmtext -wchar -font "$1" -nomargins | ${shape} >"$3"`, 'sh', font, c, `${d}/${k}.pbm`], { env, stdio });
		return `${d}/${k}.pbm`;
	});
	const f = fs.readFileSync(font, 'latin1');
	const ascent = Number(/^FONT_ASCENT (\d+)/m.exec(f)[1]), descent = Number(/^FONT_DESCENT (\d+)/m.exec(f)[1]);
	const top = Math.floor((10 - ascent - descent) / 2);
	sh('sh', ['-c', `out=$1; shift; pnmcat -lr "$@" | pnminvert | pnmpad -black -top ${top} -bottom ${10 - top - ascent - descent} -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >"$out"`, 'sh', `${d}/out.bmp`, ...parts], { stdio });
	return `${d}/out.bmp`;
}

// Types s into the text field, over what it held.
async function type(t, s) {
	await fill(t, '#text', s);
}

// Sets the number field id to v by typing.
async function number(t, id, v) {
	await fill(t, id, String(v));
}

// Chooses the font file through the page's font input and waits for it.
async function font(t, file) {
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
	await (await t.p.$('#fontfile')).uploadFile(file);
	await until(t, 'the page to take the font', (k) => Number(document.documentElement.dataset.fonts ?? 0) > k, n);
}

// The messages under the text's controls.
async function notes(t) {
	return t.p.$$eval('#text-messages p', (ps) => ps.map((p) => p.textContent));
}

// The messages beside "Open a font", then those under the text's controls.
async function allnotes(t) {
	return [...await t.p.$$eval('#font-messages p', (ps) => ps.map((p) => p.textContent)), ...await notes(t)];
}

// The listing the page offers for the picture shown, checked to be the
// native tool's of the BMP it offers: the listing's bytes.
async function listing(t) {
	const bmp = await download(t, '#getbmp');
	const txt = await download(t, '#gettxt');
	assert.deepEqual(txt.bytes, native(put('text.bmp', bmp.bytes)).listing);
	return txt.bytes;
}

// A small BDF font made here: "A" and "B" and a space, no "C" and no
// default character, four rows above the baseline and one below.
const tiny = `STARTFONT 2.1
FONT tiny
SIZE 5 75 75
FONTBOUNDINGBOX 3 5 0 -1
STARTPROPERTIES 2
FONT_ASCENT 4
FONT_DESCENT 1
ENDPROPERTIES
CHARS 3
STARTCHAR space
ENCODING 32
SWIDTH 500 0
DWIDTH 2 0
BBX 1 1 0 0
BITMAP
00
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 4 0
BBX 3 4 0 0
BITMAP
40
A0
E0
A0
ENDCHAR
STARTCHAR B
ENCODING 66
SWIDTH 500 0
DWIDTH 4 0
BBX 3 5 0 -1
BITMAP
C0
A0
C0
A0
C0
ENDCHAR
ENDFONT
`;

// 6x10-KOI8-R's BDF named KOI8-U: its glyphs at the codes where the two
// differ (Ukrainian letters in KOI8-U, box drawing in KOI8-R) are drawn for
// the characters of KOI8-U, as pbmtext draws the text's KOI8-U bytes.
function koi8u() {
	const f = fs.readFileSync(bdf(`${misc}/6x10-KOI8-R.pcf.gz`), 'latin1').replace(/^CHARSET_ENCODING "R"$/m, 'CHARSET_ENCODING "U"');
	return put('koi8u.bdf', Buffer.from(f, 'latin1'));
}

// Each case: what it is, the font as the page is given it (a built-in's
// name, or a file to open), the BDF pbmtext draws from, the text, what is
// set besides, and the messages the page gives.
const cases = [
	...['6x10', '5x8', '5x7', '4x6'].map((f) => [`${f}, every character it holds`, f, () => bdf(`${misc}/${f}.pcf.gz`), all(f), {}, []]),
	['6x10, two columns between letters', '6x10', () => bdf(`${misc}/6x10.pcf.gz`), 'Hello, world', { spacing: 2 }, []],
	['6x10, padded to a multiple of 4', '6x10', () => bdf(`${misc}/6x10.pcf.gz`), 'Hi', { pad: 4 }, []],
	['5x7, the baseline at the bottom', '5x7', () => bdf(`${misc}/5x7.pcf.gz`), 'Hello, gjpqy', { base: 9 }, []],
	['6x10 lacks "☃": drawn as its box', '6x10', () => bdf(`${misc}/6x10.pcf.gz`), 'a☃b', {},
		['6x10 (built in) has no "☃" (U+2603): drawn as its default character.'], 1],
	['a Debian PCF, Latin-2', () => `${misc}/5x8-ISO8859-2.pcf.gz`, () => bdf(`${misc}/5x8-ISO8859-2.pcf.gz`), 'Łódź, Žluťoučký kůň', {}, [],
		null, 'ISO-8859-2'],
	['a Debian PCF, ISO 8859-16: the euro at its code, not at the currency sign', () => `${misc}/6x10-ISO8859-16.pcf.gz`, () => bdf(`${misc}/6x10-ISO8859-16.pcf.gz`),
		'Știință: 5 €, 5 Ș', {}, [], null, 'ISO-8859-16'],
	['a KOI8-U BDF: Ukrainian letters and box drawing where KOI8-U puts them', () => koi8u(), () => koi8u(), 'Їжак і ґанок ╝╬', {}, [], null, 'KOI8-U'],
	['6x10, proportional: each letter its ink and a blank column', '6x10', () => bdf(`${misc}/6x10.pcf.gz`), 'Mill,jg!', { advance: 'proportional' }, [], null, null,
		(f, x) => eachchar(f, x, 'pnmcrop -white -left -right | pnmpad -white -right=1')],
	['a small BDF, fixed: each letter as wide as the widest', () => put('tiny.bdf', tiny), () => put('tiny.bdf', tiny), 'AB A', { advance: 'fixed' }, [], null, null,
		(f, x) => eachchar(f, x, 'pnmpad -white -halign=0 -width=4')],
	['a PCF of least significant bits first in four-byte units of the other order', () => {
		const f = `${scratch()}/6x9-lsb.pcf`;
		sh('bdftopcf', ['-l', '-M', '-p4', '-u4', '-o', f, bdf(`${misc}/6x9.pcf.gz`)]);
		return f;
	}, () => bdf(`${misc}/6x9.pcf.gz`), 'Six by nine, swapped', {}, []],
	['a Debian font as BDF', () => bdf(`${misc}/6x9.pcf.gz`), () => bdf(`${misc}/6x9.pcf.gz`), 'Six by nine', {}, []],
	['a small BDF without "C"', () => put('tiny.bdf', tiny), () => put('tiny.bdf', tiny), 'ABC BA', {},
		['tiny.bdf has no "C" (U+0043): drawn as a space.']],
	// Typed three times, named once.
	['a small BDF without "C", typed three times', () => put('tiny.bdf', tiny), () => put('tiny.bdf', tiny), 'CACBC', {},
		['tiny.bdf has no "C" (U+0043): drawn as a space.']],
	['a small PCF without "C"', () => {
		const f = `${scratch()}/tiny.pcf`;
		sh('bdftopcf', ['-o', f, put('tiny.bdf', tiny)]);
		return f;
	}, () => put('tiny.bdf', tiny), 'ABC BA', {}, ['tiny.pcf has no "C" (U+0043): drawn as a space.']],
];

for (const kind of kinds)
	for (const [what, face, from, s, set, said, box = null, charset = null, ref = null] of cases)
		test(`${kind}: ${what}: the native tool's listing of netpbm's picture`, async () => {
			const t = await open(browsers[kind]);
			if (typeof face === 'function') {
				await font(t, face());
				assert.deepEqual(await allnotes(t), [`${face().split('/').pop()}: opened; the text is drawn in it.`]);
			} else {
				await t.p.select('#font', face);
			}
			if (set.spacing)
				await number(t, '#spacing', set.spacing);
			if (set.base)
				await number(t, '#baseline', set.base);
			if (set.advance)
				await t.p.select('#advance', set.advance);
			if (set.pad)
				await t.p.select('#textpad', String(set.pad));
			await type(t, s);
			assert.deepEqual(await notes(t), said);
			const bytes = charset && sh('iconv', ['-f', 'UTF-8', '-t', charset], { input: s });
			const got = await listing(t);
			if (box === null) {
				const want = native(ref ? ref(from(), s) : pbmtext(from(), s, { base: set.base, space: set.spacing ?? 0, bytes, pad: set.pad })).listing;
				assert.deepEqual(rowsof(got), rowsof(want));
				assert.deepEqual(got, want);
			} else {
				// pbmtext draws a character the font lacks as a space, where the
				// page draws the font's default character, a box in 6x10.
				const want = rowsof(native(pbmtext(from(), s.replace(/[^ab]/gu, ' '))).listing);
				const cell = boxof(from());
				assert.deepEqual(rowsof(got), want.map((r, y) => r.slice(0, 6 * box) + cell[y] + r.slice(6 * box + 6)));
			}
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// The rows FreeType draws of s in the outline font file at size px through
// Pillow, the baseline base rows from the top, pixels darker than 128 ink.
function freetype(file, size, base, s) {
	return sh('/usr/bin/python3', ['-c', `import sys
from PIL import Image, ImageDraw, ImageFont
f = ImageFont.truetype(sys.argv[1], int(sys.argv[2]))
s = sys.argv[4]
w = int(f.getlength(s)) + 4
im = Image.new('L', (w, 10), 255)
ImageDraw.Draw(im).text((0, int(sys.argv[3])), s, font=f, fill=0, anchor='ls')
for y in range(10):
    print(''.join('1' if im.getpixel((x, y)) < 128 else '0' for x in range(w)))`, file, String(size), String(base), s]).toString().trim().split('\n');
}

// How far the rows a and b agree: { same, ink }, the share of pixels alike
// and of the ink of either that both have, over the width of the wider.
function agreement(a, b) {
	const w = Math.max(a[0].length, b[0].length);
	let same = 0, both = 0, either = 0;
	for (let y = 0; y < 10; y++)
		for (let x = 0; x < w; x++) {
			const p = a[y][x] === '1', q = b[y][x] === '1';
			same += p === q;
			both += p && q;
			either += p || q;
		}
	return { same: same / (10 * w), ink: both / either };
}

const phrase = 'Hello, World 0123';
// DejaVu Sans opened from its file, and named as a font of the system.
const outlines = [
	['opened', (t) => font(t, dejavu)],
	['by its name', async (t) => {
		await t.p.select('#font', 'system');
		await fill(t, '#fontname', 'DejaVu Sans');
	}],
];
for (const kind of kinds)
	for (const [how, choose] of outlines)
		test(`${kind}: an outline font ${how}, DejaVu Sans at 10 px: ten rows, ink where FreeType puts it`, async () => {
			const t = await open(browsers[kind]);
			await choose(t);
			await type(t, phrase);
			assert.deepEqual(await notes(t), []);
			const rows = rowsof(await listing(t));
			assert.equal(rows.length, 10);
			const base = parseInt(await t.p.$eval('#baseline', (e) => e.placeholder), 10);
			const ft = freetype(dejavu, 10, base, phrase);
			const a = agreement(rows, ft);
			console.log(`${kind}: DejaVu Sans ${how} at 10 px, "${phrase}", baseline ${base}: ${(100 * a.same).toFixed(1)} % of the pixels as FreeType's through Pillow, ${(100 * a.ink).toFixed(1)} % of the ink of either in both`);
			// Ink where the text is: the same rows and, within two columns, the
			// same span; pixels alike, if not all of them.
			const span = (rs) => {
				const cols = rs.flatMap((r) => [r.indexOf('1'), r.lastIndexOf('1')]).filter((x) => x >= 0);
				return [Math.min(...cols), Math.max(...cols), rs.findIndex((r) => r.includes('1')), rs.findLastIndex((r) => r.includes('1'))];
			};
			const [p, q] = [span(rows), span(ft)];
			assert.ok(Math.abs(p[0] - q[0]) <= 2 && Math.abs(p[1] - q[1]) <= 2, `columns ${p} and FreeType's ${q}`);
			assert.ok(Math.abs(p[2] - q[2]) <= 1 && p[3] === q[3], `rows ${p} and FreeType's ${q}`);
			assert.ok(a.same >= 0.8, `${a.same} of the pixels alike`);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// The ink's first and last rows and columns in rows rs.
function span(rs) {
	const cols = rs.flatMap((r) => [r.indexOf('1'), r.lastIndexOf('1')]).filter((x) => x >= 0);
	return { left: Math.min(...cols), right: Math.max(...cols), top: rs.findIndex((r) => r.includes('1')), bottom: rs.findLastIndex((r) => r.includes('1')) };
}

// DejaVu Sans opened, each glyph placed by the page in fixed and in
// proportional advance: the ink on FreeType's rows, its last row the same.
for (const kind of kinds)
	for (const advance of ['fixed', 'proportional'])
		test(`${kind}: an outline font in ${advance} advance: the ink on the rows FreeType puts it`, async () => {
			const t = await open(browsers[kind]);
			await font(t, dejavu);
			await t.p.select('#advance', advance);
			await type(t, phrase);
			const base = parseInt(await t.p.$eval('#baseline', (e) => e.placeholder), 10);
			const [p, q] = [span(rowsof(await listing(t))), span(freetype(dejavu, 10, base, phrase))];
			assert.ok(Math.abs(p.top - q.top) <= 1 && p.bottom === q.bottom, `rows ${p.top} to ${p.bottom}, FreeType's ${q.top} to ${q.bottom}`);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// Letter spacing in an outline font: none after the last character, so
// the ink ends within the padding of the right edge.
for (const kind of kinds)
	test(`${kind}: an outline font spaced 20 columns: no spacing after the last character`, async () => {
		const t = await open(browsers[kind]);
		await font(t, dejavu);
		await t.p.select('#textpad', '4');
		await number(t, '#spacing', 20);
		await type(t, 'Hi');
		const rows = rowsof(await listing(t));
		const p = span(rows);
		assert.ok(p.right - p.left > 20, `the ink spans ${p.left} to ${p.right}: no spacing between the letters`);
		assert.ok(rows[0].length - 1 - p.right <= 3 + 2, `${rows[0].length - 1 - p.right} blank columns after the ink of ${rows[0].length}`);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

// A line of an outline font wider than one canvas the page draws on: the
// page's listing is what the same browser draws of the line on one canvas
// as wide as the whole, column for column past the first 8192 as before.
for (const kind of kinds)
	test(`${kind}: an outline font, a line of some 10,000 columns: each piece where the whole line puts it`, { timeout: 240000 }, async () => {
		const t = await open(browsers[kind]);
		await font(t, dejavu);
		let seed = 7;
		const words = Array.from({ length: 380 }, () => {
			seed = (seed * 1103515245 + 12345) % 2147483648;
			return 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'.slice(seed % 40, seed % 40 + 2 + (seed >> 8) % 6);
		}).join(' ');
		await t.p.click('#text');
		await t.p.evaluate((s) => document.execCommand('insertText', false, s), words);
		const rows = rowsof(await listing(t));
		const base = parseInt(await t.p.$eval('#baseline', (e) => e.placeholder), 10);
		const whole = await t.p.evaluate(async (b64, s, base) => {
			const face = new FontFace('whole line', Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
			await face.load();
			document.fonts.add(face);
			const c = document.createElement('canvas');
			const g = c.getContext('2d', { willReadFrequently: true });
			g.font = '10px "whole line"';
			c.width = Math.ceil(g.measureText(s).width) + 8;
			c.height = 10;
			g.fillStyle = '#fff';
			g.fillRect(0, 0, c.width, c.height);
			g.fillStyle = '#000';
			g.font = '10px "whole line"';
			g.fillText(s, 0, base);
			const d = g.getImageData(0, 0, c.width, 10).data;
			return Array.from({ length: 10 }, (_, y) => Array.from({ length: c.width }, (_, x) => (d[4 * (y * c.width + x)] < 128 ? '1' : '0')).join(''));
		}, fs.readFileSync(dejavu).toString('base64'), words, base);
		assert.ok(rows[0].length > 9000, `${rows[0].length} columns`);
		for (const [from, to] of [[0, 8192], [8192, rows[0].length]]) {
			const a = agreement(rows.map((r) => r.slice(from, to)), whole.map((r) => r.slice(from, to).padEnd(to - from, '0')));
			assert.ok(a.ink >= 0.95, `columns ${from} to ${to}: ${(100 * a.ink).toFixed(1)} % of the ink of either in both`);
		}
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

// Bad fonts and texts: each case what it is, what is done, the messages
// the page gives under the text's controls, and a check of what it shows
// after, if any.
const bad = [
	['a file that is no font', (t) => font(t, put('ok.png', fs.readFileSync(`${fixtures}/ok.png`))),
		['ok.png: not a font this page reads: a BDF font begins with STARTFONT, a PCF font with its own signature, and an outline font is TTF, OTF, WOFF or WOFF2.']],
	['a damaged outline font', (t) => font(t, put('bad.woff2', Buffer.concat([Buffer.from('wOF2'), Buffer.alloc(60, 7)]))),
		['bad.woff2: not a font this browser can read: the file looks like an outline font, but it is damaged or of a kind the browser does not take.']],
	['a font of the system that is not there', async (t) => {
		await t.p.select('#font', 'system');
		await fill(t, '#fontname', 'No Such Font');
		await type(t, 'Hi');
	}, ['No Such Font: no such font here, or it has none of these characters; the browser\'s own font is not used in its place, so they are left blank.'],
	async (t) => assert.ok(rowsof(await listing(t)).every((r) => !r.includes('1')))],
	['a font of the system with no name', async (t) => {
		await t.p.select('#font', 'system');
		await fill(t, '#fontname', '');
		await type(t, 'Hi');
	}, ['no font name: type the name of a font of this computer.']],
	['an outline font lacking a character that one of the browser\'s fonts has: named, left blank', async (t) => {
		await font(t, dejavumono);
		await type(t, 'aǄb');
	}, ['DejaVuSansMono.ttf: opened; the text is drawn in it.', 'DejaVuSansMono.ttf has no "Ǆ" (U+01C4): drawn as a space.'], async (t) => {
		// DejaVu Serif and DejaVu Sans have it, DejaVu Sans Mono has not.
		const got = await listing(t);
		await type(t, 'a b');
		assert.deepEqual(got, await listing(t));
	}],
	['a BDF cut short', (t) => font(t, put('cut.bdf', tiny.slice(0, tiny.indexOf('STARTCHAR B') + 40))),
		['cut.bdf: the font is cut short: it ends before its ENDFONT line.']],
	['a PCF cut short', (t) => {
		const f = `${scratch()}/tiny.pcf`;
		sh('bdftopcf', ['-o', f, put('tiny.bdf', tiny)]);
		return font(t, put('cut.pcf', fs.readFileSync(f).subarray(0, 300)));
	}, ['cut.pcf: the font is cut short: a table of it lies past its end.']],
	['a PCF whose property name lies at a negative offset: refused at once', (t) => font(t, put('negative.pcf', makepcf({
		glyphs: [glyph(2, 2)], codes: { min2: 0x41, max2: 0x41, min1: 0, max1: 0, dflt: 0x41, index: [0] }, props: [{ name: 'FONT', value: 'x', nameat: 0x80000000 }],
	}))), ['negative.pcf: the font\'s properties name a string at 2147483648, past their 7 bytes of strings.']],
	['a gzip font that unpacks to 128 MiB: stopped at 64 MiB', (t) => font(t, put('bomb.pcf.gz', zlib.gzipSync(Buffer.alloc(128 << 20), { level: 1 }))),
		['bomb.pcf.gz: too big: a gzip file that unpacks to more than 67108864 bytes, the most this page takes.']],
	...(fs.existsSync(`${misc}/unifont.pcf.gz`) ? [['Debian\'s unifont, 57,086 glyphs in compressed metrics: opened', (t) => font(t, `${misc}/unifont.pcf.gz`),
		['unifont.pcf.gz: opened; the text is drawn in it.'], async (t) => {
			await type(t, 'Ā');
			assert.ok((await notes(t)).every((n) => !n.includes('has no')), 'a character of the font taken for missing');
			assert.ok(rowsof(await listing(t)).some((r) => r.includes('1')));
		}]] : []),
	['an empty font file', (t) => font(t, put('empty.bdf', '')), ['empty.bdf: the file is empty.']],
	['a font file bigger than the page takes', (t) => {
		const f = `${scratch()}/big.pcf.gz`;
		fs.writeFileSync(f, fs.readFileSync(`${misc}/6x10.pcf.gz`));
		fs.truncateSync(f, 64 * 1024 * 1024 + 1);
		return font(t, f);
	}, ['big.pcf.gz: too big: 67108865 bytes, and this page takes at most 67108864.']],
	['the text cleared: its picture and listing gone, said so', async (t) => {
		await type(t, 'Hi');
		await type(t, '');
	}, ['text: the text is cleared, and its picture and listing with it. Type a line to draw it again; Undo, or Ctrl+Z outside this field, brings back the text before.'], async (t) => {
		assert.deepEqual(await t.p.$eval('#output', (e) => e.hidden), true);
		assert.deepEqual(await t.p.$eval('#combined', (e) => e.hidden), true);
		assert.match(await text(t, '#said'), /^The text is empty, so there is no picture and no listing/);
	}],
	['a font taller than ten rows: its top rows cut', async (t) => {
		await font(t, `${misc}/7x13.pcf.gz`);
		await type(t, 'Hg ÅÉ');
	}, ['7x13.pcf.gz: opened; the text is drawn in it.', 'In 7x13.pcf.gz, a font 13 rows high (11 above its baseline, 2 below), the ink of this text reaches 2 rows above the ten, cut off: the listing holds ten rows, here 8 above the baseline and 2 below; the baseline moves them.'],
	async (t) => {
		// pbmtext draws all 13 rows; the page keeps the bottom ten.
		const f = bdf(`${misc}/7x13.pcf.gz`), out = `${scratch()}/tall.bmp`;
		sh('sh', ['-c', 'printf %s "$2" | pbmtext -wchar -font "$1" -nomargins | pamcut -top 3 -height 10 | pnminvert | pnmpad -black -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >"$3"', 'sh', f, 'Hg ÅÉ', out],
			{ env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'] });
		assert.deepEqual(await listing(t), native(out).listing);
	}],
	['a text wider than 32767 pixels: its first columns taken as a wide picture\'s are', async (t) => {
		await number(t, '#spacing', 100);
		await type(t, 'W'.repeat(320));
	}, ['33820 columns, 33824 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8: the first 310 characters fit. What can be taken of it is offered under Pictures.'],
	async (t) => {
		await t.p.click('#wide button');
		const out = `${scratch()}/wide.bmp`;
		sh('sh', ['-c', 'printf %s "$2" | pbmtext -wchar -font "$1" -nomargins -space 100 | pamcut -width 32760 | pnminvert | ppmtobmp -bpp 8 >"$3"', 'sh', bdf(`${misc}/6x10.pcf.gz`), 'W'.repeat(320), out],
			{ env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'] });
		assert.deepEqual(await listing(t), native(out).listing);
	}],
];

for (const kind of kinds)
	for (const [what, act, said, after = null] of bad)
		test(`${kind}: ${what}`, async () => {
			const t = await open(browsers[kind]);
			await act(t);
			assert.deepEqual(await allnotes(t), said);
			await after?.(t);
			// Firefox says on its console why it refused a damaged font.
			assert.deepEqual(t.errors.filter((e) => !e.startsWith('downloadable font: ')), []);
			await t.p.close();
		});
