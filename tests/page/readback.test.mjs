// Listings read back, pasted or opened, in every syntax and bit order: the
// picture they hold drawn, and what is no listing refused in words.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, messages, native, open, paste, preview, put, rowsof, sh, start, test, until } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

const glyph = native(`${examples}/glyph.bmp`).listing;
const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));

test('a listing pasted is drawn, and its listing is the one pasted', async () => {
	const t = await open(b);
	await t.p.type('#pasted', glyph.toString('latin1').replaceAll('\r\n', '\n'));
	await t.p.click('#draw');
	assert.deepEqual(await messages(t), []);
	assert.deepEqual(await names(t), ['pasted']);
	assert.deepEqual((await preview(t)).rows, rowsof(glyph));
	assert.deepEqual((await download(t, '#gettxt')).bytes, glyph);
	assert.equal((await download(t, '#getbmp')).name, 'pasted.bmp');
	await t.p.close();
});

const rewrites = [
	['.byte', 'msb', 's/ DB / .byte /'],
	['!byte', 'msb', 's/ DB / !byte /'],
	['b suffix', 'msb', 's/%\\([01]*\\)/\\1b/'],
	['.byte, first pixel in the bottom bit', 'lsb', 's/ DB / .byte /', true],
	['A_ROW labels', 'msb', 's/^TEXT/A_ROW/'],
];
// Each DB line's digits the other way round.
const lsb = (bytes) => Buffer.from(bytes.toString('latin1').replace(/%([01]+)/g, (_, d) => `%${[...d].reverse().join('')}`), 'latin1');
for (const [what, order, script, reverse] of rewrites)
	test(`a listing opened, ${what}, draws the picture it holds`, async () => {
		const t = await open(b);
		const s = sh('sed', [script], { input: glyph });
		const f = put('glyph.inc', reverse ? lsb(s) : s);
		await t.p.select('#order', order);
		await choose(t, f);
		assert.deepEqual(await messages(t), []);
		assert.deepEqual((await preview(t)).rows, rowsof(glyph));
		await t.p.select('#order', 'msb');
		assert.deepEqual((await download(t, '#gettxt')).bytes, glyph);
		assert.deepEqual(await names(t), [what === 'A_ROW labels' ? 'A' : 'glyph']);
		await t.p.close();
	});

test('a listing one pixel wide is drawn, padded to 8', async () => {
	const t = await open(b);
	const g = Buffer.from(fs.readFileSync(`${examples}/glyph.bmp`));
	g.writeUInt32LE(1, 18);
	const one = native(put('one.bmp', g)).listing;
	await choose(t, put('one.txt', one));
	assert.deepEqual(await messages(t), []);
	assert.deepEqual((await preview(t)).rows, rowsof(one).map((r) => `${r}0000000`));
	await t.p.close();
});

test('the combined file read back gives each of its pictures', async () => {
	const t = await open(b);
	const files = [`${examples}/glyph.bmp`, `${fixtures}/glyph13.bmp`, `${fixtures}/ok-1bit.bmp`];
	await choose(t, ...files);
	const all = await download(t, '#getall');
	await choose(t, put('listings.txt', all.bytes));
	assert.deepEqual(await names(t), ['glyph', 'glyph13', 'ok-1bit', 'glyph', 'glyph13', 'ok_1bit']);
	for (let k = 0; k < 3; k++) {
		await t.p.click(`#list li:nth-child(${4 + k}) .pick`);
		const rows = rowsof(native(files[k]).listing);
		// 13 columns are padded to 16 in the picture made of them.
		assert.deepEqual((await preview(t)).rows, rows.map((r) => r.padEnd(Math.ceil(r.length / 8) * 8, '0')));
	}
	await t.p.close();
});

const bad = [
	['hello\n', 'line 1: "hello" is neither a label nor a DB line'],
	['\nTEXT9:\n    DB %0\nTEXT7:\n', 'line 4: "TEXT7:" where TEXT8: should be'],
	['TEXT8:\n', 'line 1: "TEXT8:" where a picture\'s first label, ending in 9, should be'],
	[glyph.toString('latin1').replace(/\r\nTEXT0:[^]*$/, ''), 'at its end: the picture of TEXT9 has 9 rows, not ten'],
	[glyph.toString('latin1').replace('DB %00000000', 'DB %0000'), 'line 4: a DB line after one of fewer than eight pixels in the same row'],
	[glyph.toString('latin1').replace(/\r\n    DB %00000000$/, ''), 'line 29: the row TEXT0 holds 8 pixels where the other nine hold 16, a DB line short'],
	// One DB line of TEXT6 missing: that row named, at its label.
	[glyph.toString('latin1').replace(/(TEXT6:\r\n    DB %[01]{8})\r\n    DB %[01]{8}/, '$1'), 'line 11: the row TEXT6 holds 8 pixels where the other nine hold 16, a DB line short'],
	// TEXT8 a line too long, its last one short: the row that differs named.
	[glyph.toString('latin1').replace(/(TEXT8:\r\n    DB %[01]{8}\r\n    DB %[01]{8})/, '$1\r\n    DB %1'), 'line 5: the row TEXT8 holds 17 pixels where the other nine hold 16'],
	['TEXT9:\n    DB %101010101\n', 'line 2: "DB %101010101" holds more than eight pixels'],
	['    DB %1\n', 'line 1: a DB line before the first label'],
	// One picture's rows under one prefix: A9 to A5, then B4, is two halves.
	[glyph.toString('latin1').replace(/^TEXT([5-9]):/gm, 'A$1:').replace(/^TEXT([0-4]):/gm, 'B$1:'), 'line 17: "B4:" where A4: should be'],
	['; nothing\n\n', 'no labels and no DB lines in it'],
	[Array.from({ length: 10 }, (_, k) => `TEXT${9 - k}:`).join('\n'), 'the picture of TEXT9 has no pixels'],
];
test('what is no listing is refused in words, and what was loaded stays', async () => {
	const t = await open(b);
	await choose(t, `${examples}/glyph.bmp`);
	for (const [s, why] of bad) {
		await t.p.$eval('#pasted', (e) => (e.value = ''));
		await t.p.type('#pasted', s.replaceAll('\r\n', '\n'));
		await t.p.click('#draw');
		assert.deepEqual(await messages(t), [`pasted: not a listing: ${why}.`]);
		assert.deepEqual(await names(t), ['glyph']);
	}
	// Opened from a file too.
	await choose(t, put('notes.txt', 'Notes\r\nTEXT9:\r\n'));
	assert.deepEqual(await messages(t), ['notes.txt: not a listing: line 1: "Notes" is neither a label nor a DB line.']);
	assert.deepEqual(await names(t), ['glyph']);
	assert.deepEqual((await download(t, '#gettxt')).bytes, glyph);
	await t.p.close();
});

test('a listing pasted anywhere on the page is drawn', async () => {
	const t = await open(b);
	await choose(t, `${fixtures}/glyph12.bmp`);
	await paste(t, 'h1');
	await until(t, '2 items in the list', () => document.querySelectorAll('#list li').length === 2);
	assert.deepEqual(await names(t), ['glyph12', 'pasted']);
	const want = native(`${fixtures}/glyph12.bmp`).listing;
	// Twelve columns are padded to 16 in the picture made of them.
	assert.deepEqual((await preview(t)).rows, rowsof(want).map((r) => `${r}0000`));
	await t.p.close();
});
