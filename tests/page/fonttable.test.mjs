// A font table made in the page as a person makes one: each built-in font, a
// Terminus and a Spleen PCF opened, the combined file in each syntax byte
// for byte what dbpix-font writes (which module.fonttable holds to
// pbmtext), assembled by pasmo, 64tass, acme and nasm and each glyph
// reached through the table and equal to pbmtext's; DejaVu Sans at 10 px the
// same through the assemblers; the C arrays by rows and in columns equal to
// image2cpp's own bytes for the same pictures, and read back; bad input
// refused in words; in both browsers.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { assemble, assemblers, bdfof, lookup, pbmglyph } from '../modules/fontcheck.mjs';
import { choose, download, everybrowser, fill, kinds, open, pagefile, pick, preview, put, test } from './browser.mjs';

const build = path.dirname(pagefile);
const command = path.join(build, 'dbpix-font.mjs');
const misc = '/usr/share/fonts/X11/misc';
const dejavu = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const peer = path.resolve(fileURLToPath(new URL('../../', import.meta.url)), '../shared/peers/image2cpp/index.html');
const have = (p) => spawnSync('sh', ['-c', `command -v ${p}`]).status === 0;
const need = (...names) => {
	const lack = names.filter((p) => !have(p));
	return lack.length > 0 && `${lack.join(', ')} not installed`;
};
const browsers = everybrowser();
const ascii = Array.from({ length: 95 }, (_, k) => 32 + k);
const syntaxes = ['asis', 'byte', 'acme', 'suffix'];

// What dbpix-font writes with args.
function cli(...args) {
	return execFileSync('node', [command, ...args], { maxBuffer: 1 << 26 });
}

// Chooses the font file through the page's font input and waits for it.
async function openfont(t, file) {
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
	await (await t.p.$('#fontfile')).uploadFile(file);
	await t.p.waitForFunction((k) => Number(document.documentElement.dataset.fonts ?? 0) > k, {}, n);
}

// Presses Make a font table and waits for the page to have done with it:
// the lines under the font table's controls.
async function maketable(t) {
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.tables ?? 0));
	await t.p.click('#maketable');
	await t.p.waitForFunction((k) => Number(document.documentElement.dataset.tables ?? 0) > k, {}, n);
	return t.p.$$eval('#table-messages p', (ps) => ps.map((p) => p.textContent));
}

// The combined file in the syntax s, downloaded.
async function combined(t, s) {
	await pick(t, '#syntax', s);
	return (await download(t, '#getall')).bytes;
}

// The pictures in the list.
const count = (t) => t.p.$$eval('#list li', (ls) => ls.length);

// The ten rows (top first) under the labels prefix9 to prefix0 of a listing
// as the tool writes it.
function rowsunder(text, prefix) {
	const rows = [];
	for (let k = 9; k >= 0; k--) {
		const m = new RegExp(`^${prefix}${k}:\\r\\n((?:    DB %[01]+\\r\\n?)+)`, 'm').exec(text);
		rows.unshift(m[1].trim().split(/\r\n/).map((l) => l.trim().slice(4)).join(''));
	}
	return rows;
}

// Each bitmap font: how the page gets it (a built-in name, or a file to
// open), and its PCF file for dbpix-font and pbmtext.
const fonts = [
	...['6x10', '5x8', '5x7', '4x6'].map((n) => [`${n}, built in`, n, `${misc}/${n}.pcf.gz`]),
	['Terminus 12, opened', null, `${misc}/ter-u12n_unicode.pcf.gz`],
	['Spleen 5x8, opened', null, `${misc}/spleen-5x8.pcf.gz`],
];

