// pcf.mjs on PCF files made here, sound and hostile, and on Debian's own
// bitmap fonts, each glyph compared with the BDF pcf2bdf makes of it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import test from 'node:test';
import zlib from 'node:zlib';
import { glyph, makepcf } from './pcfwrite.mjs';
import { encodings, xenc } from './xenc.mjs';

const { readpcf } = await import(`${process.env.DBPIX_WEB}/text/pcf.mjs`);
const misc = '/usr/share/fonts/X11/misc';
const haspcf2bdf = (() => {
	try {
		execFileSync('pcf2bdf', ['-h'], { stdio: 'ignore' });
		return true;
	} catch (e) {
		return e.code !== 'ENOENT';
	}
})();

// The glyphs of a BDF file by code: { adv, w, h, x, y, bits }, its
// DEFAULT_CHAR and its charset.
function bdfglyphs(text) {
	const glyphs = new Map();
	for (const m of text.matchAll(/^ENCODING (-?\d+)\n(?:SWIDTH .*\n)?DWIDTH (-?\d+) -?\d+\nBBX (\d+) (\d+) (-?\d+) (-?\d+)\nBITMAP\n((?:[0-9A-Fa-f]*\n)*?)ENDCHAR$/gm)) {
		const [w, h] = [Number(m[3]), Number(m[4])];
		const rows = m[7].split('\n').slice(0, h);
		const bits = new Uint8Array(w * h);
		rows.forEach((r, y) => {
			for (let x = 0; x < w; x++)
				bits[y * w + x] = (parseInt(r[x >> 2], 16) >> (3 - (x & 3))) & 1;
		});
		glyphs.set(Number(m[1]), { adv: Number(m[2]), w, h, x: Number(m[5]), y: Number(m[6]), bits });
	}
	const prop = (k) => new RegExp(`^${k} "?([^"\\n]*)"?$`, 'm').exec(text)?.[1];
	return { glyphs, dflt: prop('DEFAULT_CHAR'), charset: `${prop('CHARSET_REGISTRY')}-${prop('CHARSET_ENCODING')}`.toLowerCase() };
}

// pcf2bdf's BDF of the PCF bytes.
function pcf2bdf(bytes) {
	return execFileSync('pcf2bdf', { input: bytes, maxBuffer: 1 << 28 }).toString('latin1');
}

// Whether glyph g is want, numbers by value (-0 as 0).
const same = (g, want, what) => {
	assert.ok(g, `${what}: no glyph`);
	const plain = (x) => ({ adv: x.adv + 0, w: x.w, h: x.h, x: x.x + 0, y: x.y + 0, bits: [...x.bits] });
	assert.deepEqual(plain(g), plain(want), what);
};

const abc = [glyph(3, 4, (x, y) => (x + y) % 2), glyph(5, 2, (x) => x !== 2, 6), glyph(9, 3, (x, y) => x === y || x === 8)];
const props = [{ name: 'FONT', value: '-made-here-medium-r-normal--10-100-75-75-c-60-iso10646-1' }, { name: 'CHARSET_REGISTRY', value: 'ISO10646' }, { name: 'CHARSET_ENCODING', value: '1' }];
const ab = { min2: 0x41, max2: 0x43, min1: 0, max1: 0, dflt: 0x43, index: [0, 1, 2] };

test('a font made here reads as pcf2bdf reads it, its default character kept', { timeout: 60000 }, (t) => {
	const bytes = makepcf({ glyphs: abc, codes: ab, props });
	const f = readpcf(bytes);
	assert.equal(f.name, props[0].value);
	assert.deepEqual([f.ascent, f.descent], [8, 2]);
	assert.equal(f.fallback, 0x43, 'the default character');
	assert.deepEqual([...f.glyphs.keys()], [0x41, 0x42, 0x43]);
	if (!haspcf2bdf)
		return t.skip('pcf2bdf is not installed');
	const b = bdfglyphs(pcf2bdf(bytes));
	assert.equal(b.dflt, '67');
	for (const [code, g] of b.glyphs)
		same(f.glyphs.get(code), g, `code ${code}`);
});

