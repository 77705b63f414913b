// What a person types or opens, answered where they look, in an 800 x 600
// window of both browsers: a font's messages beside "Open a font", the
// listing of a line typed one link away; and a line cleared, which clears
// its picture until typed again, undone back to the line before.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { everybrowser, fill, fixtures, kinds, open, put, test, text, until } from './browser.mjs';

const browsers = everybrowser();
const misc = '/usr/share/fonts/X11/misc/6x10.pcf.gz';

// Opens a page in a window of 800 x 600.
async function small(kind) {
	const t = await open(browsers[kind]);
	await t.p.setViewport({ width: 800, height: 600 });
	return t;
}

// Chooses the font file through "Open a font" and waits for the page to take it.
async function font(t, file) {
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
	await (await t.p.$('#fontfile')).uploadFile(file);
	await until(t, 'the page to take the font', (k) => Number(document.documentElement.dataset.fonts ?? 0) > k, n);
}

// Where the element sel is: { top, bottom, shown } in the window, shown
// when it is laid out at all.
async function where(t, sel) {
	return t.p.$eval(sel, (e) => {
		const r = e.getBoundingClientRect();
		return { top: r.top, bottom: r.bottom, shown: e.offsetParent !== null, height: innerHeight };
	});
}
const inwindow = (w) => w.shown && w.top >= 0 && w.bottom <= w.height;

// The listing shown, as the person reads it.
async function listing(t) {
	return t.p.$eval('#listing', (e) => e.textContent);
}

// Ctrl+Z or Ctrl+Y, pressed with the focus on the page, outside any field.
async function ctrl(t, key) {
	await t.p.$eval('#h-text', (h) => (h.tabIndex = -1, h.focus()));
	await t.p.keyboard.down('Control');
	await t.p.keyboard.press(key);
	await t.p.keyboard.up('Control');
}

const fonts = [
	['a file that is no font', () => put('ok.png', fs.readFileSync(`${fixtures}/ok.png`)), /^ok\.png: not a font this page reads/],
	['a font cut short', () => put('cut.bdf', 'STARTFONT 2.1\nFONT cut\nSIZE 8 75 75\n'), /^cut\.bdf: /],
	...(fs.existsSync(misc) ? [['a font opened', () => misc, /^6x10\.pcf\.gz: opened; the text is drawn in it\.$/]] : []),
];

for (const kind of kinds) {
	for (const [what, file, said] of fonts)
		test(`${kind}: ${what}: the words beside "Open a font", in the window`, async () => {
			const t = await small(kind);
			await font(t, file());
			const m = await t.p.$$eval('#font-messages p', (ps) => ps.map((p) => p.textContent));
			assert.equal(m.length, 1);
			assert.match(m[0], said);
			// The page brings the words into view as its next frame begins.
			await until(t, 'the words beside "Open a font" brought into the window', () => {
				const r = document.getElementById('font-messages').getBoundingClientRect();
				return r.top >= 0 && r.bottom <= innerHeight;
			}).catch(() => {});
			const w = await where(t, '#font-messages');
			assert.ok(inwindow(w), `the words from ${w.top} to ${w.bottom} in a window ${w.height} high`);
			assert.ok(inwindow(await where(t, '#fontfile')), 'and "Open a font" with them');
			assert.equal(await t.p.$eval('#fontfile', (e) => e.closest('p').nextElementSibling.id), 'font-messages');
			await t.p.close();
		});

	test(`${kind}: a line typed at the top of the window: its listing and download one link away`, async () => {
		const t = await small(kind);
		await t.p.evaluate(() => window.scrollTo(0, 0));
		await fill(t, '#text', 'Hello');
		const head = await where(t, '#listing');
		if (!inwindow(head)) {
			const link = await where(t, '#to-listing');
			assert.ok(inwindow(link), `neither the listing (${head.top}) nor a link to it (${link.top}) in the window`);
			await t.p.click('#to-listing');
			await until(t, 'the link to bring the listing into the window', () => document.getElementById('listing').getBoundingClientRect().top < innerHeight);
		}
		const l = await where(t, '#listing');
		assert.ok(l.top >= 0 && l.top + 80 <= l.height, `the listing's first rows from ${l.top} in a window ${l.height} high`);
		assert.ok(inwindow(await where(t, '#gettxt')), 'its download in the window');
		assert.match(await listing(t), /^\n?TEXT9:\n {4}DB %/);
		await t.p.close();
	});

	test(`${kind}: the link to the listing clicked before the page has drawn the line: the listing stays where the link put it`, async () => {
		const t = await small(kind);
		await t.p.evaluate(() => window.scrollTo(0, 0));
		// The line and the click in one task, as a quick hand on a slow
		// machine gives them: the words above the preview are still to be
		// brought into view when the link is followed.
		await t.p.evaluate(() => {
			const e = document.getElementById('text');
			e.value = 'Hello';
			e.dispatchEvent(new Event('input', { bubbles: true }));
			document.getElementById('to-listing').click();
		});
		// Past the page's next frame and its 100 ms for a window with none.
		await t.p.evaluate(() => new Promise((r) => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(r)), 300)));
		const l = await where(t, '#h-listing');
		assert.ok(Math.abs(l.top) <= 1, `the listing's heading at ${l.top}, not at the top of the window`);
		assert.match(await listing(t), /^\n?TEXT9:\n {4}DB %/);
		await t.p.close();
	});

	test(`${kind}: a line cleared: its picture, listing and downloads gone, said so; typed again, back; undone, the line before`, async () => {
		const t = await open(browsers[kind]);
		await fill(t, '#text', 'abc');
		const abc = await listing(t);
		await fill(t, '#text', '');
		assert.equal(await t.p.$eval('#output', (e) => e.hidden), true, 'no listing');
		assert.equal(await t.p.$eval('#bmp-row', (e) => e.hidden), true, 'no BMP to download');
		assert.equal(await t.p.$eval('#combined', (e) => e.hidden), true, 'no combined file');
		assert.match(await text(t, '#said'), /^The text is empty, so there is no picture and no listing/);
		assert.deepEqual(await t.p.$$eval('#text-messages p', (ps) => ps.map((p) => p.textContent)),
			['text: the text is cleared, and its picture and listing with it. Type a line to draw it again; Undo, or Ctrl+Z outside this field, brings back the text before.']);
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), false);
		// Typed again: back, under the same labels, as a line typed afresh.
		await t.p.type('#text', 'xy');
		assert.equal(await t.p.$eval('#output', (e) => e.hidden), false);
		const u = await open(browsers[kind]);
		await fill(u, '#text', 'xy');
		assert.equal(await listing(t), await listing(u));
		await u.p.close();
		assert.equal(await t.p.$$eval('#list li', (ls) => ls.length), 1);
		// Undone: cleared again, then the line before, in the field too.
		await ctrl(t, 'z');
		assert.equal(await t.p.$eval('#output', (e) => e.hidden), true);
		assert.equal(await t.p.$eval('#text', (e) => e.value), '');
		await ctrl(t, 'z');
		assert.equal(await t.p.$eval('#output', (e) => e.hidden), false);
		assert.equal(await t.p.$eval('#text', (e) => e.value), 'abc');
		assert.equal(await listing(t), abc);
		// Redone: cleared, then xy.
		await ctrl(t, 'y');
		assert.equal(await t.p.$eval('#text', (e) => e.value), '');
		await ctrl(t, 'y');
		assert.equal(await t.p.$eval('#text', (e) => e.value), 'xy');
		assert.equal(await t.p.$eval('#output', (e) => e.hidden), false);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});
}
