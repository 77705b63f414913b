// A picture too wide for the tool: the page offers what fits, its first
// columns cropped (to pad to 8 or to 4) or pictures of a width given, each
// with its labels; netpbm cuts the same columns, the native tool reads each
// BMP the page made as the page does, and pasmo assembles the combined file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { choose, download, made, messages, native, open, put, rowsof, scratch, sh, start, test, text, violations } from './browser.mjs';

const have = fs.existsSync('/usr/bin/firefox-esr');
let b, fx;
before(async () => {
	b = await start();
	fx = have ? await start('firefox') : null;
});
after(() => Promise.all([b.browser.close(), fx?.browser.close()]));

const pbm = made('wide.pbm', 'pgmnoise -randomseed=5 32767 10 | pamditherbw -threshold');
const png = made('wide.png', `pnmtopng "${pbm}"`);

// The rows, top first, of columns from to from + span of the picture src,
// blank columns added up to a multiple of pad: '1' for black, the ink.
function cut(from, span, pad, src = pbm) {
	const p = sh('sh', ['-c', `pamcut -left ${from} -width ${span} "$1" | pnmpad -white -right ${Math.ceil(span / pad) * pad - span} | pnmtoplainpnm`, 'sh', src]).toString();
	const [, w, h, ...bits] = p.replace(/#.*\n/g, '').trim().split(/\s+/);
	const all = bits.join('');
	return Array.from({ length: Number(h) }, (_, y) => all.slice(y * w, (y + 1) * w));
}

const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
const choosewide = async (t, file = png, why = 'wide.png: 32767 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.') => {
	await choose(t, file);
	assert.deepEqual(await messages(t), [why]);
	// The offer says the limit in the same words.
	assert.equal(await t.p.$eval('#wide > div > p', (e) => e.textContent), why.replace(/^(.*?)\.\w+: /, '$1: ').replace(/\.$/, '. Take instead:'));
};

// The BMP and the listing the page gives for the picture shown: the native
// tool's listing of that BMP, and the rows netpbm cuts.
async function check(t, name, from, span, pad, src = pbm) {
	const bmp = await download(t, '#getbmp');
	assert.equal(bmp.name, `${name}.bmp`);
	assert.equal(bmp.bytes.readInt32LE(18), Math.ceil(span / pad) * pad);
	const txt = await download(t, '#gettxt');
	const n = native(put(`${name}.bmp`, bmp.bytes));
	assert.equal(n.status, 0);
	assert.deepEqual(txt.bytes, n.listing);
	assert.equal(await text(t, '#report'), n.stdout);
	assert.deepEqual(rowsof(txt.bytes), cut(from, span, pad, src));
	return txt.bytes;
}

test('cropped to 32760 columns padded to 8, or 32764 padded to 4', async () => {
	const t = await open(b);
	for (const pad of [8, 4]) {
		await choosewide(t);
		assert.equal(await t.p.$eval('#wide', (e) => !e.hidden && e.offsetParent !== null), true);
		assert.deepEqual(await violations(t), []);
		const crop = `#wide button:nth-of-type(${pad === 8 ? 1 : 2})`;
		assert.equal(await text(t, crop), `Its first ${pad === 8 ? 32760 : 32764} columns, padded to ${pad}`);
		await t.p.click(crop);
		assert.deepEqual(await messages(t), []);
		assert.equal(await t.p.$eval('#wide', (e) => e.hidden), true);
		assert.equal(await t.p.$eval('#pad', (e) => e.value), String(pad));
		await check(t, 'wide', 0, pad === 8 ? 32760 : 32764, pad);
	}
	assert.deepEqual(await names(t), ['wide', 'wide']);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

test('split into pictures of a width given, in order, each under its own labels; the combined file assembles', async () => {
	const t = await open(b);
	await choosewide(t);
	// As even as can be: two of 16384.
	assert.equal(await t.p.$eval('#wide input', (e) => e.value), '16384');
	// A width that would not fit is refused, and the offer stays.
	const input = await t.p.$('#wide input');
	await input.click({ count: 3 });
	await input.type('32761');
	await t.p.click('[aria-label="Split wide"]');
	assert.deepEqual(await messages(t), ['wide: pictures of 32761 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.']);
	assert.deepEqual(await names(t), []);
	await input.click({ count: 3 });
	await input.type('10000');
	await t.p.click('[aria-label="Split wide"]');
	assert.deepEqual(await messages(t), []);
	const parts = ['wide-1', 'wide-2', 'wide-3', 'wide-4'];
	assert.deepEqual(await names(t), parts);
	const listings = [];
	for (const [k, name] of parts.entries()) {
		await t.p.click(`#list li:nth-child(${k + 1}) .pick`);
		listings.push(await check(t, name, 10000 * k, k < 3 ? 10000 : 2767, 8));
	}
	// One file, each part once, in order, under its own labels.
	const all = await download(t, '#getall');
	const prefixes = ['wide_1_ROW', 'wide_2_ROW', 'wide_3_ROW', 'wide_4_ROW'];
	assert.equal(all.bytes.toString('latin1'), listings.map((l, k) => l.toString('latin1').replace(/^TEXT/gm, prefixes[k])).join(''));
	// pasmo gives each part's rows, bottom row first, one byte a DB line; from
	// address 0, as some 41 kB would run past the end of memory from 8000h.
	const d = scratch();
	fs.writeFileSync(path.join(d, 'all.txt'), all.bytes);
	fs.writeFileSync(path.join(d, 'prog.asm'), `\torg 0\n\tinclude "all.txt"\n\tdw ${prefixes.map((p) => `${p}0`).join(', ')}\n`);
	sh('pasmo', ['--bin', 'prog.asm', 'prog.bin'], { cwd: d });
	const want = [];
	let at = 0;
	const ends = [];
	for (const [k, { from, span }] of [0, 10000, 20000, 30000].map((from, k) => [k, { from, span: k < 3 ? 10000 : 2767 }])) {
		const rows = cut(from, span, 8).reverse();
		for (const r of rows)
			for (let x = 0; x < r.length; x += 8)
				want.push(parseInt(r.slice(x, x + 8), 2));
		ends.push(at + 9 * (rows[0].length / 8));
		at += 10 * (rows[0].length / 8);
	}
	for (const e of ends)
		want.push(e & 0xff, e >> 8);
	assert.deepEqual([...fs.readFileSync(path.join(d, 'prog.bin'))], want);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

// Wider than a canvas: the browser's decoder gives it a strip at a time.
const pbm40 = made('w40.pbm', 'pgmnoise -randomseed=9 40000 10 | pamditherbw -threshold');
const png40 = made('w40.png', `pnmtopng "${pbm40}"`);
for (const kind of ['chromium', 'firefox'])
	test(`${kind}: 40000 columns, more than a canvas holds, split in two`, { skip: kind === 'firefox' && !have && 'no firefox' }, async () => {
		const t = await open(kind === 'firefox' ? fx : b);
		await choosewide(t, png40, 'w40.png: 40000 columns: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.');
		assert.equal(await t.p.$eval('#wide input', (e) => e.value), '20000');
		await t.p.click('[aria-label="Split w40"]');
		assert.deepEqual(await names(t), ['w40-1', 'w40-2']);
		await check(t, 'w40-1', 0, 20000, 8, pbm40);
		await t.p.click('#list li:nth-child(2) .pick');
		await check(t, 'w40-2', 20000, 20000, 8, pbm40);
		await t.p.close();
	});
