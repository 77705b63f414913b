// bdf.mjs on BDF fonts written here, sound and hostile: each charset's
// codes on X11's code points, glyph offsets and advances bounded, the
// baseline and the default character as the font gives them; and the
// charset tables as mkcharsets.mjs makes them from X11's files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import test from 'node:test';

import { encodings, widesets, xenc } from './xenc.mjs';

const web = process.env.DBPIX_WEB;
const { charmap, readbdf } = await import(`${web}/text/bdf.mjs`);
const { readpcf } = await import(`${web}/text/pcf.mjs`);

// A BDF font of the glyphs given as [code, BBX, rows, DWIDTH], with the
// properties and lines given.
function bdf({ props = {}, glyphs = [[0x41, '2 2 0 0', ['80', '40']]], box = '8 10 0 -2', lines = [] }) {
	const p = Object.entries(props).map(([k, v]) => `${k} ${typeof v === 'string' ? `"${v}"` : v}`);
	return ['STARTFONT 2.1', 'FONT -made-here', 'SIZE 10 75 75', `FONTBOUNDINGBOX ${box}`, ...lines,
		`STARTPROPERTIES ${p.length}`, ...p, 'ENDPROPERTIES', `CHARS ${glyphs.length}`,
		...glyphs.flatMap(([code, bbx, rows, dwidth]) => [`STARTCHAR c${code}`, `ENCODING ${code}`, `DWIDTH ${dwidth ?? 8} 0`, `BBX ${bbx}`, 'BITMAP', ...rows, 'ENDCHAR']),
		'ENDFONT', ''].join('\n');
}
const charset = (registry, encoding, codes) => bdf({ props: { CHARSET_REGISTRY: registry, CHARSET_ENCODING: encoding, FONT_ASCENT: 8, FONT_DESCENT: 2 }, glyphs: codes.map((c) => [c, '1 1 0 0', ['80']]) });

// A charset, codes of a font in it, and where X11's tables put them: a code
// point, or null for a code the font's charset leaves without one.
const charsets = [
	['ISO8859', '16', [[0xa4, 0x20ac], [0xaa, 0x218], [0x41, 0x41]]],
	['ISO8859', '9', [[0x80, 0x80], [0x9f, 0x9f], [0xdd, 0x130], [0xd0, 0x11e]]],
	['ISO8859', '1', [[0x80, 0x80], [0x9f, 0x9f], [0xa4, 0xa4], [0xff, 0xff]]],
	['Microsoft', 'CP1251', [[0xc0, 0x410], [0x88, 0x20ac], [0xff, 0x44f], [0x98, 0x98]]],
	['JISX0201.1976', '0', [[0x5c, 0xa5], [0x7e, 0x203e], [0xb1, 0xff71], [0x41, 0x41], [0xe0, null], [0, 0]]],
	['KOI8', 'U', [[0xae, 0x255d], [0xbe, 0x256c], [0xa4, 0x454], [0xb4, 0x404], [0xc1, 0x430]]],
	['KOI8', 'R', [[0xa4, 0x2553], [0xc1, 0x430]]],
	// The two-byte sets: GBK's small Roman numerals, which GB 2312 lacks,
	// left out; JIS X 0208's wave dash and minus, not the fullwidth forms
	// of the browsers' EUC-JP; KS C 5601's euro; no ASCII in any.
	['GB2312.1980', '0', [[0x2121, 0x3000], [0x3021, 0x554a], [0x2221, null], [0x2a21, null], [0x41, null]]],
	['JISX0208.1983', '0', [[0x2141, 0x301c], [0x215d, 0x2212], [0x2422, 0x3042], [0x3021, 0x4e9c], [0x2d21, null], [0x7425, 0x51dc], [0x7427, null]]],
	['KSC5601.1987', '0', [[0x2266, 0x20ac], [0x3021, 0xac00], [0x4a21, 0x4f3d], [0x4921, null]]],
	['JISX0212.1990', '0', [[0x2237, 0x7e], [0x3021, 0x4e02], [0x7321, null]]],
	['ISO10646', '1', [[0x20ac, 0x20ac], [0x41, 0x41]]],
	['FOO', '1', [[0x41, 0x41], [0xc0, null]]],
];
for (const [registry, encoding, codes] of charsets)
	test(`the codes of ${registry}-${encoding} on X11's code points`, () => {
		const f = readbdf(charset(registry, encoding, codes.map(([c]) => c)));
		const want = codes.map(([, cp]) => cp).filter((cp) => cp !== null).sort((a, b) => a - b);
		assert.deepEqual([...f.glyphs.keys()].sort((a, b) => a - b), want);
	});

