// Every picture in the list under labels of its own, whatever was opened,
// remade, pasted, moved or removed: the combined file assembles, in each
// syntax, with the README's assemblers, and holds for each picture the bytes
// the native tool writes for it; a prefix typed that is taken is refused.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe } from 'node:test';
import { choose, download, examples, fixtures, messages, native, open, put, scratch, sh, start, test, until } from './browser.mjs';

const glyph = `${examples}/glyph.bmp`;
const glyph13 = `${fixtures}/glyph13.bmp`;
const onebit = `${fixtures}/ok-1bit.bmp`;
const glyphtxt = native(glyph).listing.toString('latin1').replaceAll('\r\n', '\n');

// The README's program for each syntax and an assembler of it: the listing
// included, then the address of each picture's last row.
const assemblers = {
	asis: (ps) => ['pasmo', ['--bin', 'prog.asm', 'prog.bin'], 'prog.asm',
		`\torg 8000h\n\tinclude "all.txt"\n${ps.map((p) => `\tdw ${p}0\n`).join('')}`],
	byte: (ps) => ['64tass', ['-q', '-b', '-o', 'prog.bin', 'prog.s'], 'prog.s',
		`\t* = $8000\n\t.include "all.txt"\n${ps.map((p) => `\t.word ${p}0\n`).join('')}`],
	acme: (ps) => ['acme', ['-f', 'plain', '-o', 'prog.bin', 'prog.s'], 'prog.s',
		`\t* = $8000\n\t!source "all.txt"\n${ps.map((p) => `\t!word ${p}0\n`).join('')}`],
	suffix: (ps) => ['nasm', ['-f', 'bin', '-o', 'prog.bin', 'prog.asm'], 'prog.asm',
		`\torg 8000h\n%include "all.txt"\n${ps.map((p) => `\tdw ${p}0\n`).join('')}`],
};

// The bytes a listing as the tool writes it puts in memory, in its order.
function bytesof(listing) {
	return [...listing.toString('latin1').matchAll(/DB %([01]+)/g)].map((m) => parseInt(m[1], 2));
}

const prefixes = (t) => t.p.$$eval('#list li input', (is) => is.map((i) => i.value));
const count = (t, n) => until(t, `${n} pictures in the list`, (k) => document.querySelectorAll('#list li').length === k, n);

// Draws the text s through the box, as typed.
async function paste(t, s) {
	const n = await t.p.$$eval('#list li', (ls) => ls.length);
	await t.p.$eval('#pasted', (e) => (e.value = ''));
	await t.p.type('#pasted', s);
	await t.p.click('#draw');
	await count(t, n + 1);
}

// Each case: what is done, the prefixes the list then holds, and for each
// picture the BMP the native tool is given (a file as opened, or null for
// the BMP the page offers for it).
const cases = [
	['the remade 1-bit BMP, beside the one opened', async (t) => {
		await choose(t, onebit);
		await t.p.click('#remake');
		await count(t, 2);
	}, ['ok_1bit_ROW', 'ok_1bit_2_ROW'], [onebit, null]],
	['the remade 1-bit BMP, in its place', async (t) => {
		await choose(t, onebit);
		await t.p.select('#remake-as', 'replace');
		await t.p.click('#remake');
		await until(t, 'the problems hidden', () => document.getElementById('problems').hidden);
	}, ['ok_1bit_ROW'], [null]],
	['the same file twice', async (t) => {
		await choose(t, glyph);
		await choose(t, glyph);
	}, ['glyph_ROW', 'glyph_2_ROW'], [glyph, glyph]],
	['the same file twice at once, and a name that makes the same prefix', async (t) => {
		await choose(t, glyph, glyph, put('GLYPH.bmp', fs.readFileSync(glyph)));
	}, ['glyph_ROW', 'glyph_2_ROW', 'GLYPH_3_ROW'], [glyph, glyph, glyph]],
	['two pastes', async (t) => {
		await paste(t, glyphtxt);
		await paste(t, glyphtxt);
	}, ['pasted_ROW', 'pasted_2_ROW'], [null, null]],
	['opened, remade, pasted, opened again, moved and removed', async (t) => {
		await choose(t, glyph13, `${fixtures}/ok.png`);
		await t.p.click('#list li:nth-child(1) .pick');
		await t.p.click('#remake');
		await count(t, 3);
		await paste(t, glyphtxt);
		await choose(t, glyph13);
		await t.p.click('#list li:nth-child(5) button[aria-label$=" up"]');
		await t.p.click('#list li:nth-child(1) button[aria-label^="Remove"]');
		await count(t, 4);
	}, ['glyph13_2_ROW', 'ok_ROW', 'glyph13_3_ROW', 'pasted_ROW'], [null, null, glyph13, null]],
];

