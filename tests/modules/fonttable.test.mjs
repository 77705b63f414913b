// dbpix-font, the font table's command, as built beside the module: each
// glyph against netpbm's pbmtext drawing that one character from the same
// BDF, reached through the table in the file assembled by pasmo, 64tass,
// acme and nasm; its C compiled by gcc and indexed the same way; a code the
// font lacks, a proportional font, and input that makes no table.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { assemble, assemblers, bdfof, lookup, pbmglyph, scratch } from './fontcheck.mjs';

const build = process.env.DBPIX_BUILD;
const command = path.join(build, 'dbpix-font.mjs');
const misc = '/usr/share/fonts/X11/misc';
const have = (p) => spawnSync('sh', ['-c', `command -v ${p}`]).status === 0;
// Why a test cannot run: the programs of names that are missing, or false.
const need = (...names) => {
	const lack = names.filter((p) => !have(p));
	return lack.length > 0 && `${lack.join(', ')} not installed`;
};

// Runs dbpix-font with args: { status, out, err }.
function font(...args) {
	const r = spawnSync('node', [command, ...args], { maxBuffer: 1 << 26 });
	return { status: r.status, out: r.stdout, err: r.stderr.toString() };
}

// Each bitmap font a font table is made of, by its PCF file.
const fonts = [
	...['6x10', '5x8', '5x7', '4x6'].map((n) => [`${n}, built in`, n, `${misc}/${n}.pcf.gz`]),
	['Terminus 12, of 12 rows', `${misc}/ter-u12n_unicode.pcf.gz`, `${misc}/ter-u12n_unicode.pcf.gz`],
	['Spleen 5x8', `${misc}/spleen-5x8.pcf.gz`, `${misc}/spleen-5x8.pcf.gz`],
	['Spleen 6x12', `${misc}/spleen-6x12.pcf.gz`, `${misc}/spleen-6x12.pcf.gz`],
];
const ascii = Array.from({ length: 95 }, (_, k) => 32 + k);

for (const [what, arg, pcf] of fonts)
	test(`${what}: the space to ~, each glyph pbmtext's, reached through the table in each assembler`, { skip: need('pbmtext', 'pcf2bdf') || (!fs.existsSync(pcf) && `no ${pcf}`) }, () => {
		const bdf = bdfof(pcf);
		const want = new Map(ascii.map((c) => [c, pbmglyph(bdf, String.fromCodePoint(c))]));
		for (const a of assemblers) {
			if (!have(a[0])) {
				console.log(`# ${a[0]} is not installed: skipped`);
				continue;
			}
			const r = font(arg, '--syntax', a[1]);
			assert.equal(r.status, 0, r.err);
			assert.equal(r.err, '');
			const bin = assemble(a, r.out, false);
			for (const c of ascii) {
				const w = want.get(c)[0].length;
				const got = lookup(bin, c, Math.ceil(w / 8));
				assert.deepEqual(got.rows.map((s) => s.slice(0, w)), want.get(c), `${a[0]}: ${String.fromCodePoint(c)}`);
				assert.ok(got.rows.every((s) => !s.slice(w).includes('1')), `${a[0]}: ${String.fromCodePoint(c)} padded with blank columns`);
			}
		}
	});

test('6x10, proportional: each glyph its ink and two blank columns, its width in the widths', { skip: need('pbmtext', 'pcf2bdf') }, () => {
	const bdf = bdfof(`${misc}/6x10.pcf.gz`);
	const codes = [...'Mil.jg!W'].map((c) => c.codePointAt(0));
	for (const a of assemblers.filter(([n]) => have(n))) {
		const r = font('6x10', 'Mil.jg!W', '--width', 'ink', '--spacing', '2', '--syntax', a[1]);
		assert.equal(r.status, 0, r.err);
		const bin = assemble(a, r.out, true);
		for (const c of codes) {
			const full = pbmglyph(bdf, String.fromCodePoint(c));
			const cols = [...full[0]].map((_, x) => full.some((s) => s[x] === '1'));
			const from = cols.indexOf(true), to = cols.lastIndexOf(true);
			const want = full.map((s) => `${s.slice(from, to + 1)}00`);
			const got = lookup(bin, c, 1);
			assert.equal(got.width, to - from + 3, `${a[0]}: the width of ${String.fromCodePoint(c)}`);
			assert.deepEqual(got.rows.map((s) => s.slice(0, got.width)), want, `${a[0]}: ${String.fromCodePoint(c)}`);
		}
		// The codes between, none of them asked for, are 0 in both tables.
		assert.equal(lookup(bin, 'N'.codePointAt(0), 1), null, a[0]);
	}
});