test('a font only of codes of a charset not known here refused in words', () => {
	assert.throws(() => readbdf(charset('CNS11643.1992', '1', [0x2121, 0x4421])), /its charset, CNS11643.1992-1, is not one it knows/);
});

// Every code of each two-byte set where X11's .enc file puts it, and no
// other code taken.
for (const [registry, encoding, file] of widesets)
	test(`every code of ${registry}-${encoding} on the code point ${file}.enc gives it`, (t) => {
		const want = xenc(`${encodings}/large/${file}.enc.gz`);
		if (!want)
			return t.skip('xfonts-encodings is not installed');
		const got = charmap(registry, encoding);
		const wrong = [...want].filter(([c, cp]) => got.get(c) !== cp).map(([c, cp]) => `${c.toString(16)}: ${got.get(c)?.toString(16)}, not ${cp.toString(16)}`);
		assert.deepEqual(wrong, []);
		assert.deepEqual([...got.keys()].filter((c) => !want.has(c)).map((c) => c.toString(16)), [], 'codes the .enc leaves out');
	});

// Debian's fonts in those charsets, read as PCF and as pcf2bdf's BDF: the
// euro of ISO 8859-16 is at its own code point, and both readers agree.
// Each with its default character kept: code 0, or Terminus's "?".
const installed = [
	['10x20-ISO8859-16.pcf.gz', 0x20ac, 0xa4, 0],
	['ter-u12n_cp1251.pcf.gz', 0x410, 0xc0, 63],
	['ter-u12n_koi8-u.pcf.gz', 0x255d, 0x40e, 63],
	['ter-u12n_iso-8859-9.pcf.gz', 0x130, 0xdd, 63],
	['7x14-JISX0201.1976-0.pcf.gz', 0xff71, 0xb1, 0],
	// The default character, code 0x2121, is the ideographic space.
	['gb16st.pcf.gz', 0x554a, 0x2170, 0x3000],
	['hanglm16.pcf.gz', 0xac00, 0x41, 0x3000],
	['k14.pcf.gz', 0x301c, 0xff5e, 0x3000],
	['jiskan16.pcf.gz', 0x3042, 0x41, 0x3000],
];
for (const [file, has, lacks, dflt] of installed)
	test(`${file}: U+${has.toString(16)} drawn, U+${lacks.toString(16)} not`, (t) => {
		const path = `/usr/share/fonts/X11/misc/${file}`;
		if (!fs.existsSync(path))
			return t.skip(`${file} is not installed`);
		const bytes = execFileSync('gzip', ['-dc', path]);
		const p = readpcf(bytes);
		assert.ok(p.glyphs.has(has));
		assert.ok(!p.glyphs.has(lacks));
		assert.equal(p.fallback, dflt, 'the default character');
		let b;
		try {
			b = readbdf(execFileSync('pcf2bdf', { input: bytes, maxBuffer: 1 << 26 }).toString('latin1'));
		} catch (e) {
			if (e.code === 'ENOENT')
				return t.skip('pcf2bdf is not installed');
			throw e;
		}
		assert.deepEqual([...b.glyphs.keys()].sort(), [...p.glyphs.keys()].sort());
		assert.deepEqual([...b.glyphs.get(has).bits], [...p.glyphs.get(has).bits]);
	});

