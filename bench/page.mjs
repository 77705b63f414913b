// The page's cost in headless Chromium: node bench/page.mjs BUILD [PAGE],
// BUILD the wasm build folder, with puppeteer-core in BUILD/pagetest (ctest's
// page.npm puts it there), PAGE the page to time (BUILD/dbpix.html unless
// given). Each picture is chosen through the file input again and again; for
// each it prints the median and the slowest time from the input's change
// event to the listing and the preview on the page, laid out; of its parts
// (the picture's decode, the module's conversion, the layout at the end);
// of the same run's bare decode of the file (createImageBitmap and
// getImageData for a picture, reading the bytes for a BMP), and the ratio of
// the whole to it. Then the module's compile, once a page, and the sizes of
// the page and the module; then a keystroke in the text field and a pencil
// stroke on the preview; then text of 100 KB and 1 MB that only looks like
// a C array. Figures only: it checks nothing.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
const pagefile = path.resolve(process.argv[3] ?? path.join(build, 'dbpix.html'));
const req = createRequire(path.join(build, 'pagetest', 'node_modules', 'x.js'));
const puppeteer = (await import(pathToFileURL(req.resolve('puppeteer-core')).href)).default;
const runs = 30;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-bench-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// An 8-bit BMP w x 10 of random pixels.
function bmp(w) {
	const b = Buffer.alloc(54 + 10 * w);
	b.write('BM');
	b.writeUInt32LE(b.length, 2);
	b.writeUInt32LE(54, 10);
	b.writeUInt32LE(40, 14);
	b.writeInt32LE(w, 18);
	b.writeInt32LE(10, 22);
	b.writeUInt16LE(1, 26);
	b.writeUInt16LE(8, 28);
	for (let k = 54; k < b.length; k++)
		b[k] = Math.random() < 0.5 ? 0 : 1 + Math.floor(Math.random() * 255);
	return b;
}

// The CRC-32 of the bytes b, as a PNG chunk carries it.
function crc(b) {
	let c = ~0;
	for (const x of b) {
		c ^= x;
		for (let k = 0; k < 8; k++)
			c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
	}
	return ~c >>> 0;
}

