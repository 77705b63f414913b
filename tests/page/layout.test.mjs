// Wide pictures shown well, in Chromium and in Firefox: the preview keeps
// pixels large enough to see and scrolls sideways inside its own region, its
// row labels never overlap, the two pictures keep their proportions, and each
// item of the list has a thumbnail of its rows.
import assert from 'node:assert/strict';
import { canvasrows, choose, download, everybrowser, examples, kinds, made, native, open, put, rowsof, test, until } from './browser.mjs';

const browsers = everybrowser();

const wide = made('wide.png', 'pgmnoise -randomseed=7 2000 10 | pamditherbw -threshold | pnmtopng');

// Where things are on the page, in CSS pixels.
const measure = (t) => t.p.evaluate(() => {
	const box = (e) => {
		const r = e.getBoundingClientRect();
		return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
	};
	// The text of each label as laid out, not the box around it.
	const labels = [...document.querySelectorAll('#labels span')].map((s) => {
		const r = document.createRange();
		r.selectNodeContents(s);
		return box(r);
	});
	const img = (id) => {
		const e = document.getElementById(id);
		return { ...box(e), natural: [e.naturalWidth, e.naturalHeight], view: box(e.parentElement), scrolls: e.parentElement.scrollWidth > e.parentElement.clientWidth };
	};
	const scroll = document.getElementById('scroll');
	return {
		labels, canvas: box(document.getElementById('preview')), scroll: box(scroll),
		scrolls: scroll.scrollWidth > scroll.clientWidth, page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth,
		original: img('original'), made: img('made'),
	};
});

for (const kind of kinds)
	test(`${kind}: a 2000 x 10 PNG: labels apart, proportions kept, the preview in its scroll region`, async () => {
		const t = await open(browsers[kind]);
		await t.p.setViewport?.({ width: 1024, height: 768 });
		await choose(t, wide);
		await until(t, 'both pictures loaded', () => ['original', 'made'].every((id) => document.getElementById(id).complete && document.getElementById(id).naturalWidth > 0));
		const m = await measure(t);
		// Ten labels, each inside its own row of the preview, none over another.
		const row = m.canvas.height / 10;
		assert.ok(row >= 12, `rows ${row} pixels high`);
		assert.equal(m.labels.length, 10);
		m.labels.forEach((l, n) => {
			assert.ok(l.height > 0 && l.height <= row, `label ${n} is ${l.height} high in rows of ${row}`);
			assert.ok(l.top >= m.canvas.top + n * row - 0.5 && l.bottom <= m.canvas.top + (n + 1) * row + 0.5, `label ${n} out of its row`);
			assert.ok(l.right <= m.canvas.left, `label ${n} over the preview`);
			if (n > 0)
				assert.ok(l.top >= m.labels[n - 1].bottom - 0.01, `labels ${n - 1} and ${n} overlap`);
		});
		// The preview as wide as its pixels, scrolling inside a region that fits the window.
		assert.equal(m.canvas.width, 2000 * row);
		assert.ok(m.scrolls);
		assert.ok(m.scroll.left >= 0 && m.scroll.right <= m.window, `the preview's region ${JSON.stringify(m.scroll)} in a window ${m.window} wide`);
		assert.ok(m.page <= m.window, `the page is ${m.page} wide in a window of ${m.window}`);
		// Both pictures in proportion, at least 40 high, scrolling in their views.
		for (const which of ['original', 'made']) {
			const p = m[which];
			assert.deepEqual(p.natural, [2000, 10]);
			assert.ok(Math.abs(p.width / p.height - 200) < 2, `${which} is ${p.width} x ${p.height}`);
			assert.ok(p.height >= 40, `${which} is ${p.height} high`);
			assert.ok(p.scrolls && p.view.right <= m.window, `${which}'s view ${JSON.stringify(p.view)}`);
		}
		await t.p.close();
	});

for (const kind of kinds)
	test(`${kind}: each item of the list has a thumbnail of its first columns`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, `${examples}/glyph.bmp`, wide);
		await t.p.click('#list li:nth-child(2) .pick');
		const bmp = await download(t, '#getbmp');
		const want = [native(`${examples}/glyph.bmp`).listing, native(put('wide.bmp', bmp.bytes)).listing].map((l) => rowsof(l).map((r) => r.slice(0, 48)));
		const rows = await canvasrows(t, '#list li .thumb canvas');
		const got = await t.p.$$eval('#list li', (lis) => lis.map((li) => {
			const r = li.querySelector('.thumb canvas').getBoundingClientRect(), box = li.querySelector('.thumb').getBoundingClientRect();
			return { height: r.height, width: box.width };
		}));
		assert.deepEqual(rows, want);
		for (const g of got)
			assert.ok(g.height === 20 && g.width > 0 && g.width <= 100, JSON.stringify(g));
		await t.p.close();
	});
