// The page's cost of opening a font and of a text pasted, in headless
// Chromium (and the texts in Firefox): node bench/fonts.mjs BUILD [PAGE...],
// BUILD the wasm build folder with puppeteer-core in BUILD/pagetest (ctest's
// page.npm puts it there), each PAGE another dbpix.html (an older build's)
// timed beside BUILD's, the pages taking turns, DBPIX_ROUNDS times each
// (once unless given), the median said with its ratio to BUILD's. For the
// largest bitmap fonts of the machine under 1 MB, Debian's unifont,
// hostile files (PCF strings at negative offsets, a gzip file unpacking to
// 1 GiB) and texts pasted (60,000 distinct characters the font lacks,
// 10,000 letters) it prints, timed in the page, the time from the file
// chosen to the font taken or the page's message, or that of the paste
// (and in Firefox the field's layout); the time of the page's own input handlers (from a
// listener on the window that runs before them to one that runs after
// them); and in Chromium the longest task (PerformanceObserver's longtask)
// and the JavaScript heap after. Each text is also put in a bare text field
// of a blank page: the browser's own part. Figures only: it checks
// nothing.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
process.env.DBPIX_PAGE ??= path.join(build, 'dbpix.html');
// Other pages to time beside it (an older build's dbpix.html), and how
// many times each case is run on each: DBPIX_ROUNDS, 1 unless given.
const pages = [process.env.DBPIX_PAGE, ...process.argv.slice(3).map((p) => path.resolve(p))];
const rounds = Number(process.env.DBPIX_ROUNDS ?? 1);
process.env.DBPIX_MODULES ??= path.join(build, 'pagetest', 'node_modules');
process.env.DBPIX_NATIVE ??= path.join(build, 'native', 'dbpix');
const { open, put, start } = await import('../tests/page/browser.mjs');
const { glyph, makepcf } = await import('../tests/modules/pcfwrite.mjs');

// A gzip file of mib MiB of zeros, made a piece at a time.
async function bomb(mib) {
	const z = zlib.createGzip({ level: 9 }), out = [];
	z.on('data', (d) => out.push(d));
	const zero = Buffer.alloc(1 << 20);
	for (let k = 0; k < mib; k++)
		if (!z.write(zero))
			await new Promise((r) => z.once('drain', r));
	z.end();
	await new Promise((r) => z.on('end', r));
	return Buffer.concat(out);
}

const misc = '/usr/share/fonts/X11/misc';
const installed = fs.existsSync(misc) ? fs.readdirSync(misc).filter((f) => f.endsWith('.pcf.gz')).map((f) => [f, fs.statSync(`${misc}/${f}`).size]) : [];
const largest = installed.filter(([, n]) => n < 1 << 20).sort((a, b) => b[1] - a[1]).slice(0, 3);
const cases = [
	...largest.map(([f, n]) => [`${f} (${n} bytes)`, `${misc}/${f}`]),
	...installed.filter(([f]) => f === 'unifont.pcf.gz').map(([f, n]) => [`${f} (${n} bytes)`, `${misc}/${f}`]),
	['a PCF of three strings at negative offsets', put('negative.pcf', makepcf({
		glyphs: [glyph(2, 2)], codes: { min2: 0x41, max2: 0x41, min1: 0, max1: 0, dflt: 0x41, index: [0] },
		props: [0, 1, 2].map((k) => ({ name: 'FONT', value: 'x', nameat: 0x80000000 + k })),
	}))],
	['a gzip file unpacking to 1 GiB', put('bomb.pcf.gz', await bomb(1024))],
	['60,000 distinct characters 6x10 lacks, pasted', null, Array.from({ length: 60000 }, (_, k) => String.fromCodePoint(0x10000 + k)).join('')],
	['10,000 letters pasted', null, 'Hello, world! '.repeat(715).slice(0, 10000)],
];

// A blank page of one text field, as the page's.
const bare = put('bare.html', '<!doctype html><meta charset="utf-8"><input type="text" id="text" size="40" spellcheck="false" autocomplete="off">');
const texts = cases.filter(([, file]) => !file);
cases.push(...texts.map(([what, , text]) => [`${what} into a bare text field`, null, text, bare]));

