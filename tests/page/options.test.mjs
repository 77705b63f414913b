// The options of a picture (turn, flip, dither, threshold, fit, padding)
// belong to that picture, in both browsers: the next one opened starts from
// the first options, unless "for every picture" is ticked, and the sentence
// of what was made says which options were used.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { choose, download, everybrowser, fixtures, kinds, made, open, test, text } from './browser.mjs';

const browsers = everybrowser();
const oktxt = fs.readFileSync(`${fixtures}/ok.txt`); // ok.png's listing
const big = made('big.png', 'pamenlarge 2 ok.pbm | pnmtopng'); // 32 x 20
const tall = made('tall.png', 'pamenlarge 3 ok.pbm | pnmtopng'); // 48 x 30

// The options the controls show.
async function controls(t) {
	return t.p.evaluate(() => {
		const v = (id) => document.getElementById(id);
		return { turn: v('turn').value, flip: v('flip').value, dither: v('dither').checked, method: v('method').value, fit: v('fit').value, pad: v('pad').value };
	});
}
const first = { turn: '0', flip: 'none', dither: false, method: 'floyd', fit: 'scale', pad: '8' };
const chosen = { turn: '2', flip: 'h', dither: true, method: 'atkinson', fit: 'top', pad: '4' };

// Chooses the options o in the controls, as a person does, one by one.
async function pick(t, o) {
	await t.p.select('#turn', o.turn);
	await t.p.select('#flip', o.flip);
	if (o.dither !== (await controls(t)).dither)
		await t.p.click('#dither');
	await t.p.select('#method', o.method);
	await t.p.select('#fit', o.fit);
	await t.p.select('#pad', o.pad);
}
const words = ' Made with these options: dithered by Atkinson, less of the error spread: more contrast; turned a half turn; flipped left for right; keep the top ten rows; padded to a multiple of 4.';

for (const kind of kinds) {
	test(`${kind}: a picture turned, flipped and dithered, then another opened: the second with the first options, the first keeping its own`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, big);
		await pick(t, chosen);
		assert.ok((await text(t, '#said')).endsWith(words), await text(t, '#said'));
		const one = (await download(t, '#gettxt')).bytes;
		await choose(t, `${fixtures}/ok.png`);
		assert.deepEqual(await controls(t), first);
		assert.ok((await text(t, '#said')).endsWith(' Made with the options as they first are.'));
		assert.deepEqual((await download(t, '#gettxt')).bytes, oktxt);
		// The first shown again: its own options, its own listing.
		await t.p.click('#list li:nth-child(1) .pick');
		assert.deepEqual(await controls(t), chosen);
		assert.deepEqual((await download(t, '#gettxt')).bytes, one);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

	test(`${kind}: "for every picture" ticked: the next picture opened with the options chosen, said so`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, big);
		await pick(t, chosen);
		await t.p.click('#every');
		await choose(t, tall);
		assert.deepEqual(await controls(t), chosen);
		assert.ok((await text(t, '#said')).endsWith(words), await text(t, '#said'));
		const got = (await download(t, '#gettxt')).bytes;
		// The same picture opened alone, the options chosen after.
		const u = await open(browsers[kind]);
		await choose(u, tall);
		assert.deepEqual(await controls(u), first);
		await pick(u, chosen);
		assert.deepEqual((await download(u, '#gettxt')).bytes, got);
		await u.p.close();
		// Unticked, the next starts afresh again.
		await t.p.click('#every');
		await choose(t, `${fixtures}/ok.png`);
		assert.deepEqual(await controls(t), first);
		assert.deepEqual((await download(t, '#gettxt')).bytes, oktxt);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});
}
