// What the page asks of a browser beyond its file input, in every engine
// (Chromium, Firefox, WebKit): the copy and a paste of it by the keys, a
// file dropped on the page and a picture pasted onto it. A drag from the
// desktop and a picture on the system's clipboard cannot be made through
// WebDriver, so here the drop and the paste carry a File made in the page
// of the fixture's bytes, and the page's handling of them is what is tried;
// page.convert drags a real file into Chromium through the DevTools protocol.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { choose, download, everybrowser, examples, fixtures, kinds, native, open, test, text } from './browser.mjs';

const browsers = everybrowser();

// Hands the page the file as a person's drop or paste would, by the event
// type: a DataTransfer holding a File of its bytes.
async function give(t, type, file) {
	const before = await t.p.evaluate(() => Number(document.documentElement.dataset.loads ?? 0));
	await t.p.evaluate((type, name, b64) => {
		const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
		const dt = new DataTransfer();
		dt.items.add(new File([bytes], name, { type: 'image/bmp' }));
		if (type === 'paste') {
			document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
			return;
		}
		for (const e of ['dragenter', 'dragover', 'drop'])
			document.body.dispatchEvent(new DragEvent(e, { dataTransfer: dt, bubbles: true, cancelable: true }));
	}, type, file.split('/').pop(), fs.readFileSync(file).toString('base64'));
	await t.p.waitForFunction((n) => Number(document.documentElement.dataset.loads ?? 0) > n, {}, before);
}

// Each case: what a person does, and the engines where it cannot be done
// here, with why and what covers it instead.
const cases = [
	['the copy, pasted back by Ctrl+V into the listing box, is the listing', async (t) => {
		const f = `${examples}/glyph.bmp`;
		await choose(t, f);
		await t.p.click('#copy');
		await t.p.waitForFunction(() => document.getElementById('copied').textContent === 'Copied.');
		await t.p.click('#pasted');
		await t.p.keyboard.down('Control');
		await t.p.keyboard.press('v');
		await t.p.keyboard.up('Control');
		assert.equal(await t.p.$eval('#pasted', (e) => e.value), native(f).listing.toString('latin1').replaceAll('\r\n', '\n'));
	}],
	['a BMP dropped on the page is converted as one chosen', async (t) => {
		const f = `${fixtures}/glyph12.bmp`;
		await give(t, 'drop', f);
		assert.equal(await text(t, '#report'), native(f).stdout);
		assert.deepEqual((await download(t, '#gettxt')).bytes, native(f).listing);
	}],
	['a BMP pasted onto the page is converted as one chosen', async (t) => {
		const f = `${fixtures}/glyph13.bmp`;
		await give(t, 'paste', f);
		assert.equal(await text(t, '#report'), native(f).stdout);
		assert.deepEqual((await download(t, '#gettxt')).bytes, native(f).listing);
	}, { firefox: 'a ClipboardEvent a script makes in Firefox gives the page none of the files of the DataTransfer it was made with; Chromium and WebKit show the page\'s paste' }],
];

for (const kind of kinds)
	for (const [what, act, cannot = {}] of cases)
		test(`${kind}: ${what}`, { skip: cannot[kind] ?? false }, async () => {
			const t = await open(browsers[kind]);
			await act(t);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});