// A PNG w x 10 of random black and white pixels, RGBA with random
// transparency when clear is set, RGB otherwise.
function png(w, clear = false) {
	const n = clear ? 4 : 3;
	const raw = Buffer.alloc(10 * (1 + n * w));
	for (let y = 0; y < 10; y++)
		for (let x = 0; x < w; x++) {
			const at = y * (1 + n * w) + 1 + n * x;
			raw.fill(Math.random() < 0.5 ? 0 : 255, at, at + 3);
			if (clear)
				raw[at + 3] = Math.random() < 0.5 ? 0 : 255;
		}
	const chunk = (type, data) => {
		const b = Buffer.alloc(12 + data.length);
		b.writeUInt32BE(data.length, 0);
		b.write(type, 4, 'latin1');
		data.copy(b, 8);
		b.writeUInt32BE(crc(b.subarray(4, 8 + data.length)), 8 + data.length);
		return b;
	};
	const head = Buffer.alloc(13);
	head.writeUInt32BE(w, 0);
	head.writeUInt32BE(10, 4);
	head[8] = 8;
	head[9] = clear ? 6 : 2;
	return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', head),
		chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const jobs = [
	['16 x 10 PNG', 'a.png', png(16)],
	['16 x 10 BMP', 'b.bmp', bmp(16)],
	['2000 x 10 PNG', 'c.png', png(2000)],
	['clear PNG', 'd.png', png(16, true)],
	['32767 x 10 BMP', 'e.bmp', bmp(32767)],
];

// Put in the page: times each load from the change event of the file input
// to the end of the load (the page's data-loads), the page then laid out;
// then the bare decode of the same file.
function watch() {
	const w = { runs: [], start: 0, file: null };
	window.benchwatch = w;
	document.addEventListener('change', (e) => {
		if (e.target.id === 'files') {
			w.start = performance.now();
			w.file = e.target.files[0];
		}
	}, true);
	new MutationObserver(() => {
		if (!w.start)
			return;
		const t = performance.now();
		void document.body.offsetHeight;
		const u = performance.now();
		w.runs.push({ total: u - w.start, layout: u - t });
		w.start = 0;
	}).observe(document.documentElement, { attributes: true, attributeFilter: ['data-loads'] });
	// The bare decode of the last file, in ms.
	w.bare = async () => {
		const f = w.file;
		const t = performance.now();
		if (/\.bmp$/.test(f.name)) {
			await f.arrayBuffer();
		} else {
			const b = await createImageBitmap(f, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
			const c = document.createElement('canvas');
			c.width = b.width;
			c.height = b.height;
			const g = c.getContext('2d', { willReadFrequently: true });
			g.drawImage(b, 0, 0);
			g.getImageData(0, 0, b.width, b.height);
			b.close();
		}
		return performance.now() - t;
	};
}

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
	'--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0)
	args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'), args });
const ms = (v) => (v === undefined ? '-' : v.toFixed(2)).padStart(8);
const stat = (v) => {
	const s = [...v].sort((a, b) => a - b);
	return `${ms(s[Math.floor(s.length / 2)])} ${ms(s[s.length - 1])}`;
};
const heads = ['whole', 'decode', 'convert', 'layout', 'bare decode', 'ratio'];
console.log(`${''.padEnd(16)}${heads.map((h) => h.padStart(17)).join('')}`);
console.log(`${'ms'.padEnd(16)}${'  median slowest'.repeat(heads.length)}`);
const compiles = [];
for (const [job, name, bytes] of jobs) {
	const file = path.join(work, name);
	fs.writeFileSync(file, bytes);
	const page = await browser.newPage();
	await page.goto(pathToFileURL(pagefile).href);
	await page.evaluate(watch);
	const input = await page.$('#files');
	const bare = [];
	for (let k = 1; k <= runs; k++) {
		await input.uploadFile(file);
		await page.waitForFunction((n) => window.benchwatch.runs.length >= n, {}, k);
		bare.push(await page.evaluate(() => window.benchwatch.bare()));
		// Each its own item: the list is emptied, as a user would remove it,
		// and the page left to draw that before the next is chosen.
		await page.click('#list li button[aria-label^="Remove"]');
		await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 30)))));
	}
	const got = await page.evaluate(() => ({
		runs: window.benchwatch.runs,
		...Object.fromEntries(['compile', 'decode', 'convert', 'layout'].map((m) =>
			[m, performance.getEntriesByName(`dbpix-${m}`).map((e) => e.duration)])),
	}));
	compiles.push(...got.compile);
	const whole = got.runs.map((r) => r.total);
	// The layout as the page times it, or, where it does not, what is left
	// of it once the load is over.
	const layout = got.layout.length ? got.layout : got.runs.map((r) => r.layout);
	const cols = [whole, got.decode, got.convert, layout, bare, whole.map((v, k) => v / bare[k])];
	console.log(`${job.padEnd(16)}${cols.map((c) => (c.length ? stat(c) : `${ms()} ${ms()}`)).join('')}`);
	await page.close();
}

