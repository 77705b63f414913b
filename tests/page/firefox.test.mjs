// The page in Firefox (Debian's firefox-esr, driven over WebDriver BiDi): the
// same bytes as the native tool for a BMP as it is and for a picture remade.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, messages, native, open, outside, preview, problems, put, rowsof, start, test, text, until, violations } from './browser.mjs';

const have = fs.existsSync('/usr/bin/firefox-esr');
let b;
before(async () => {
	if (have)
		b = await start('firefox');
});
after(() => b?.browser.close());
const skip = have ? false : '/usr/bin/firefox-esr is not installed';

test('a BMP as it is: the native tool\'s report, listing and problems', { skip }, async () => {
	const t = await open(b);
	const f = `${fixtures}/glyph13.bmp`;
	const n = native(f);
	await choose(t, f);
	assert.equal(await text(t, '#report'), n.stdout);
	assert.equal((await problems(t)).length, 1);
	assert.deepEqual((await download(t, '#gettxt')).bytes, n.listing);
	assert.deepEqual((await preview(t)).rows, rowsof(n.listing));
	await t.p.select('#syntax', 'suffix');
	assert.match((await download(t, '#gettxt')).bytes.toString('latin1'), /^\r\nTEXT9:\r\n {4}DB 00000000b\r\n/);
	assert.deepEqual(outside(t.requests), []);
	assert.deepEqual(await violations(t), []);
	await t.p.close();
});

test('a PNG remade: the native tool gives the page\'s listing on the BMP downloaded', { skip }, async () => {
	const t = await open(b);
	await choose(t, `${fixtures}/ok.png`);
	const bmp = await download(t, '#getbmp');
	assert.equal(bmp.name, 'ok.bmp');
	const txt = await download(t, '#gettxt');
	assert.deepEqual(txt.bytes, fs.readFileSync(`${fixtures}/ok.txt`));
	assert.deepEqual(native(put('ok.bmp', bmp.bytes)).listing, txt.bytes);
	await t.p.click('#list li:nth-child(1) .pick');
	await choose(t, put('empty.png', ''));
	assert.deepEqual(await messages(t), ['empty.png: the file is empty.']);
	assert.deepEqual(outside(t.requests), []);
	await t.p.close();
});

test('a listing read back', { skip }, async () => {
	const t = await open(b);
	const g = native(`${examples}/glyph.bmp`).listing;
	await choose(t, put('glyph.inc', g));
	assert.deepEqual((await preview(t)).rows, rowsof(g));
	assert.deepEqual((await download(t, '#gettxt')).bytes, g);
	await t.p.close();
});

// Where the page hides a section by clipping it away, as in Firefox, the
// keyboard must not reach into it nor a screen reader read it.
test('the sections with nothing to show: no Tab reaches into them, none is read, and the keyboard has them back once shown', { skip }, async () => {
	const t = await open(b);
	const hidden = ['#picture', '#output', '#combined'];
	// Every element Tab comes to in n presses, and whether it is in a section hidden.
	const tabs = async (n) => {
		const got = [];
		for (let k = 0; k < n; k++) {
			await t.p.keyboard.press('Tab');
			got.push(await t.p.evaluate((hs) => {
				const a = document.activeElement;
				const within = hs.find((h) => a?.closest(h)?.hidden);
				return within ? `${a.id || a.tagName} in ${within}` : null;
			}, hidden));
		}
		return got.filter(Boolean);
	};
	// Whether each section is out of a screen reader's reach: unseen by style, or said to be hidden.
	const unread = () => t.p.evaluate((hs) => hs.map((h) => {
		const e = document.querySelector(h);
		return getComputedStyle(e).visibility === 'hidden' || e.getAttribute('aria-hidden') === 'true';
	}), hidden);
	assert.deepEqual(await tabs(60), []);
	assert.deepEqual(await unread(), [true, true, true]);
	await choose(t, `${fixtures}/glyph13.bmp`);
	assert.deepEqual(await unread(), [false, false, false]);
	assert.deepEqual(await t.p.$$eval('#scroll, #getbmp, #syntax, #listing', (es) => es.map((e) => e.getAttribute('tabindex'))), ['0', null, null, '0']);
	await t.p.focus('#files');
	const reached = new Set();
	for (let k = 0; k < 60 && !reached.has('listing'); k++) {
		await t.p.keyboard.press('Tab');
		reached.add(await t.p.evaluate(() => document.activeElement.id));
	}
	assert.ok(['scroll', 'insert', 'syntax', 'gettxt', 'listing', 'getall'].every((id) => reached.has(id)), [...reached].join(' '));
	await t.p.click('[aria-label="Remove glyph13"]');
	await until(t, 'the picture removed', () => document.getElementById('picture').hidden);
	await t.p.evaluate(() => document.activeElement.blur());
	assert.deepEqual(await tabs(60), []);
	assert.deepEqual(await unread(), [true, true, true]);
	await t.p.close();
});