for (const kind of kinds) {
	for (const [what, builtin, pcf] of fonts)
		test(`${kind}: ${what}: the space to ~, dbpix-font's bytes in each syntax, each glyph pbmtext's through the table`, { skip: need('pbmtext', 'pcf2bdf') || (!fs.existsSync(pcf) && `no ${pcf}`) }, async () => {
			const t = await open(browsers[kind]);
			if (builtin)
				await pick(t, '#font', builtin);
			else
				await openfont(t, pcf);
			const said = await maketable(t);
			assert.match(said[0], /: 95 glyphs, U\+0020 " " to U\+007E "~", under FONT_TABLE in the combined file\.$/);
			assert.equal(await count(t), 95);
			const bdf = bdfof(pcf);
			const want = new Map(ascii.map((c) => [c, pbmglyph(bdf, String.fromCodePoint(c))]));
			for (const [name, s] of assemblers.map((a) => [a[0], a[1]])) {
				const got = await combined(t, s);
				assert.deepEqual(got, cli(builtin ?? pcf, '--syntax', s), `${what} ${s}`);
				if (!have(name))
					continue;
				const bin = assemble(assemblers.find((a) => a[0] === name), got, false);
				for (const c of ascii) {
					const w = want.get(c)[0].length;
					assert.deepEqual(lookup(bin, c, Math.ceil(w / 8)).rows.map((r) => r.slice(0, w)), want.get(c), `${name}: ${String.fromCodePoint(c)}`);
				}
			}
			await t.p.close();
		});

	test(`${kind}: DejaVu Sans at 10 px, proportional: assembled by each assembler, each glyph's rows reached through the table`, { skip: !fs.existsSync(dejavu) && `no ${dejavu}` }, async () => {
		const t = await open(browsers[kind]);
		await openfont(t, dejavu);
		await pick(t, '#tablewidth', 'ink');
		await fill(t, '#spacing', '1');
		const said = await maketable(t);
		assert.match(said[0], /95 glyphs, .* under FONT_TABLE and FONT_WIDTHS in the combined file\.$/);
		const asis = (await combined(t, 'asis')).toString('latin1');
		for (const a of assemblers) {
			const text = await combined(t, a[1]);
			if (!have(a[0]))
				continue;
			const bin = assemble(a, text, true);
			for (const c of ascii) {
				const prefix = `FONT_${c.toString(16).toUpperCase()}_ROW`;
				const rows = rowsunder(asis, prefix);
				const got = lookup(bin, c, rows[0].length / 8);
				assert.deepEqual(got.rows, rows, `${a[0]}: ${String.fromCodePoint(c)}`);
				assert.ok(got.width >= 1 && got.width <= rows[0].length, `${a[0]}: the width of ${String.fromCodePoint(c)}, ${got.width}`);
				assert.ok(rows.every((r) => !r.slice(got.width).includes('1')), `${a[0]}: ${String.fromCodePoint(c)} has no ink past its width`);
			}
			// A letter with ink has one blank column after it, and ink in its first.
			const m = lookup(bin, 0x4d, 2);
			assert.ok(m.rows.some((r) => r[0] === '1') && m.rows.every((r) => r[m.width - 1] === '0'), `${a[0]}: M is its ink and one column`);
		}
		await t.p.close();
	});

	test(`${kind}: a font table's C by rows and in columns, dbpix-font's bytes, read back by the page`, async () => {
		const t = await open(browsers[kind]);
		await pick(t, '#font', '5x8');
		await maketable(t);
		// The glyph of A, as the page shows it.
		await t.p.click('#list li:nth-child(34) .pick');
		const a = (await preview(t)).rows;
		const c = {};
		for (const layout of ['rows', 'columns']) {
			await pick(t, '#clayout', layout);
			c[layout] = (await download(t, '#getc')).bytes;
			assert.deepEqual(c[layout], cli('5x8', '--c', layout), layout);
		}
		for (const layout of ['rows', 'columns']) {
			// Opened again, every glyph a picture, its tables none; A as it was.
			const before = await count(t);
			await choose(t, put(`font-${layout}.h`, c[layout]));
			assert.equal(await count(t), before + 95, layout);
			await t.p.click(`#list li:nth-child(${before + 34}) .pick`);
			assert.deepEqual((await preview(t)).rows, a, layout);
		}
		await t.p.close();
	});

	test(`${kind}: no font table for bad input: said under its controls, nothing added`, async () => {
		const t = await open(browsers[kind]);
		// Each: the range, the prefix, the width, the spacing and what to do
		// with a code the font lacks, and what the page says.
		const cases = [
			['☃', 'FONT', 'fixed', '0', 'skip', /^6x10 \(built in\): the font has no U\+2603 "☃", the one code asked for: no table\.$/],
			['Z-A', 'FONT', 'fixed', '0', 'skip', /^U\+005A "Z"-U\+0041 "A" runs backwards: put the lower code first\.$/],
			['A', '1FONT', 'fixed', '0', 'skip', /^1FONT: not a label prefix/],
			['U+0000-U+0FFF', 'FONT', 'fixed', '0', 'default', /^6x10 \(built in\): 4096 glyphs, and a font table takes at most 1024: give a shorter range\.$/],
		];
		for (const [range, prefix, width, spacing, missing, message] of cases) {
			await fill(t, '#range', range);
			await fill(t, '#tableprefix', prefix);
			await pick(t, '#tablewidth', width);
			await fill(t, '#spacing', spacing);
			await pick(t, '#missing', missing);
			const said = await maketable(t);
			assert.equal(said.length, 1, range);
			assert.match(said[0], message);
			assert.equal(await count(t), 0, range);
		}
		// A font whose A is 256 columns wide, the widest glyph a BDF may have.
		await openfont(t, put('wide.bdf', `STARTFONT 2.1\nFONT wide\nSIZE 8 75 75\nFONTBOUNDINGBOX 256 1 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n`
			+ `STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 256 0\nBBX 256 1 0 0\nBITMAP\n${'F'.repeat(64)}\nENDCHAR\nENDFONT\n`));
		await fill(t, '#range', 'A');
		assert.deepEqual(await maketable(t), ['wide.bdf: the glyph of U+0041 "A" is 256 columns wide, and a font table takes at most 255.']);
		assert.equal(await count(t), 0);
		await pick(t, '#font', '6x10');
		// A second table under the first one's prefix.
		await pick(t, '#tablewidth', 'fixed');
		await fill(t, '#spacing', '0');
		await fill(t, '#range', 'AB');
		assert.equal((await maketable(t)).length, 1);
		assert.equal(await count(t), 2);
		assert.deepEqual(await maketable(t), ['FONT: already the prefix of a font table in the list; give this one another.']);
		assert.equal(await count(t), 2);
		await t.p.close();
	});

	// Pictures of ten rows, their border light so that the page takes their
	// dark pixels as ink, as image2cpp does with Invert ticked.
	const pbms = [
		['wide', 'P1\n16 10\n0000000000000000\n0110011101011110\n0100100010010010\n0111000111110000\n0000000000000001\n0100000000100000\n0110011001100110\n0011001100110010\n0111111111111110\n0000000000000000\n'],
		['twelve', 'P1\n12 10\n000000000000\n010101010100\n011000111000\n000000000001\n010000000000\n011001100110\n001100110010\n011111111110\n010000000010\n000000000000\n'],
	];
	test(`${kind}: pictures as C arrays by rows and in columns, image2cpp's bytes for the same pictures, and read back`, { skip: (!fs.existsSync(peer) && 'no image2cpp beside the project') || need('pnmtopng') }, async () => {
		const files = pbms.map(([name, pbm]) => put(`${name}.png`, execFileSync('pnmtopng', { input: pbm })));
		const t = await open(browsers[kind]);
		await choose(t, ...files);
		// Each picture padded to a multiple of 4, so that each keeps its width.
		for (let k = 0; k < files.length; k++) {
			await t.p.click(`#list li:nth-child(${k + 1}) .pick`);
			await pick(t, '#pad', '4');
		}
		const ours = {};
		for (const layout of ['rows', 'columns']) {
			await pick(t, '#clayout', layout);
			ours[layout] = (await download(t, '#getc')).bytes.toString('latin1');
		}
		// image2cpp, in the same browser: the same files, Invert ticked, the
		// threshold and no dithering left as they are.
		const q = await browsers[kind].browser.newPage();
		await q.goto(pathToFileURL(peer).href);
		await (await q.$('#file-input')).uploadFile(...files);
		await q.waitForFunction((n) => document.querySelectorAll('#images-canvas-container canvas').length >= n, { timeout: 20000 }, files.length)
			.catch(() => assert.fail('image2cpp drew no canvas for each picture within 20 s'));
		await q.click('#invertColors');
		assert.equal(await q.$eval('#ditheringThreshold', (e) => e.value), '128');
		for (const [layout, mode] of [['rows', 'horizontal1bit'], ['columns', 'vertical1bit']]) {
			await q.select('#drawMode', mode);
			await q.evaluate(() => generateOutputString());
			const theirs = await q.$eval('#code-output', (e) => e.value);
			const arrays = (s) => [...s.matchAll(/\/\/ '(\w+)', (\d+x\d+)px\nconst unsigned char (\w+) \[\] PROGMEM = \{([^}]*)\}/g)]
				.map(([, name, size, , body]) => [name, size, body.split(',').map((b) => b.trim()).filter(Boolean).join(',')])
				.sort(([a], [b]) => a.localeCompare(b)); // image2cpp takes the files in the order they load
			assert.deepEqual(arrays(ours[layout]), arrays(theirs), layout);
			assert.equal(arrays(ours[layout]).length, 2, layout);
		}
		await q.close();
		// The page's own C opened again: the same pictures.
		const shown = [];
		for (let k = 0; k < pbms.length; k++) {
			await t.p.click(`#list li:nth-child(${shown.length + 1}) .pick`);
			shown.push((await preview(t)).rows);
		}
		for (const layout of ['rows', 'columns']) {
			const before = await count(t);
			await choose(t, put(`pictures-${layout}.h`, ours[layout]));
			assert.equal(await count(t), before + 2, layout);
			for (let k = 0; k < 2; k++) {
				await t.p.click(`#list li:nth-child(${before + k + 1}) .pick`);
				// Read back as any C array is, padded to a multiple of 8.
				const w = shown[k][0].length;
				const rows = (await preview(t)).rows;
				assert.deepEqual(rows.map((r) => r.slice(0, w)), shown[k], `${layout} ${k}`);
				assert.ok(rows.every((r) => r.length === Math.ceil(w / 8) * 8 && !r.slice(w).includes('1')), `${layout} ${k} padded with blank columns`);
			}
		}
		await t.p.close();
	});
}