for (const kind of ['chromium', 'firefox'])
	describe(kind, { skip: kind === 'firefox' && !fs.existsSync('/usr/bin/firefox-esr') && 'no firefox-esr' }, () => {
		let b;
		before(async () => (b = await start(kind)));
		after(() => b?.browser.close());

		// The combined file in each syntax, assembled: the bytes of every
		// picture as the native tool writes them for its BMP, one after
		// another, then each picture's TEXT0 row at its place.
		async function assembles(t, ps, sources) {
			const want = [];
			for (const [k, src] of sources.entries()) {
				await t.p.click(`#list li:nth-child(${k + 1}) .pick`);
				const f = src ?? put('made.bmp', (await download(t, '#getbmp')).bytes);
				want.push(bytesof(native(f).listing));
			}
			const all = want.flat();
			const rows = want.map((w, k) => 0x8000 + want.slice(0, k).flat().length + w.length - w.length / 10);
			const words = Buffer.alloc(2 * rows.length);
			rows.forEach((r, k) => words.writeUInt16LE(r, 2 * k));
			for (const [syntax, program] of Object.entries(assemblers)) {
				await t.p.select('#syntax', syntax);
				const got = await download(t, '#getall');
				assert.equal(got.name, 'listings.txt');
				const d = scratch();
				fs.writeFileSync(path.join(d, 'all.txt'), got.bytes);
				const [cmd, args, file, text] = program(ps);
				fs.writeFileSync(path.join(d, file), text);
				sh(cmd, args, { cwd: d, stdio: ['ignore', 'pipe', 'pipe'] });
				assert.deepEqual(fs.readFileSync(path.join(d, 'prog.bin')), Buffer.concat([Buffer.from(all), words]), `${cmd}`);
			}
			await t.p.select('#syntax', 'asis');
		}

		for (const [what, steps, want, sources] of cases)
			test(`${what}: each picture its own labels, and the combined file assembles`, async () => {
				const t = await open(b);
				await steps(t);
				assert.deepEqual(await messages(t), []);
				assert.deepEqual(await prefixes(t), want);
				await assembles(t, want, sources);
				assert.deepEqual(t.errors, []);
				await t.p.close();
			});

		test('a prefix typed that another picture has is refused, whatever its case', async () => {
			const t = await open(b);
			await choose(t, glyph, `${fixtures}/glyph12.bmp`);
			const input = await t.p.$('#list li:nth-child(2) input');
			for (const p of ['glyph_ROW', 'GLYPH_row']) {
				await input.click({ count: 3 });
				await input.type(p);
				await t.p.keyboard.press('Tab');
				assert.deepEqual(await messages(t), [`${p}: already the labels of glyph; each picture needs labels of its own.`]);
				assert.equal(await t.p.$eval('#list li:nth-child(2) input', (e) => e.getAttribute('aria-invalid')), 'true');
			}
			// Its own old one back is taken; the combined file under the labels kept.
			await input.click({ count: 3 });
			await input.type('glyph12_ROW');
			await t.p.keyboard.press('Tab');
			assert.deepEqual(await messages(t), []);
			assert.deepEqual(await prefixes(t), ['glyph_ROW', 'glyph12_ROW']);
			await assembles(t, ['glyph_ROW', 'glyph12_ROW'], [glyph, `${fixtures}/glyph12.bmp`]);
			await t.p.close();
		});
	});
