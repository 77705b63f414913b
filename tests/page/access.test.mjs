// The page for everyone: no violation axe-core finds in any of its states,
// every control reached and worked by the keyboard alone, and the page
// readable at 200 % zoom without scrolling it sideways.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, messages, native, open, put, start, test, until, violations } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

test('axe-core finds nothing, empty, with pictures, problems, options, messages and a listing read back', async () => {
	const t = await open(b);
	assert.deepEqual(await violations(t), []);
	await choose(t, `${fixtures}/glyph13.bmp`, put('empty.png', ''));
	assert.equal((await messages(t)).length, 1);
	assert.deepEqual(await violations(t), []);
	await t.p.click('#remake');
	await until(t, '2 pictures in the list', () => document.querySelectorAll('#list li').length === 2);
	assert.deepEqual(await violations(t), []);
	await choose(t, `${fixtures}/plasma13.bmp`, `${fixtures}/ok.png`);
	assert.deepEqual(await violations(t), []);
	await t.p.type('#pasted', 'nothing');
	await t.p.click('#draw');
	assert.equal((await messages(t)).length, 1);
	assert.deepEqual(await violations(t), []);
	await t.p.close();
});

// Presses Tab until the element sel has the focus; false when it never does.
async function tab(t, sel) {
	for (let k = 0; k < 80; k++) {
		await t.p.keyboard.press('Tab');
		if (await t.p.evaluate((s) => document.activeElement === document.querySelector(s), sel))
			return true;
	}
	return false;
}

test('the keyboard alone: the file input, the remake, its options, the syntax, the downloads, the list', async () => {
	const t = await open(b);
	assert.ok(await tab(t, '#files'));
	// The system's file dialog is no part of the page: the file is given to the input.
	await choose(t, `${fixtures}/glyph13.bmp`, `${examples}/glyph.bmp`);
	assert.ok(await tab(t, '#list li:nth-child(1) .pick'));
	await t.p.keyboard.press('Enter');
	assert.ok(await tab(t, '#remake'));
	await t.p.keyboard.press('Enter');
	await until(t, '3 pictures in the list', () => document.querySelectorAll('#list li').length === 3);
	await t.p.focus('#files');
	assert.ok(await tab(t, '#pad'));
	await t.p.keyboard.press('ArrowDown');
	assert.equal(await t.p.$eval('#pad', (e) => e.value), '4');
	assert.ok(await tab(t, '#syntax'));
	await t.p.keyboard.press('ArrowDown');
	assert.ok(await tab(t, '#gettxt'));
	const dir = t.b.downloads;
	const got = await download({ ...t, p: { click: () => t.p.keyboard.press('Enter') }, b: { downloads: dir } }, null);
	assert.equal(got.name, 'glyph13.txt');
	assert.match(got.bytes.toString('latin1'), /^\r\nTEXT9:\r\n {4}\.byte %/);
	// The list: the last picture moved up with the keyboard.
	await t.p.focus('#files');
	assert.ok(await tab(t, '[aria-label="Move glyph up"]'));
	await t.p.keyboard.press('Enter');
	assert.deepEqual(await t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent)), ['glyph13', 'glyph', 'glyph13']);
	// And a listing typed in and drawn.
	assert.ok(await tab(t, '#pasted'));
	await t.p.keyboard.type(native(`${examples}/glyph.bmp`).listing.toString('latin1').replaceAll('\r\n', '\n'));
	assert.ok(await tab(t, '#draw'));
	await t.p.keyboard.press('Space');
	await until(t, '4 pictures in the list', () => document.querySelectorAll('#list li').length === 4);
	await t.p.close();
});

test('the list by the keyboard: Up and Down keep the focus on the button pressed, then on the picture', async () => {
	const t = await open(b);
	await choose(t, `${examples}/glyph.bmp`, `${fixtures}/glyph12.bmp`, `${fixtures}/glyph13.bmp`);
	const names = () => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
	const focused = () => t.p.evaluate(() => document.activeElement.getAttribute('aria-label'));
	await t.p.focus('#files');
	assert.ok(await tab(t, '[aria-label="Move glyph13 up"]'));
	await t.p.keyboard.press('Enter');
	assert.deepEqual(await names(), ['glyph', 'glyph13', 'glyph12']);
	assert.equal(await focused(), 'Move glyph13 up');
	await t.p.keyboard.press('Enter');
	assert.deepEqual(await names(), ['glyph13', 'glyph', 'glyph12']);
	// At the top Up is off: the picture's own button has the focus.
	assert.equal(await focused(), 'Show glyph13');
	assert.ok(await tab(t, '[aria-label="Move glyph13 down"]'));
	await t.p.keyboard.press('Enter');
	assert.deepEqual(await names(), ['glyph', 'glyph13', 'glyph12']);
	assert.equal(await focused(), 'Move glyph13 down');
	await t.p.keyboard.press('Enter');
	assert.deepEqual(await names(), ['glyph', 'glyph12', 'glyph13']);
	assert.equal(await focused(), 'Show glyph13');
	await t.p.close();
});

test('at 200 % zoom the page fits its width; only the preview and the listing scroll', async () => {
	const t = await open(b);
	// 1280 x 800 at 200 %: 640 x 400 CSS pixels, two screen pixels each.
	await t.p.setViewport({ width: 640, height: 400, deviceScaleFactor: 2 });
	await choose(t, `${fixtures}/glyph13.bmp`, `${fixtures}/ok.png`, put('wide.bmp', (() => {
		const g = Buffer.alloc(1078 + 4000 * 10);
		g.write('BM');
		g.writeUInt32LE(1078, 10);
		g.writeUInt32LE(40, 14);
		g.writeInt32LE(4000, 18);
		g.writeInt32LE(10, 22);
		g.writeUInt16LE(8, 28);
		return g;
	})()));
	for (const k of [1, 2, 3]) {
		await t.p.click(`#list li:nth-child(${k}) .pick`);
		const [page, view] = await t.p.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
		assert.ok(page <= view, `picture ${k}: the page is ${page} pixels wide in a window of ${view}`);
	}
	assert.equal(await t.p.$eval('#scroll', (e) => e.scrollWidth > e.clientWidth), true);
	await t.p.close();
});
