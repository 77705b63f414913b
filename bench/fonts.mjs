// The page's cost of opening a font in headless Chromium: node
// bench/fonts.mjs BUILD, BUILD the wasm build folder with puppeteer-core in
// BUILD/pagetest (ctest's page.npm puts it there). For the largest bitmap
// fonts of the machine under 1 MB, Debian's unifont, hostile files (PCF
// strings at negative offsets, a gzip file unpacking to 1 GiB) and texts
// pasted (60,000 distinct characters the font lacks, 10,000 letters) it
// prints the time from the file chosen or the text pasted to the page's
// message or the text drawn, the longest task the page ran
// (PerformanceObserver's longtask) and the JavaScript heap after. Figures
// only: it checks nothing.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
process.env.DBPIX_PAGE ??= path.join(build, 'dbpix.html');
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

const b = await start('chromium');
for (const [what, file, text] of cases) {
	const t = await open(b);
	await t.p.evaluate(() => {
		window.longest = 0;
		new PerformanceObserver((l) => l.getEntries().forEach((e) => (window.longest = Math.max(window.longest, e.duration)))).observe({ type: 'longtask', buffered: true });
	});
	const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
	const t0 = performance.now();
	if (file) {
		await (await t.p.$('#fontfile')).uploadFile(file);
		await t.p.waitForFunction((k) => Number(document.documentElement.dataset.fonts ?? 0) > k || document.querySelector('#text-messages p'), { timeout: 120000 }, n);
	} else {
		await t.p.click('#text');
		// The page draws the text in the input event, within the paste.
		await t.p.evaluate((s) => document.execCommand('insertText', false, s), text);
	}
	const took = performance.now() - t0;
	// The observer reports a task once it has ended: one more frame.
	await t.p.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
	const longest = await t.p.evaluate(() => window.longest);
	const { JSHeapUsedSize } = await t.p.metrics();
	console.log(`${what}: ${took.toFixed(0)} ms to the message or the text drawn, longest task ${longest.toFixed(0)} ms, heap ${(JSHeapUsedSize / (1 << 20)).toFixed(0)} MiB`);
	await t.p.close();
}
process.exit(0);