// The time the page's own input handlers take, the last time: window.handled.
const handlers = () => {
	window.handled = 0;
	let t0 = 0;
	window.addEventListener('input', () => (t0 = performance.now()), { capture: true });
	window.addEventListener('input', () => (window.handled = performance.now() - t0));
};

// One case on the page at url (the page, or the bare field), in a fresh
// browser: { took, handled, longest, heap }.
async function once(kind, page, file, text, url) {
	const b = await start(kind);
	const t = url ? { p: await b.browser.newPage() } : await open(b, page);
	if (url)
		await t.p.goto(`file://${url}`);
	await t.p.evaluate(() => {
		window.longest = 0;
		if (PerformanceObserver.supportedEntryTypes.includes('longtask'))
			new PerformanceObserver((l) => l.getEntries().forEach((e) => (window.longest = Math.max(window.longest, e.duration)))).observe({ type: 'longtask', buffered: true });
	});
	await t.p.evaluate(handlers);
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
	let took;
	if (file) {
		// Timed in the page, for the driver's own time is much of it: from
		// the input's change event to the page's count of fonts or its
		// message.
		await t.p.evaluate(() => {
			window.took = null;
			let t0 = 0;
			document.getElementById('fontfile').addEventListener('change', () => (t0 = performance.now()), { capture: true });
			const done = () => window.took ??= performance.now() - t0;
			new MutationObserver(done).observe(document.documentElement, { attributes: true, attributeFilter: ['data-fonts'] });
			new MutationObserver(done).observe(document.getElementById('text-messages'), { childList: true });
		});
		await (await t.p.$('#fontfile')).uploadFile(file);
		await t.p.waitForFunction((k) => Number(document.documentElement.dataset.fonts ?? 0) > k || document.querySelector('#text-messages p'), { timeout: 120000 }, n);
		took = await t.p.evaluate(() => window.took);
	} else {
		await t.p.click('#text');
		// The page draws the text in the input event, within the paste: timed
		// in the page. Chromium lays the field out as it inserts; Firefox
		// leaves that to the next frame, so there it is forced.
		took = await t.p.evaluate((s, force) => {
			const t0 = performance.now();
			document.execCommand('insertText', false, s);
			if (force)
				void document.getElementById('text').scrollWidth;
			return performance.now() - t0;
		}, text, kind === 'firefox');
	}
	const handled = await t.p.evaluate(() => window.handled);
	// The observer reports a task once it has ended: one more frame.
	await t.p.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
	const longest = await t.p.evaluate(() => window.longest);
	const heap = kind === 'chromium' ? (await t.p.metrics()).JSHeapUsedSize / (1 << 20) : null;
	await b.browser.close();
	return { took, handled, longest, heap };
}

// Each case run rounds times on each page, the pages taking turns, so that
// all see the same load; the median of each, and its ratio to the first
// page's.
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
for (const kind of ['chromium', 'firefox'])
	for (const [what, file, text, url] of kind === 'chromium' ? cases : cases.filter(([, f]) => !f)) {
		const got = pages.map(() => []);
		for (let r = 0; r < rounds; r++)
			for (const [k, page] of (url ? pages.slice(0, 1) : pages).entries())
				got[k].push(await once(kind, pathToFileURL(page).href, file, text, url));
		const first = median(got[0].map((x) => x.took));
		for (const [k, runs] of got.entries()) {
			if (!runs.length)
				continue;
			const m = (f) => median(runs.map(f));
			const took = m((x) => x.took);
			const said = [`${took.toFixed(0)} ms ${file ? 'from the file chosen to the font taken or the message' : (kind === 'firefox' ? 'the paste and the field\'s layout' : 'the paste')}`];
			if (text)
				said.push(`the page's input handlers ${m((x) => x.handled).toFixed(0)} ms`);
			if (kind === 'chromium')
				said.push(`longest task ${m((x) => x.longest).toFixed(0)} ms`, `heap ${m((x) => x.heap).toFixed(0)} MiB`);
			if (k > 0)
				said.push(`${(took / first).toFixed(2)} times the first page's`);
			console.log(`${kind}: ${what}${pages.length > 1 && !url ? ` (${path.basename(path.dirname(pages[k]))}/${path.basename(pages[k])})` : ''}: ${said.join(', ')}${rounds > 1 ? ` (median of ${rounds})` : ''}`);
		}
	}
process.exit(0);
