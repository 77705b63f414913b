// The bytes alone (.bin) and the listing with each byte's pixels drawn in a
// comment, through every assembler of the README's table (tests/docs/asm.sh): the
// .bin taken in by the assembler's incbin line, and the commented listing,
// give the same bytes as the listing the page gives for that assembler.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, native, open, put, rowsof, start, test } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

const asm = fileURLToPath(new URL('../docs/asm.sh', import.meta.url));
const syntax = {
	pasmo: 'asis', z80asm: 'asis', 'gas-z80': 'asis', ca65: 'byte', xa: 'byte', '64tass': 'byte', dasm: 'byte',
	acme: 'acme', nasm: 'suffix', yasm: 'suffix', fasm: 'suffix',
};
const assemblers = spawnSync('bash', [asm, '--list']).stdout.toString().trim().split('\n');

// The same bytes from both files through the assembler a, or not installed.
function same(a, listing, other) {
	const r = spawnSync('bash', [asm, '--compare', a, listing, other]);
	assert.ok(r.status === 0 || r.status === 77, `${a}: ${r.stdout}${r.stderr}`);
}

// Each DB line's pixels, as the native tool wrote them, drawn: .##..##.
const drawn = (listing) => listing.toString('latin1').split('\r\n').filter((l) => l.startsWith('    DB %'))
	.map((l) => l.slice(8).replaceAll('1', '#').replaceAll('0', '.'));

const pictures = [
	['glyph.bmp', `${examples}/glyph.bmp`],
	['glyph13.bmp, a short last byte in each row', `${fixtures}/glyph13.bmp`],
];

test('every assembler of the table is given its syntax here', () => {
	assert.deepEqual(assemblers.toSorted(), Object.keys(syntax).toSorted());
});

for (const [what, file] of pictures)
	test(`${what}: the .bin through each incbin line, and the commented listing, assemble as the listing`, async () => {
		const t = await open(b);
		await choose(t, file);
		const n = native(file).listing;
		for (const order of ['msb', 'lsb']) {
			await t.p.select('#order', order);
			const bin = await download(t, '#getbin');
			assert.equal(bin.name, file.split('/').pop().replace('.bmp', '.bin'));
			const binfile = put('pic.bin', bin.bytes);
			for (const s of new Set(Object.values(syntax))) {
				await t.p.select('#syntax', s);
				const plain = put('plain.txt', (await download(t, '#gettxt')).bytes);
				await t.p.click('#comment');
				const commented = await download(t, '#gettxt');
				await t.p.click('#comment');
				// Each DB line followed by its pixels in the picture's order, whatever the bit order.
				const comments = commented.bytes.toString('latin1').split('\r\n').filter((l) => / ; /.test(l)).map((l) => l.split(' ; ')[1]);
				assert.deepEqual(comments, drawn(n));
				const cfile = put('commented.txt', commented.bytes);
				for (const a of assemblers.filter((x) => syntax[x] === s)) {
					same(a, plain, binfile);
					same(a, plain, cfile);
				}
			}
		}
		await t.p.close();
	});

test('a commented listing opened is read back as the picture it draws', async () => {
	const t = await open(b);
	await choose(t, `${fixtures}/glyph13.bmp`);
	await t.p.click('#comment');
	const commented = await download(t, '#gettxt');
	await choose(t, put('back.txt', commented.bytes));
	await t.p.click('#comment');
	const rows = rowsof((await download(t, '#gettxt')).bytes);
	// 13 columns come back padded to 16.
	assert.deepEqual(rows.map((r) => r.slice(0, 13)), rowsof(native(`${fixtures}/glyph13.bmp`).listing));
	await t.p.close();
});