test('the charset tables are what mkcharsets.mjs makes of X11\'s files', (t) => {
	if (!['/usr/share/fonts/X11/util/map-ISO8859-16', '/usr/share/fonts/X11/encodings/microsoft-cp1251.enc.gz', '/usr/share/i18n/charmaps/KOI8-U.gz'].every((f) => fs.existsSync(f)))
		return t.skip('xfonts-utils, xfonts-encodings or locales is not installed');
	const made = execFileSync('node', [`${web}/text/mkcharsets.mjs`], { maxBuffer: 1 << 24 }).toString();
	assert.ok(made === fs.readFileSync(`${web}/text/charsets.mjs`, 'utf8'), 'web/text/charsets.mjs differs from what mkcharsets.mjs makes: remake it');
});

// Glyph offsets and advances: a bound either way, the largest taken.
const reach = [
	['BBX 1 1 -1025 0', { glyphs: [[0x41, '1 1 -1025 0', ['80']]] }, /line \d+: glyph c65: its bitmap -1025, 0 from the pen .* at most 1024/],
	['BBX 1 1 0 6.4e41', { glyphs: [[0x41, '1 1 0 640000000000000000000000000000000000000000', ['80']]] }, /glyph c65: its bitmap 0, 6.4e\+41 from the pen/],
	['DWIDTH 1025 0', { glyphs: [[0x41, '1 1 0 0', ['80'], 1025]] }, /glyph c65: .*advance of 1025/],
	['the font\'s DWIDTH -2000 0', { lines: ['DWIDTH -2000 0'] }, /line 6: DWIDTH: .*advance of -2000/],
	['FONT_ASCENT 5000', { props: { FONT_ASCENT: 5000, FONT_DESCENT: 2 } }, /the font's ascent 5000 and descent 2: this page takes at most 1024 either way/],
	['a glyph 257 wide', { glyphs: [[0x41, '257 1 0 0', ['FF'.repeat(33)]]] }, /a bitmap of 257 x 1 pixels; this page takes at most 256 x 256/],
];
for (const [what, o, why] of reach)
	test(`refused: ${what}`, () => {
		assert.throws(() => readbdf(bdf(o)), why);
	});

test('the largest glyph, 256 x 256, at the farthest offsets and advance', () => {
	const f = readbdf(bdf({ glyphs: [[0x41, '256 256 -1024 1024', Array(256).fill('F'.repeat(64)), -1024]] }));
	const g = f.glyphs.get(0x41);
	assert.deepEqual([g.w, g.h, g.x, g.y, g.adv], [256, 256, -1024, 1024, -1024]);
	assert.equal(g.bits.reduce((a, b) => a + b), 256 * 256);
});

// The baseline: FONT_ASCENT and FONT_DESCENT, or the bounding box's.
const baselines = [
	['FONT_ASCENT and FONT_DESCENT', { props: { FONT_ASCENT: 7, FONT_DESCENT: 3 } }, [7, 3]],
	['no FONT_DESCENT: the bounding box 8 10 0 -2', { box: '8 10 0 -2' }, [8, 2]],
	['no FONT_DESCENT: the bounding box 6 13 0 -3', { box: '6 13 0 -3' }, [10, 3]],
	['no FONT_DESCENT: a bounding box above the baseline', { box: '6 9 0 1' }, [10, -1]],
];
for (const [what, o, [ascent, descent]] of baselines)
	test(`the baseline: ${what}`, () => {
		const f = readbdf(bdf(o));
		assert.deepEqual([f.ascent, f.descent], [ascent, descent]);
	});

test('DEFAULT_CHAR kept as the fallback, on its code point', () => {
	const glyphs = [[0x41, '1 1 0 0', ['80']], [0xa4, '2 1 0 0', ['C0']]];
	assert.equal(readbdf(bdf({ props: { DEFAULT_CHAR: 0xa4 }, glyphs })).fallback, 0xa4);
	assert.equal(readbdf(bdf({ props: { DEFAULT_CHAR: 0xa4, CHARSET_REGISTRY: 'ISO8859', CHARSET_ENCODING: '16' }, glyphs })).fallback, 0x20ac);
	assert.equal(readbdf(bdf({ glyphs })).fallback, null);
});
