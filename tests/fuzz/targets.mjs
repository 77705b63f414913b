// The page's parsers as the fuzzer drives them: one entry a target, each
// with the seeds it starts from, the words worth trying in it, and run,
// which hands it one input. A module's own refusal is a plain Error; any
// other exception escaping run is a finding.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { gunzipSync, gzipSync } from 'node:zlib';

const web = process.env.DBPIX_WEB;
const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const fixtures = path.join(top, 'tests/fixtures');
const misc = '/usr/share/fonts/X11/misc';
const latin = new TextDecoder('latin1');
const utf8 = new TextDecoder();
const mod = (p) => import(path.join(web, p));

// The fixtures whose names end in ext.
const files = (ext) => fs.readdirSync(fixtures).filter((f) => f.endsWith(ext)).map((f) => fs.readFileSync(path.join(fixtures, f)));
// The small built-in X11 fonts, as Debian installs them (gzipped PCF).
const pcfgz = () => ['4x6', '5x7', '5x8', '6x10'].map((n) => path.join(misc, `${n}.pcf.gz`)).filter((f) => fs.existsSync(f)).map((f) => fs.readFileSync(f));
// The same as BDF, through pcf2bdf where it is installed.
const bdfs = () => pcfgz().map((gz) => spawnSync('pcf2bdf', [], { input: gunzipSync(gz) })).filter((r) => r.status === 0).map((r) => r.stdout);
// Pictures of the other kinds check.mjs walks, made by Pillow from a fixture.
const pictures = () => {
	const py = `import io, sys
from PIL import Image, ImageOps
a = Image.open(sys.argv[1]).convert('RGB')
for f, kw in [('GIF', {}), ('JPEG', {}), ('WEBP', {}), ('GIF', {'save_all': True, 'append_images': [ImageOps.invert(a)]}), ('PNG', {'save_all': True, 'append_images': [ImageOps.invert(a)]})]:
    b = io.BytesIO(); a.save(b, f, **kw); sys.stdout.buffer.write(len(b.getvalue()).to_bytes(4, 'big') + b.getvalue())`;
	const r = spawnSync('/usr/bin/python3', ['-c', py, path.join(fixtures, 'ok.png')]);
	const out = [];
	for (let k = 0; r.status === 0 && k + 4 <= r.stdout.length;) {
		const n = r.stdout.readUInt32BE(k);
		out.push(r.stdout.subarray(k + 4, k + 4 + n));
		k += 4 + n;
	}
	return out;
};