test('a code the font lacks: named, and 0 in the table, or drawn as its default character', { skip: need('pasmo') }, () => {
	const skip = font('6x10', '}~U+007F');
	assert.equal(skip.status, 0, skip.err);
	assert.equal(skip.err, 'dbpix-font: 6x10 has no U+007F: left out, 0 in the table.\n');
	const bin = assemble(assemblers[0], skip.out, false);
	assert.equal(lookup(bin, 0x7f, 1), null);
	assert.notEqual(lookup(bin, 0x7e, 1), null);
	assert.doesNotMatch(skip.out.toString(), /FONT_7F_ROW/);

	const drawn = font('6x10', '}~U+007F', '--missing', 'default');
	assert.equal(drawn.err, 'dbpix-font: 6x10 has no U+007F: drawn as its default character.\n');
	const box = lookup(assemble(assemblers[0], font('6x10', 'U+0000').out, false), 0, 1);
	assert.deepEqual(lookup(assemble(assemblers[0], drawn.out, false), 0x7f, 1), box);
	assert.ok(box.rows.join('').includes('1'), 'the default character has ink');
});

// The C of a font table compiled with a program that prints, for each code,
// the bytes its entry in the table points at (n of them), or "none".
function cbytes(text, codes, n) {
	const d = scratch();
	fs.writeFileSync(path.join(d, 'font.h'), text);
	fs.writeFileSync(path.join(d, 'main.c'), `#include <stdio.h>\n#define PROGMEM\n#include "font.h"\nint main(void) {\n\tstatic const int codes[] = { ${codes.join(', ')} };\n`
		+ `\tfor (unsigned k = 0; k < sizeof codes / sizeof *codes; k++) {\n\t\tconst unsigned char *g = FONT_table[codes[k] - FONT_FIRST];\n`
		+ `\t\tif (!g) { puts("none"); continue; }\n\t\tfor (int i = 0; i < ${n}; i++) printf("%02x", g[i]);\n\t\tputs("");\n\t}\n\treturn 0;\n}\n`);
	execFileSync('gcc', ['-std=c99', '-Wall', '-Werror', '-o', 'main', 'main.c'], { cwd: d, stdio: ['ignore', 'pipe', 'pipe'] });
	return execFileSync(path.join(d, 'main')).toString().trim().split('\n');
}