// A keystroke in the text field of a line of 200 characters, and a pencil
// stroke on a 2000-column picture: from the page's own input or pointermove
// event to the preview and the listing on the page, laid out, each timed
// from a listener of the whole page before the page's own and one after.
function watchedit() {
	const w = { runs: [], start: 0 };
	window.benchedit = w;
	for (const type of ['input', 'pointermove']) {
		document.addEventListener(type, () => (w.start = performance.now()), true);
		document.addEventListener(type, () => {
			if (!w.start)
				return;
			void document.body.offsetHeight;
			w.runs.push(performance.now() - w.start);
			w.start = 0;
		});
	}
}
const line = 'The quick brown fox jumps over the lazy dog, 0123456789. '.repeat(4).slice(0, 200);
console.log(`${''.padEnd(28)}${'to the page laid out'.padStart(17)}`);
console.log(`${'ms'.padEnd(28)}  median slowest`);
for (const [job, font] of [['keystroke, 6x10', '6x10'], ['keystroke, DejaVu Sans 10 px', 'system']]) {
	const page = await browser.newPage();
	await page.goto(pathToFileURL(pagefile).href);
	await page.select('#font', font);
	await page.type('#text', line);
	await page.evaluate(watchedit);
	// At the end of the line, one character out and another in, again and again.
	for (let k = 0; k < runs; k++) {
		await page.keyboard.press('Backspace');
		await page.keyboard.type(String(k % 10));
	}
	const got = await page.evaluate(() => window.benchedit.runs);
	console.log(`${job.padEnd(28)}${stat(got)}`);
	await page.close();
}
{
	// Blank, so that every move of the stroke sets a pixel.
	const file = path.join(work, 'pencil.bmp');
	fs.writeFileSync(file, bmp(2000).fill(0, 54));
	const page = await browser.newPage();
	await page.goto(pathToFileURL(pagefile).href);
	await (await page.$('#files')).uploadFile(file);
	await page.waitForFunction(() => Number(document.documentElement.dataset.loads ?? 0) > 0);
	const box = await page.$eval('#preview', (c) => {
		c.scrollIntoView({ block: 'center' });
		const b = c.getBoundingClientRect();
		return { x: b.left, y: b.top + b.height / 2, w: b.width / c.width };
	});
	await page.evaluate(watchedit);
	// A stroke along the row, one column a move, as far as the screen shows.
	await page.mouse.move(box.x + box.w / 2, box.y);
	await page.mouse.down();
	for (let k = 1; k <= 3 * runs; k++)
		await page.mouse.move(box.x + (k + 0.5) * box.w, box.y);
	await page.mouse.up();
	const got = await page.evaluate(() => window.benchedit.runs);
	console.log(`${'pencil stroke, 2000 columns'.padEnd(28)}${stat(got)}`);
	await page.close();
}
// Text dropped on the page that only looks like a C array or a listing:
// one word, and the beginnings of arrays never ended, of 100 KB and 1 MB;
// from the change event to the end of the load, and the longest task the
// page ran meanwhile (a long task is one of 50 ms or more).
console.log(`${''.padEnd(28)}${'to the refusal'.padStart(17)}${'longest task'.padStart(17)}`);
console.log(`${'ms'.padEnd(28)}${'  median slowest'.repeat(2)}`);
for (const [unit, size] of [['a', 1e5], ['a[]={', 1e5], ['a', 1e6], ['a[]={', 1e6], ['const char a[]={1,', 1e6]]) {
	const file = path.join(work, 'text.txt');
	const page = await browser.newPage();
	await page.goto(pathToFileURL(pagefile).href);
	await page.evaluate(watch);
	await page.evaluate(() => {
		window.longest = [0];
		new PerformanceObserver((l) => l.getEntries().forEach((e) => {
			window.longest[window.longest.length - 1] = Math.max(window.longest.at(-1), e.duration);
		})).observe({ type: 'longtask' });
	});
	const k = Math.min(runs, 10);
	for (let n = 1; n <= k; n++) {
		// A text of its own each time, so that no scan of the last is kept.
		fs.writeFileSync(file, unit.repeat(Math.ceil(size / unit.length)) + ' '.repeat(n));
		await (await page.$('#files')).uploadFile(file);
		await page.waitForFunction((m) => Number(document.documentElement.dataset.loads ?? 0) >= m, {}, n);
		// The long tasks are reported after they end: once a frame has passed.
		await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 30))));
		await page.evaluate(() => window.longest.push(0));
	}
	const got = await page.evaluate(() => ({ runs: window.benchwatch.runs.map((r) => r.total), longest: window.longest.slice(0, -1) }));
	console.log(`${`${size / 1e3} KB of ${JSON.stringify(unit)}`.slice(0, 27).padEnd(28)}${stat(got.runs)}${stat(got.longest)}`);
	await page.close();
}

await browser.close();
if (compiles.length)
	console.log(`module compile, once a page: ${stat(compiles).trim().replace(/\s+/, ' ms median, ')} ms slowest`);
const kib = (f) => `${fs.statSync(f).size} bytes (${(fs.statSync(f).size / 1024).toFixed(1)} KiB)`;
console.log(`page: ${kib(pagefile)}`);
console.log(`module, dbpix.wasm: ${kib(path.join(build, 'dbpix.wasm'))}`);
console.log(`runs of each: ${runs}; ${os.cpus()[0].model}`);