export const targets = {
	check: {
		seeds: () => [...files('.png'), ...files('.bmp'), ...pictures()],
		words: ['\x89PNG\r\n\x1a\n', 'IHDR', 'IDAT', 'IEND', 'acTL', 'fcTL', 'GIF89a', '!\xf9\x04', '\xff\xd8', '\xff\xd9', '\xff\xda', 'RIFF', 'WEBP', 'VP8X', 'ANMF'],
		async setup() {
			const { damage, frames, kind } = await mod('pictures/check.mjs');
			return (b) => [kind(b), damage(b), frames(b)];
		},
	},
	// The pictures the page decodes itself: a plain PNG, a GIF's first frame.
	png: {
		seeds: () => [...files('.png'), ...pictures().slice(4)],
		words: ['IHDR', 'PLTE', 'tRNS', 'IDAT', 'IEND', '\x78\x9c', '\x00\x00\x00\x0d', '\x08\x03', '\x08\x06', '\x01\x00'],
		async setup() {
			const { plainpng } = await mod('pictures/png.mjs');
			return (b) => plainpng(b);
		},
	},
	gif: {
		// Pillow's, and a GIF of 4 x 2 it wrote, for where it is missing.
		seeds: () => [Buffer.from('47494638376104000200810000000000ffffff0000000000002c000000000400020000080900010408201080c080003b', 'hex'),
			...pictures().filter((b) => b[0] === 0x47)],
		words: ['GIF89a', '!\xf9\x04', ',', ';', '\x00', '\x08', '\xff\xff'],
		async setup() {
			const { gifstill } = await mod('pictures/gif.mjs');
			return (b) => gifstill(b);
		},
	},
	bdf: {
		seeds: bdfs,
		words: ['STARTFONT 2.1\n', 'STARTCHAR ', 'ENCODING ', 'BBX ', 'DWIDTH ', 'BITMAP\n', 'ENDCHAR\n', 'FONTBOUNDINGBOX ', 'CHARSET_REGISTRY ', 'DEFAULT_CHAR ', 'FONT_ASCENT ', '-2147483648', '4294967295', 'ENDFONT\n'],
		async setup() {
			const { readbdf } = await mod('text/bdf.mjs');
			return (b) => readbdf(latin.decode(b));
		},
	},
	pcf: {
		seeds: () => pcfgz().map((gz) => gunzipSync(gz)),
		words: ['\x01fcp', '\xff\xff\xff\x7f', '\x00\x00\x00\x80', '\xff\xff\xff\xff', '\x0e\x00\x00\x00', '\x0c\x00\x00\x00'],
		async setup() {
			const { ispcf, readpcf } = await mod('text/pcf.mjs');
			return (b) => ispcf(b) && readpcf(b);
		},
	},
	fonts: {
		seeds: () => [...pcfgz(), ...bdfs().slice(0, 1).map((b) => gzipSync(b))],
		words: ['\x1f\x8b\x08\x00'],
		async setup() {
			const { readfont } = await mod('text/fonts.mjs');
			return (b) => readfont(b, 64 * 1024 * 1024);
		},
	},
	carray: {
		seeds: () => [
			'// \'glyph\', 16x10px\nconst unsigned char glyph [] PROGMEM = {\n\t0x00, 0x3c, 0x42, 0x81, 0xff, 0x81, 0x42, 0x3c, 0x00, 0x18,\n\t0x00, 0x3c, 0x42, 0x81, 0xff, 0x81, 0x42, 0x3c, 0x00, 0x18\n};\n',
			'static const uint8_t a[20] = { 255, 129, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };\n',
		].map((s) => Buffer.from(s)),
		words: ['{', '}', ',', '0x', '0b', '// ', '/* */', 'x10px', 'const unsigned char ', '[] = ', 'PROGMEM', '#define W 16\n'],
		async setup() {
			const { iscarray, readcarray } = await mod('listing/carray.mjs');
			return (b) => {
				const s = utf8.decode(b);
				return [iscarray(s), readcarray(s), readcarray(s, b[0] ?? 8)];
			};
		},
	},
	readback: {
		seeds: () => files('.txt'),
		words: ['TEXT9:\r\n', '    DB %', '.byte %', '!byte %', 'DB 0101b', '_ROW0:', '\r\n'],
		async setup() {
			const { pixels, readlisting } = await mod('listing/readback.mjs');
			return (b) => {
				const s = latin.decode(b);
				return [pixels(b), readlisting(s, 'msb'), readlisting(s, 'lsb')];
			};
		},
	},
	bmpinfo: {
		seeds: () => files('.bmp'),
		words: ['BM', '\x28\x00\x00\x00', '\x0c\x00\x00\x00', '\x08\x00', '\x01\x00', '\xff\xff\xff\x7f', '\x00\x00\x00\x80'],
		async setup() {
			const { problems, readbmp } = await mod('pictures/bmpinfo.mjs');
			const grid = { width: 16, bits: new Uint8Array(160) };
			return (b) => [readbmp(b), problems(b, grid)];
		},
	},
	// A line of text in the built-in 4x6: its first byte the spacing and the
	// way letters advance, the rest the text.
	layout: {
		seeds: () => ['Hello, world', 'Mill,jg!', 'a\u2603b\u20ac\u00a4', 'W'.repeat(300)].map((s) => Buffer.from(`\x00${s}`)),
		words: ['\u2603', '\u{1f600}', '\u0301', '\t', ' '],
		async setup() {
			const { builtin } = await mod('text/fonts.mjs');
			const { layout } = await mod('text/text.mjs');
			const font = builtin('4x6');
			const ways = ['font', 'fixed', 'proportional'];
			return (b) => layout(font, utf8.decode(b.subarray(1)), { spacing: ((b[0] ?? 0) & 15) - 4, advance: ways[((b[0] ?? 0) >> 4) % 3], most: 2000 });
		},
	},
};