test('C arrays of a font, by rows and in columns of eight rows, compiled and indexed by code', { skip: need('gcc', 'pbmtext', 'pcf2bdf') }, () => {
	const bdf = bdfof(`${misc}/5x8.pcf.gz`);
	const codes = [0x20, 0x41, 0x67, 0x7e];
	const want = codes.map((c) => pbmglyph(bdf, String.fromCodePoint(c)));
	// Rows: each row a byte, the first pixel in the top bit.
	const rows = font('5x8', '--c', 'rows');
	assert.equal(rows.status, 0, rows.err);
	assert.match(rows.out.toString(), /^\/\/ 'FONT_41', 5x10px\nconst unsigned char FONT_41 \[\] PROGMEM = \{$/m);
	assert.deepEqual(cbytes(rows.out, codes, 10), want.map((g) => g.map((s) => parseInt(s.padEnd(8, '0'), 2).toString(16).padStart(2, '0')).join('')));
	// Columns: a byte a column, the top row in the low bit; rows 8 and 9
	// in a second byte, the rest of it blank.
	const cols = font('5x8', '--c', 'columns');
	assert.equal(cols.status, 0, cols.err);
	assert.deepEqual(cbytes(cols.out, codes, 10), want.map((g) => [0, 8].map((y) => [...g[0]].map((_, x) => {
		let v = 0;
		for (let k = 0; k < 8 && y + k < 10; k++)
			v += Number(g[y + k][x]) * 2 ** k;
		return v.toString(16).padStart(2, '0');
	}).join('')).join('')));
	// A code left out is a null pointer.
	assert.deepEqual(cbytes(font('6x10', '}~U+007F', '--c', 'rows').out, [0x7f], 1), ['none']);
});

// A font of no glyphs.
const empty = 'STARTFONT 2.1\nFONT empty\nSIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 0\nENDFONT\n';
const bad = [
	['a range of no code the font has', ['6x10', '☃'], /6x10: the font has no U\+2603 "☃", the one code asked for: no table\./],
	['a range of codes none of which it has', ['6x10', 'U+3000-U+3010'], /none of the 17 codes asked for, U\+3000 "　" to U\+3010 "【": no table\./],
	['a glyph wider than a table takes', ['6x10', 'A', '--width', 'ink', '--spacing', '300'], /the glyph of U\+0041 "A" is 305 columns wide, and a font table takes at most 255\./],
	['more glyphs than a table takes', ['6x10', 'U+0000-U+0FFF', '--missing', 'default'], /6x10: 4096 glyphs, and a font table takes at most 1024: give a shorter range\./],
	['a table of more codes than it takes, from first to last', ['6x10', 'AU+10FFFF'], /U\+0041 "A" to U\+10FFFF[^:]*: a table of 1114047 codes, and a font table takes at most 65536\./],
	['a range naming more codes than a table takes, over and over', ['6x10', 'U+0000-U+FFFF'.repeat(2000)], /more than 65536 codes: a font table takes at most 65536\./],
	['a font of no glyphs', [null, ' -~'], /the font holds no glyph/],
	['a range that runs backwards', ['6x10', 'Z-A'], /U\+005A "Z"-U\+0041 "A" runs backwards/],
	['an outline font, which only a browser draws', ['/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'], /an outline font, which a browser draws/],
	['no such font', ['nofont'], /nofont: no such file, nor a built-in font/],
	['a syntax there is none of', ['6x10', '--syntax', 'z80'], /--syntax z80: one of asis, byte, acme, suffix\./],
];
for (const [what, args, message] of bad)
	test(`no table for ${what}: a clear message, status 2, no file`, () => {
		const d = scratch();
		if (args[0] === null) {
			args[0] = path.join(d, 'empty.bdf');
			fs.writeFileSync(args[0], empty);
		}
		const out = path.join(d, 'out.txt');
		const r = font(...args, '-o', out);
		assert.equal(r.status, 2);
		assert.match(r.err, message);
		assert.equal(fs.existsSync(out), false);
	});

test('the README\'s command, as it is written there', { skip: need('pasmo') }, () => {
	const readme = fs.readFileSync(new URL('../../README.md', import.meta.url), 'utf8');
	const cmd = /^node build-wasm\/dbpix-font\.mjs .*$/m.exec(readme)?.[0];
	assert.ok(cmd, 'the README gives a dbpix-font command');
	const d = scratch();
	fs.mkdirSync(path.join(d, 'build-wasm'));
	for (const f of fs.readdirSync(build).filter((f) => /\.(mjs|wasm)$/.test(f)))
		fs.copyFileSync(path.join(build, f), path.join(d, 'build-wasm', f));
	execFileSync('sh', ['-c', cmd], { cwd: d });
	const out = /-o (\S+)|>(\S+)/.exec(cmd).slice(1).find(Boolean);
	const text = fs.readFileSync(path.join(d, out), 'latin1');
	assert.match(text, /^FONT_41_ROW9:\r$/m);
	assert.match(text, /^FONT_TABLE:\r$/m);
});
