#!/usr/bin/env node
// dbpix-font: a font table from the command line, as the page makes one.
// Each glyph of a range in a bitmap font (BDF or PCF, gzipped or not, or a
// built-in font by its name) drawn on ten rows, written as a BMP and turned
// into its listing by the tool's own module, under labels naming its code;
// then the table of the glyphs' first labels and, for a proportional font,
// their widths. Or the same as C arrays.
import fs from 'node:fs';
import { parseArgs } from 'node:util';
import { runsync } from '../module/host.mjs';
import { memfs } from '../module/memfs.mjs';
import { fontcarray, fontlisting, glyphprefix } from '../listing/fonttable.mjs';
import { goodprefix, syntaxes } from '../listing/syntax.mjs';
import { biggest, writebmp } from '../pictures/remake.mjs';
import { cropwidth } from '../pictures/wide.mjs';
import { builtin, builtins, readfont } from '../text/fonts.mjs';
import { codename, fontglyphs, glyphwidths, lacking, parserange } from '../text/glyphs.mjs';

const usage = `Usage: dbpix-font FONT [RANGE] [options]
  FONT      a BDF or PCF file (gzipped or not), or a built-in font: ${builtins.join(', ')}
  RANGE     the characters, as 0-9A-Z .,!? or U+0020-U+007E; the space to ~ when left out
  --prefix P        the labels' prefix: P_41_ROW9 for A, P_TABLE, P_WIDTHS (FONT)
  --syntax S        ${syntaxes.map((s) => s.key).join(', ')} (asis)
  --order O         msb or lsb, where each byte's first pixel goes (msb)
  --width W         ${glyphwidths.map((w) => `${w.key} (${w.label})`).join(', ')}: fixed when left out
  --spacing N       blank columns after a glyph's ink, for --width ink (1)
  --pad N           each glyph padded to a multiple of 8 or 4 columns (8)
  --baseline N      rows above the baseline (the font's best)
  --missing M       what becomes of a code the font lacks: ${lacking.map((m) => `${m.key} (${m.label})`).join(', ')}: skip when left out
  --c L             C arrays instead: rows (Horizontal - 1 bit per pixel) or columns (Vertical - 1 bit per pixel)
  -o FILE           write to FILE, not to standard output
`;

// Ends with message on standard error and status 2.
function fail(message) {
	process.stderr.write(`dbpix-font: ${message}\n`);
	process.exit(2);
}

let args;
try {
	args = parseArgs({
		allowPositionals: true,
		options: {
			prefix: { type: 'string', default: 'FONT' },
			syntax: { type: 'string', default: 'asis' },
			order: { type: 'string', default: 'msb' },
			width: { type: 'string', default: 'fixed' },
			spacing: { type: 'string', default: '1' },
			pad: { type: 'string', default: '8' },
			baseline: { type: 'string' },
			missing: { type: 'string', default: 'skip' },
			c: { type: 'string' },
			o: { type: 'string' },
			help: { type: 'boolean', short: 'h' },
		},
	});
} catch (e) {
	fail(`${e.message}\n${usage}`);
}
const { values: o, positionals: [fontarg, rangearg = ' -~', ...extra] } = args;
if (o.help) {
	process.stdout.write(usage);
	process.exit(0);
}
if (!fontarg || extra.length)
	fail(`give a font and at most one range.\n${usage}`);
const one = (name, v, allowed) => {
	if (!allowed.includes(v))
		fail(`--${name} ${v}: one of ${allowed.join(', ')}.`);
	return v;
};
const whole = (name, v, lo, hi) => {
	if (!/^-?\d+$/.test(v) || Number(v) < lo || Number(v) > hi)
		fail(`--${name} ${v}: a whole number from ${lo} to ${hi}.`);
	return Number(v);
};
one('syntax', o.syntax, syntaxes.map((s) => s.key));
one('order', o.order, ['msb', 'lsb']);
one('width', o.width, glyphwidths.map((w) => w.key));
one('missing', o.missing, lacking.map((m) => m.key));
if (o.c !== undefined)
	one('c', o.c, ['rows', 'columns']);
const pad = Number(one('pad', o.pad, ['8', '4']));
const spacing = whole('spacing', o.spacing, -100, 1 << 20);
const base = o.baseline === undefined ? null : whole('baseline', o.baseline, 0, 100);
if (!goodprefix(o.prefix))
	fail(`--prefix ${o.prefix}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`);

// The font: a file, else a built-in one by its name.
let font;
if (fs.existsSync(fontarg)) {
	let f;
	try {
		f = await readfont(new Uint8Array(fs.readFileSync(fontarg)), biggest);
	} catch (e) {
		fail(`${fontarg}: ${e.message}`);
	}
	if (f.outline)
		fail(`${fontarg}: an outline font, which a browser draws: make its table in the page, dbpix.html.`);
	font = f.bitmap;
} else if (builtins.includes(fontarg)) {
	font = builtin(fontarg);
} else {
	fail(`${fontarg}: no such file, nor a built-in font (${builtins.join(', ')}).`);
}

let codes, drawn;
try {
	codes = parserange(rangearg);
	drawn = fontglyphs(font, codes, { width: o.width, spacing, base, missing: o.missing });
} catch (e) {
	fail(`${fontarg}: ${e.message}`);
}
const most = Math.min(cropwidth(pad), 255);
const wide = drawn.glyphs.find((g) => g.width > most);
if (wide)
	fail(`${fontarg}: the glyph of ${codename(wide.code)} is ${wide.width} columns wide, and a font table takes at most ${most}.`);
if (drawn.missing.length)
	process.stderr.write(`dbpix-font: ${fontarg} has no ${drawn.missing.map(codename).join(', ')}: ${o.missing === 'skip' ? 'left out, 0 in the table' : 'drawn as its default character'}.\n`);

// Each glyph's listing, as the tool writes it of the glyph's BMP.
const module = new WebAssembly.Module(fs.readFileSync(new URL('dbpix.wasm', import.meta.url)));
const glyphs = drawn.glyphs.map((g) => {
	const w = Math.max(1, Math.ceil(g.width / pad)) * pad;
	const ink = new Uint8Array(w * 10);
	for (let y = 0; y < 10; y++)
		ink.set(g.bits.subarray(y * g.width, (y + 1) * g.width), y * w);
	const files = memfs(new Map([['in.bmp', writebmp(ink, w)]]));
	const { status, stdout } = runsync(module, { fs: files, argv: ['dbpix', 'in', 'out'] });
	if (status !== 0)
		fail(`the tool stopped with status ${status}: ${stdout}`);
	const listing = files.files.get('out.txt');
	const prefix = glyphprefix(o.prefix, g.code);
	const rows = [];
	for (let y = 0; y < 10; y++)
		rows.push(Array.from(ink.subarray(y * w, (y + 1) * w)).join(''));
	return { code: g.code, width: g.width, listing: new TextDecoder('latin1').decode(listing), prefix, name: prefix.replace(/_ROW$/, ''), rows };
});

const text = o.c
	? fontcarray(glyphs, o.c, o.prefix, drawn.proportional, codes[0], codes[codes.length - 1])
	: fontlisting(glyphs, { syntax: o.syntax, order: o.order, prefix: o.prefix, widths: drawn.proportional, first: codes[0], last: codes[codes.length - 1] });
if (o.o)
	fs.writeFileSync(o.o, text, 'latin1');
else
	process.stdout.write(Buffer.from(text, 'latin1'));
