// The listing for each assembler, as the README's sed makes it of the native
// tool's listing; the bit order and the labels; the copy; the preview.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, messages, native, open, outside, paste, preview, put, rowsof, scratch, sh, start, test, text, until } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// The README's rewrite of a listing for each assembler.
const seds = {
	asis: null,
	byte: 's/ DB / .byte /',
	acme: 's/ DB / !byte /',
	suffix: 's/%\\([01]*\\)/\\1b/',
};
const sed = (script, bytes) => (script ? sh('sed', [script], { input: bytes }) : bytes);
// Each DB line's digits the other way round, the first pixel in the bottom bit.
const lsb = (bytes) => Buffer.from(bytes.toString('latin1').replace(/([01]+)(?=b?(\r|$))/g, (d) => [...d].reverse().join('')), 'latin1');

for (const file of [`${examples}/glyph.bmp`, `${fixtures}/glyph13.bmp`])
	test(`${file.split('/').pop()}: every syntax, bit order and labelling`, async () => {
		const t = await open(b);
		await choose(t, file);
		const name = file.split('/').pop().replace('.bmp', '');
		const n = native(file).listing;
		for (const [syntax, script] of Object.entries(seds))
			for (const order of ['msb', 'lsb'])
				for (const labels of ['TEXT', 'own']) {
					await t.p.select('#syntax', syntax);
					await t.p.select('#order', order);
					await t.p.select('#labelling', labels);
					let want = sed(script, n);
					if (order === 'lsb')
						want = lsb(want);
					if (labels === 'own')
						want = sed(`s/^TEXT/${name}_ROW/`, want);
					const got = await download(t, '#gettxt');
					assert.equal(got.name, `${name}.txt`);
					assert.equal(got.bytes.toString('latin1'), want.toString('latin1'), `${syntax} ${order} ${labels}`);
					// What the page shows is the same, one line a line.
					const shown = await text(t, '#listing');
					assert.equal(shown, want.toString('latin1').replaceAll('\r\n', '\n'));
				}
		await t.p.close();
	});

test('the copy holds the listing as it is shown', async () => {
	const t = await open(b);
	await choose(t, `${examples}/glyph.bmp`);
	await t.p.select('#syntax', 'suffix');
	await paste(t, '#pasted');
	// WebKit takes the clipboard's text a moment after the keys.
	await until(t, 'the copy pasted into the field', () => document.getElementById('pasted').value !== '');
	const want = sed(seds.suffix, native(`${examples}/glyph.bmp`).listing).toString('latin1');
	assert.equal(await t.p.$eval('#pasted', (e) => e.value), want.replaceAll('\r\n', '\n'));
	await t.p.close();
});

