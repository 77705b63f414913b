// Pictures asked for faster than they load, as typing a line of text makes a
// BMP at each key: none is replaced or given up while it loads (Firefox
// says of one cut off part way "Image corrupt or truncated." in the
// console), and the last one shown is the BMP the page gives for download.
import assert from 'node:assert/strict';
import { download, everybrowser, fill, kinds, native, open, put, test, until } from './browser.mjs';

const browsers = everybrowser();

// Every blob: URL the page gives up while an image of it is not complete.
const watch = () => {
	window.early = [];
	const revoke = URL.revokeObjectURL.bind(URL);
	URL.revokeObjectURL = (u) => {
		if ([...document.images].some((i) => i.src === u && !i.complete))
			window.early.push(u);
		revoke(u);
	};
};

// A line long enough that its BMP is loaded from a blob: URL from about its
// fiftieth letter on.
const line = 'The quick brown fox jumps over the lazy dog; '.repeat(4);

for (const kind of kinds)
	test(`${kind}: a line typed a letter at a time: each picture whole, the last the BMP downloaded`, { timeout: 240000 }, async () => {
		// Put in once the page is loaded (WebDriver runs no script before a
		// document's own): the page looks up URL.revokeObjectURL at each call.
		const t = await open(browsers[kind]);
		await t.p.evaluate(watch);
		await t.p.select('#font', '6x10');
		await fill(t, '#text', line);
		const bmp = await download(t, '#getbmp');
		const width = bmp.bytes.readInt32LE(18);
		await until(t, `the BMP shown ${width} wide and loaded`, (w) => {
			const i = document.getElementById('made');
			return i.complete && i.naturalWidth === w;
		}, width);
		assert.deepEqual(await t.p.evaluate(() => window.early), [], 'URLs given up while their pictures loaded');
		assert.deepEqual(t.errors, []);
		assert.deepEqual((await download(t, '#gettxt')).bytes, native(put('text.bmp', bmp.bytes)).listing);
		await t.p.close();
	});