// A font of codes in two rows, 0x141 to 0x143 and 0x241 to 0x243, one
// left empty: its glyphs read as a Map does, and no code outside the rows
// and columns it holds is found in them (0x140, one column before a row,
// is not the last of the row before; 0x10141 is not 0x141).
test('the glyphs of codes in two rows read as a Map, nothing outside them found', () => {
	const glyphs = [glyph(1, 1), glyph(2, 2), glyph(3, 3), glyph(4, 4), glyph(5, 5)];
	const f = readpcf(makepcf({ glyphs, codes: { min2: 0x41, max2: 0x43, min1: 1, max1: 2, dflt: 0x141, index: [0, 1, 2, 3, 0xffff, 4] } }));
	const want = [[0x141, 1], [0x142, 2], [0x143, 3], [0x241, 4], [0x243, 5]];
	assert.deepEqual([...f.glyphs].map(([cp, g]) => [cp, g.w]), want);
	assert.deepEqual([...f.glyphs.keys()], want.map(([cp]) => cp));
	assert.deepEqual([...f.glyphs.values()].map((g) => g.w), want.map(([, w]) => w));
	assert.equal(f.glyphs.size, 5);
	assert.equal(new Map(f.glyphs).size, 5);
	for (const cp of [0x140, 0x144, 0x240, 0x242, 0x244, 0x41, 0x341, 0x10141, -1, 0x141 + 0.5])
		assert.ok(!f.glyphs.has(cp) && f.glyphs.get(cp) === undefined, `U+${cp.toString(16)} found`);
	assert.equal(f.glyphs.get(0x243), f.glyphs.get(0x243), 'one glyph, made once');
	assert.equal(f.fallback, 0x141);
	assert.equal(f.pixels, 1 + 4 + 9 + 16 + 25);
});