for (const file of [`${examples}/glyph.bmp`, `${fixtures}/glyph13.bmp`, `${fixtures}/plasma13.bmp`])
	test(`${file.split('/').pop()}: the preview draws the ten rows of the listing, TEXT9 at the bottom`, async () => {
		const t = await open(b);
		await choose(t, file);
		const want = rowsof(native(file).listing);
		const got = await preview(t);
		assert.deepEqual(got.rows, want);
		assert.deepEqual(got.labels, ['TEXT0', 'TEXT1', 'TEXT2', 'TEXT3', 'TEXT4', 'TEXT5', 'TEXT6', 'TEXT7', 'TEXT8', 'TEXT9']);
		// Large pixels, beside the picture itself.
		const box = await t.p.$eval('#preview', (c) => [c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
		assert.deepEqual(box, [20 * want[0].length, 200]);
		assert.equal(await t.p.$eval('#made', (e) => e.complete && e.naturalHeight > 0 && e.offsetParent !== null), true);
		await t.p.select('#labelling', 'own');
		assert.equal((await preview(t)).labels[9], `${file.split('/').pop().replace('.bmp', '')}_ROW9`);
		assert.deepEqual(outside(t.requests), []);
		await t.p.close();
	});

// A listing has 11 lines and ten more for each DB line a row: 191 and 201
// lie either side of the 200 shown, 1261 far past them.
for (const [width, count] of [[144, 191], [152, 201], [1000, 1261]])
	test(`a listing of ${count} lines: ${count > 200 ? 'its first 200' : 'all'} shown, and all of it in the download`, async () => {
		const t = await open(b);
		const g = Buffer.alloc(54 + width * 10);
		g.write('BM');
		g.writeUInt32LE(54, 10);
		g.writeUInt32LE(40, 14);
		g.writeInt32LE(width, 18);
		g.writeInt32LE(10, 22);
		g.writeUInt16LE(8, 28);
		for (let k = 54; k < g.length; k += 3)
			g[k] = 1;
		const f = put('long.bmp', g);
		await choose(t, f);
		const n = native(f).listing;
		const lines = n.toString('latin1').split('\r\n');
		assert.equal(lines.length, count);
		assert.equal(await text(t, '#listing'), lines.slice(0, 200).join('\n'));
		assert.equal(await text(t, '#more'), count > 200 ? `The first 200 of its ${count} lines; the download and the copy hold them all.` : '');
		assert.deepEqual((await download(t, '#gettxt')).bytes, n);
		assert.deepEqual((await preview(t)).rows, rowsof(n));
		await t.p.close();
	});

// Whether the listing bytes assemble, as they are with pasmo (Z80) and with
// the b suffix with nasm (x86): two assemblers' own word on its labels.
function assembles(listing) {
	const d = scratch();
	fs.writeFileSync(`${d}/pic.asm`, listing);
	fs.writeFileSync(`${d}/pic.nasm`, sed(seds.suffix, listing));
	const z80 = spawnSync('pasmo', ['pic.asm', 'pic.bin'], { cwd: d });
	const x86 = spawnSync('nasm', ['-f', 'bin', '-o', 'pic.bin', 'pic.nasm'], { cwd: d });
	return z80.status === 0 && x86.status === 0;
}
const glyph = native(`${examples}/glyph.bmp`).listing;
const relabel = (prefix) => sed(`s/^TEXT/${prefix}/`, glyph);

// Label prefixes typed in the list: taken where both assemblers take the
// labels they make, refused in words where they do not.
const prefixes = ['A_ROW', '_x', 'a9', '9x', 'my-pic', 'my_pic-2', 'a b', 'Z'];
test('a label prefix typed in is taken just where assemblers take its labels', async () => {
	const t = await open(b);
	await choose(t, `${examples}/glyph.bmp`);
	await t.p.select('#labelling', 'own');
	let good = 'glyph_ROW';
	for (const p of prefixes) {
		const takes = assembles(relabel(p));
		const input = await t.p.$('#list li:nth-child(1) input');
		await input.click({ count: 3 });
		await input.type(p);
		await t.p.keyboard.press('Tab');
		assert.deepEqual(await messages(t), takes ? [] : [`${p}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`], p);
		if (takes)
			good = p;
		assert.equal((await download(t, '#gettxt')).bytes.toString('latin1'), relabel(good).toString('latin1'), p);
	}
	await t.p.close();
});

// The labels a picture's own file name gives, as the font example's Makefile
// makes them: what cannot start or be in a label made _.
const named = [
	['1.bmp', '_1_ROW'],
	['my-pic-2.bmp', 'my_pic_2_ROW'],
	['a b.c.bmp', 'a_b_c_ROW'],
];
for (const [file, prefix] of named)
	test(`${file}: labelled ${prefix}9 to ${prefix}0, which the assemblers take`, async () => {
		const t = await open(b);
		await choose(t, put(file, fs.readFileSync(`${examples}/glyph.bmp`)));
		await t.p.select('#labelling', 'own');
		const got = (await download(t, '#gettxt')).bytes;
		assert.equal(got.toString('latin1'), relabel(prefix).toString('latin1'));
		assert.ok(assembles(got));
		await t.p.close();
	});

test('pic.1.bmp and pic.2.bmp: one file of both under labels of their own, which the assemblers take', async () => {
	const t = await open(b);
	const g = fs.readFileSync(`${examples}/glyph.bmp`);
	await choose(t, put('pic.1.bmp', g), put('pic.2.bmp', g));
	const all = (await download(t, '#getall')).bytes;
	assert.equal(all.toString('latin1'), relabel('pic_1_ROW').toString('latin1') + relabel('pic_2_ROW').toString('latin1'));
	assert.ok(assembles(all));
	await t.p.close();
});