// Hostile fonts: each refused in words, at once.
const hostile = [
	['a property name at a negative offset', { props: [{ name: 'FONT', value: 'x', nameat: 0x80000000 }] }, /properties name a string at 2147483648/],
	['a property name past the strings', { props: [{ name: 'FONT', value: 'x', nameat: 400 }] }, /properties name a string at 400, past their 7 bytes/],
	['a property value at a negative offset', { props: [{ name: 'FONT', value: 'x', valueat: 0xfffffff0 }] }, /properties name a string at 4294967280/],
	['three properties at negative offsets', { props: [0, 1, 2].map((k) => ({ name: 'FONT', value: 'x', nameat: 0x80000000 + k })) }, /past their/],
	['a code byte past 255', { codes: { ...ab, min1: 0xffff, max1: 0 } }, /codes run from byte 65535, 65 to 0, 67/],
	['a first code after the last', { codes: { ...ab, min2: 0x43, max2: 0x41 } }, /first no more than the last/],
	['more metrics than the table holds', { metricscount: 0xfffffff0 }, /cut short/],
	['more compressed metrics than the table holds', { compressed: true, metricscount: 0xffff }, /cut short/],
	['an ascent of 2^31 - 1', { ascent: 0x7fffffff }, /the font's ascent 2147483647 and descent 2: this page takes at most 1024/],
	['a glyph far left of its pen', { glyphs: [{ ...abc[0], l: -3000, r: -2997 }, abc[1], abc[2]] }, /glyph 0: its bitmap -3000, 0 from the pen .* at most 1024/],
	['an advance far past any glyph', { glyphs: [abc[0], { ...abc[1], w: 30000 }, abc[2]] }, /glyph 1: .*advance of 30000/],
];
for (const [what, o, why] of hostile)
	test(`refused: ${what}`, { timeout: 10000 }, () => {
		assert.throws(() => readpcf(makepcf({ glyphs: abc, codes: ab, props, ...o })), why);
	});

test('refused: counts of a table of properties past its end', { timeout: 10000 }, () => {
	const bytes = makepcf({ glyphs: abc, codes: ab, props });
	// The properties table is the first after the table of contents.
	const v = new DataView(bytes.buffer);
	v.setUint32(v.getUint32(8 + 12, true) + 4, 0xffffffff, true);
	assert.throws(() => readpcf(bytes), /cut short/);
});

test('a font of 40,000 glyphs, counts past 32,767, compressed metrics', { timeout: 60000 }, (t) => {
	const n = 40000;
	const one = glyph(1, 1);
	const dot = glyph(2, 2, (x, y) => x === y);
	const glyphs = Array.from({ length: n }, (_, k) => (k === n - 1 ? dot : one));
	const index = Array.from({ length: 157 * 256 }, (_, k) => (k < n ? k : 0xffff));
	const bytes = makepcf({ glyphs, compressed: true, codes: { min2: 0, max2: 255, min1: 0, max1: 156, dflt: n - 1, index }, props });
	const f = readpcf(bytes);
	assert.equal(f.glyphs.size, n);
	assert.equal(f.fallback, n - 1);
	same(f.glyphs.get(n - 1), { adv: 2, w: 2, h: 2, x: 0, y: 0, bits: [1, 0, 0, 1] }, 'the last glyph');
	if (!haspcf2bdf)
		return t.skip('pcf2bdf is not installed');
	const b = bdfglyphs(pcf2bdf(bytes));
	assert.equal(b.glyphs.size, n);
	same(f.glyphs.get(n - 1), b.glyphs.get(n - 1), 'the last glyph, as pcf2bdf reads it');
});

test('a default character of 65533 or 65534 kept', { timeout: 10000 }, () => {
	for (const dflt of [65533, 65534]) {
		const f = readpcf(makepcf({ glyphs: abc, codes: { min2: 0xfc, max2: 0xfe, min1: 0xff, max1: 0xff, dflt, index: [0, 1, 2] }, props }));
		assert.equal(f.fallback, dflt);
		assert.equal(f.glyphs.get(dflt), f.glyphs.get(f.fallback));
	}
});

// The code point of each code of charset, from X11's own table of it
// (xfonts-utils' map-*, or for a two-byte set the .enc file in
// xfonts-encodings' large/ that its encodings.dir names), or null when
// codes are code points (ISO 10646, or no charset named).
function reference(charset) {
	if (charset === 'iso10646-1' || charset === 'undefined-undefined')
		return null;
	const file = `/usr/share/fonts/X11/util/map-${charset.toUpperCase()}`;
	const dir = `${encodings}/large/encodings.dir`;
	const enc = fs.existsSync(dir) && new RegExp(`^${charset.replaceAll('.', '\\.')} (\\S+)$`, 'm').exec(fs.readFileSync(dir, 'latin1'));
	if (!fs.existsSync(file))
		return enc ? xenc(`${encodings}/large/${enc[1]}`) : undefined;
	const map = new Map();
	for (const m of fs.readFileSync(file, 'latin1').matchAll(/^(0x[0-9A-Fa-f]+)\s+(0x[0-9A-Fa-f]+)/gm))
		map.set(Number(m[1]), Number(m[2]));
	return map;
}

// Debian's fonts, a package a row, a few hundred glyphs of each file
// compared with pcf2bdf's BDF of it, the codes of an 8-bit charset through
// X11's table of it.
const packages = [
	['xfonts-unifont', /^unifont\.pcf\.gz$/],
	['xfonts-terminus', /^ter-u1[26]n_(unicode|iso-8859-(1|2|5|7|9|13|15|16)|koi8-r)\.pcf\.gz$/],
	['fonts-spleen', /^spleen-.*\.pcf\.gz$/],
	['xfonts-jmk', /^(modd|neep).*\.pcf\.gz$/],
	['xfonts-base', /^(6x13|9x15|10x20|cu12|cursor|10x20-ISO8859-16|6x10-KOI8-R)\.pcf\.gz$/],
	// Chinese, Korean and Japanese: GB 2312, KS C 5601, JIS X 0208.
	['xfonts-base (Chinese, Korean, Japanese)', /^(gb16fs|gb16st|gb24st|hanglg16|hanglm16|hanglm24|jiskan16|jiskan24|k14)\.pcf\.gz$/],
];
for (const [pkg, files] of packages)
	test(`${pkg}: the bitmaps pcf2bdf gives`, { timeout: 120000 }, (t) => {
		const list = fs.existsSync(misc) ? fs.readdirSync(misc).filter((f) => files.test(f)).sort() : [];
		if (!haspcf2bdf || list.length === 0)
			return t.skip(`pcf2bdf or ${pkg} is not installed`);
		for (const file of list) {
			const bytes = zlib.gunzipSync(fs.readFileSync(`${misc}/${file}`));
			const b = bdfglyphs(pcf2bdf(bytes));
			const map = reference(b.charset);
			if (map === undefined && b.charset !== 'fontspecific-0')
				assert.fail(`${file}: ${b.charset}, a charset with no table here`);
			if (map === undefined) {
				assert.throws(() => readpcf(bytes), /FontSpecific-0, is not one it knows/);
				continue;
			}
			const f = readpcf(bytes);
			const codes = [...b.glyphs.keys()].filter((c) => c >= 0 && (!map || map.has(c)));
			const cp = (c) => (map ? map.get(c) : c);
			const step = Math.max(1, Math.floor(codes.length / 300));
			for (let k = 0; k < codes.length; k += step)
				same(f.glyphs.get(cp(codes[k])), b.glyphs.get(codes[k]), `${file}, code ${codes[k]}`);
			assert.equal(f.glyphs.size, new Set(codes.map(cp)).size, `${file}: its glyphs`);
			if (b.glyphs.has(Number(b.dflt)) && (!map || map.has(Number(b.dflt))))
				assert.equal(f.fallback, cp(Number(b.dflt)), `${file}: its default character`);
		}
	});
