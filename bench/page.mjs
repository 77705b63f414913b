// The page's cost beside image2cpp's, in the same headless browser, Chromium
// and then Firefox: node bench/page.mjs BUILD [PAGE], BUILD the wasm build
// folder, with puppeteer-core in BUILD/pagetest (ctest's page.npm puts it
// there), PAGE the page to time (BUILD/dbpix.html unless given); image2cpp
// is read from ../shared/peers/image2cpp beside the source tree (or
// DBPIX_PEERS/image2cpp), as it is, and left out with a line where it is
// missing.
//
// Each picture is chosen through each page's file input again and again,
// the pages taking turns run by run, so that all see the same load of the
// machine; and in several sets of pages opened anew, dbpix and image2cpp
// first in turn, as two copies of one page timed in one set differ by as
// much as a tenth (one tab of a browser may be slower than another
// throughout). The third page, bench/bare.html, is the floor: the browser's
// decode drawn on a canvas. Nothing is asked of a page while a run is
// timed, as a call into it takes its main thread. Each run is timed from
// the input's change event to the end of the first frame that shows the
// result: for dbpix the listing and the preview on the page, for image2cpp
// its code, its generateOutputString() called as soon as its canvas is
// added. Frames are not held to the screen's rate, so that the time is the
// pages' work and not a wait for the next one. It prints, a picture a row,
// the median and the slowest of each, the ratio of dbpix's and image2cpp's
// medians and the floor's; then the start of
// each page (opened to its load event, ready for a file), a keystroke in
// dbpix's text field and in a bare one and a pencil stroke on its preview,
// each to the page's handlers done and to the next frame, the module's
// compile and the sizes. Figures only: it checks nothing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
const pagefile = path.resolve(process.argv[3] ?? path.join(build, 'dbpix.html'));
const req = createRequire(path.join(build, 'pagetest', 'node_modules', 'x.js'));
const puppeteer = (await import(pathToFileURL(req.resolve('puppeteer-core')).href)).default;
const peers = process.env.DBPIX_PEERS ?? fileURLToPath(new URL('../../shared/peers', import.meta.url));
const peerfile = path.join(peers, 'image2cpp', 'index.html');
const peer = fs.existsSync(peerfile);
const bare = fileURLToPath(new URL('bare.html', import.meta.url)); // the browser's own part: the floor
const runs = 40, sets = 8, warmups = 2, starts = 20; // runs of a job in all, the sets of pages they are shared by, the runs not counted in each, and the opens of each page timed
const wait = 30000; // ms for any one thing to happen

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-bench-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// An 8-bit BMP w x 10 of random pixels, white (0) and black (1), its rows
// padded to four bytes as a browser reads them.
function bmp(w) {
	const stride = Math.ceil(w / 4) * 4;
	const b = Buffer.alloc(62 + 10 * stride);
	b.write('BM');
	b.writeUInt32LE(b.length, 2);
	b.writeUInt32LE(62, 10);
	b.writeUInt32LE(40, 14);
	b.writeInt32LE(w, 18);
	b.writeInt32LE(10, 22);
	b.writeUInt16LE(1, 26);
	b.writeUInt16LE(8, 28);
	b.writeUInt32LE(10 * stride, 34);
	b.writeUInt32LE(2, 46);
	b.writeUInt32LE(0xffffff, 54);
	for (let y = 0; y < 10; y++)
		for (let x = 0; x < w; x++)
			b[62 + y * stride + x] = Math.random() < 0.5 ? 0 : 1;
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

// The RGB or RGBA rows of a picture w x h of random pixels: black and white
// ('plain'), light ink on a dark ground ('dark'), or black and white with
// random transparency ('clear', RGBA).
function pixels(w, h, look) {
	const n = look === 'clear' ? 4 : 3;
	const px = Buffer.alloc(w * h * n);
	for (let k = 0; k < w * h; k++) {
		const ink = Math.random() < (look === 'dark' ? 0.25 : 0.5);
		px.fill(look === 'dark' ? (ink ? 230 : 20) : ink ? 0 : 255, n * k, n * k + 3);
		if (n === 4)
			px[n * k + 3] = Math.random() < 0.5 ? 0 : 255;
	}
	return { px, n };
}

// A PNG w x h of pixels(w, h, look).
function png(w, h, look = 'plain') {
	const { px, n } = pixels(w, h, look);
	const raw = Buffer.alloc(h * (1 + n * w));
	for (let y = 0; y < h; y++)
		px.copy(raw, y * (1 + n * w) + 1, y * n * w, (y + 1) * n * w);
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
	head.writeUInt32BE(h, 4);
	head[8] = 8;
	head[9] = n === 4 ? 6 : 2;
	return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', head),
		chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// A picture w x 10 of pixels(w, 10) made by netpbm's tool (pnmtojpeg,
// ppmtogif), or null where it is not installed.
function netpbm(tool, w) {
	const { px } = pixels(w, 10, 'plain');
	try {
		return execFileSync(tool, [], { input: Buffer.concat([Buffer.from(`P6 ${w} 10 255\n`), px]), stdio: ['pipe', 'pipe', 'ignore'] });
	} catch {
		return null;
	}
}

const jobs = [
	['16 x 10 PNG', 'a.png', png(16, 10)],
	['16 x 10 BMP', 'b.bmp', bmp(16)],
	['2000 x 10 PNG', 'c.png', png(2000, 10)],
	['transparent PNG 40 x 20', 'd.png', png(40, 20, 'clear')],
	['light-on-dark PNG 24 x 10', 'e.png', png(24, 10, 'dark')],
	['32767 x 10 BMP', 'f.bmp', bmp(32767)],
	['200 x 10 GIF', 'g.gif', netpbm('ppmtogif', 200)],
	['200 x 10 JPEG', 'h.jpg', netpbm('pnmtojpeg', 200)],
];
for (const [job, name, bytes] of jobs)
	if (bytes)
		fs.writeFileSync(path.join(work, name), bytes);
	else
		console.log(`${job}: left out, netpbm is not installed`);

// Put in either page, as it opens: window.bench, with the runs timed so far
// ({ output, frame }, ms from the change event to the result in the page
// and to the end of the frame after), frame(f), which calls f with the time
// at the end of the next frame, and until(n), which waits for n runs:
// told by the run itself, so that nothing polls in the page meanwhile.
function watch(which) {
	const w = { runs: [], start: 0 };
	window.bench = w;
	// The end of the next frame: a task posted from its animation frame runs
	// once that frame's style, layout and paint are done.
	w.frame = (f) => requestAnimationFrame(() => {
		const c = new MessageChannel();
		c.port1.onmessage = () => f(performance.now());
		c.port2.postMessage(0);
	});
	w.done = () => {
		if (!w.start)
			return;
		const s = w.start, out = performance.now();
		w.start = 0;
		w.frame((t) => {
			w.runs.push({ output: out - s, frame: t - s });
			w.waiting = w.waiting.filter((x) => (w.runs.length >= x.n ? (x.resolve(), false) : true));
		});
	};
	w.waiting = []; // { n, resolve } of each until under way
	w.until = (n, what, ms) => new Promise((resolve, reject) => {
		if (w.runs.length >= n)
			return resolve();
		const t = setTimeout(() => reject(new Error(`${what}: not shown within ${ms} ms`)), ms);
		w.waiting.push({ n, resolve: () => (clearTimeout(t), resolve()) });
	});
	const input = which === 'image2cpp' ? 'file-input' : 'files';
	document.addEventListener('change', (e) => {
		if (e.target.id === input)
			w.start = performance.now();
	}, true);
	document.addEventListener('DOMContentLoaded', () => {
		if (which !== 'image2cpp') {
			// A load has ended: dbpix's listing and preview on the page, the
			// bare page's picture drawn.
			new MutationObserver(w.done).observe(document.documentElement, { attributes: true, attributeFilter: ['data-loads'] });
		} else {
			// The picture's canvas added, drawn by placeImage: its code asked for at once.
			new MutationObserver((ms) => {
				if (w.start && ms.some((m) => m.addedNodes.length)) {
					window.generateOutputString();
					w.done();
				}
			}).observe(document.getElementById('images-canvas-container'), { childList: true });
		}
	});
	// The start as well: { load, frame } from the page opened.
	w.opened = () => new Promise((r) => w.frame((t) => r(performance.getEntriesByType('navigation')[0].loadEventEnd)));
}

// Opens in browser which page ('dbpix', 'image2cpp' or 'bare'), watched; a request
// to anywhere but the disk fails at once, as on a machine offline.
async function open(browser, which) {
	const page = await browser.newPage();
	try {
		await page.setRequestInterception(true);
		page.on('request', (r) => (r.url().startsWith('file:') || r.url().startsWith('data:') || r.url().startsWith('blob:') ? r.continue() : r.abort()));
	} catch {
		// Without, the peer's web fonts may be waited for.
	}
	await page.evaluateOnNewDocument(watch, which);
	const file = { dbpix: pagefile, image2cpp: peerfile, bare }[which];
	await page.goto(pathToFileURL(file).href, { timeout: wait });
	return page;
}

// Chooses file in page and waits for the result's frame, then takes it
// away again, as a user would remove it, and waits for that frame.
async function once(page, which, file) {
	await page.bringToFront();
	const input = await page.$(which === 'image2cpp' ? '#file-input' : '#files');
	const n = await page.evaluate(() => window.bench.runs.length);
	const shown = page.evaluate((n, what, ms) => window.bench.until(n + 1, what, ms), n, `${which}, ${path.basename(file)}`, wait);
	await input.uploadFile(file);
	await shown;
	await page.evaluate((which) => {
		const remove = { dbpix: '#list li button[aria-label^="Remove"]', image2cpp: '#file-input-column-items .js-remove', bare: '#remove' };
		document.querySelector(remove[which]).click();
		return new Promise((r) => window.bench.frame(r));
	}, which);
}

const ms = (v) => (v === undefined ? '-' : v.toFixed(2)).padStart(8);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const stat = (v) => (v.length ? `${ms(median(v))} ${ms(Math.max(...v))}` : `${ms()} ${ms()}`);
const ratio = (a, b) => (a.length && b.length ? (median(a) / median(b)).toFixed(2) : '-').padStart(8);

async function launch(kind) {
	if (kind === 'firefox')
		return puppeteer.launch({
			browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: path.join(work, 'firefox'),
			extraPrefsFirefox: { 'layout.frame_rate': 0, 'privacy.reduceTimerPrecision': false }, protocolTimeout: 4 * wait,
		});
	const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
		'--disable-component-update', '--disable-sync', '--disable-frame-rate-limit', '--disable-gpu-vsync'];
	if (process.getuid?.() === 0)
		args.push('--no-sandbox');
	return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'chromium'), args, protocolTimeout: 4 * wait });
}

if (!peer)
	console.log(`image2cpp: left out, ${peerfile} is missing`);
const kinds = ['chromium', ...(fs.existsSync('/usr/bin/firefox-esr') ? ['firefox'] : [])];
const compiles = [];
for (const kind of kinds) {
	const browser = await launch(kind);
	console.log(`\n${kind}, ${(await browser.version()).trim()}; load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
	console.log(`${''.padEnd(26)}${'dbpix output'.padStart(17)}${'image2cpp output'.padStart(17)}${'dbpix frame'.padStart(17)}${'image2cpp frame'.padStart(17)}   ratio${'bare frame'.padStart(17)}`);
	console.log(`${'ms'.padEnd(26)}${'  median slowest'.repeat(4)}  of frames${'  median slowest'}`);
	for (const [job, name, bytes] of jobs) {
		if (!bytes)
			continue;
		const file = path.join(work, name);
		const a = [], b = [], c = [];
		for (let set = 0; set < sets; set++) {
			// Opened and run in turn, dbpix before image2cpp in every other set.
			const order = [['dbpix', a], ...(peer ? [['image2cpp', b]] : []), ['bare', c]];
			if (set % 2)
				order.reverse();
			const pages = [];
			for (const [which] of order)
				pages.push(await open(browser, which));
			for (let k = 0; k < warmups + runs / sets; k++)
				for (const [i, [which]] of order.entries())
					await once(pages[i], which, file);
			for (const [i, [which, into]] of order.entries()) {
				into.push(...(await pages[i].evaluate(() => window.bench.runs)).slice(warmups));
				if (which === 'dbpix')
					compiles.push(...await pages[i].evaluate(() => performance.getEntriesByName('dbpix-compile').map((e) => e.duration)));
				await pages[i].close();
			}
		}
		const fa = a.map((r) => r.frame), fb = b.map((r) => r.frame);
		console.log(`${job.padEnd(26)}${stat(a.map((r) => r.output))}${stat(b.map((r) => r.output))}${stat(fa)}${stat(fb)}${ratio(fa, fb)} ${stat(c.map((r) => r.frame))}`);
	}

	// The start: each page opened anew, in turns.
	const opened = { dbpix: [], image2cpp: [], bare: [] };
	for (let k = 0; k < starts; k++)
		for (const which of peer ? ['dbpix', 'image2cpp', 'bare'] : ['dbpix', 'bare']) {
			const p = await open(browser, which);
			opened[which].push(await p.evaluate(() => window.bench.opened()));
			await p.close();
		}
	console.log(`${'start, to the load event'.padEnd(26)}${''.padStart(34)}${stat(opened.dbpix)}${stat(opened.image2cpp)}${ratio(opened.dbpix, opened.image2cpp)} ${stat(opened.bare)}`);

	// A keystroke at the end of a line of 200 characters in the text field
	// (one character out and another in, again and again), and a pencil
	// stroke on a 2000-column picture, from the page's own input or
	// pointermove event to its handlers done (the output) and to the end of
	// the next frame; and the same keystroke in the bare page's field.
	const edit = () => {
		const w = window.bench;
		for (const type of ['input', 'pointermove']) {
			document.addEventListener(type, () => {
				w.start = performance.now();
			}, true);
			// Told after the page's own handlers, on the field or the preview.
			document.addEventListener(type, w.done);
		}
	};
	const line = 'The quick brown fox jumps over the lazy dog, 0123456789. '.repeat(4).slice(0, 200);
	for (const [job, font] of [['keystroke, 6x10', '6x10'], ['keystroke, DejaVu Sans 10', 'system'], ['keystroke, a bare field', null]]) {
		const page = await open(browser, font ? 'dbpix' : 'bare');
		if (font)
			await page.select('#font', font);
		await page.type('#text', line);
		await page.evaluate(edit);
		const n = await page.evaluate(() => window.bench.runs.length);
		// Each wait asked for before the key, as while a run is timed.
		const key = async (m, press) => {
			const shown = page.evaluate((m, ms) => window.bench.until(m, 'a keystroke', ms), m, wait);
			await press();
			await shown;
		};
		for (let k = 0; k < runs; k++) {
			await key(n + 2 * k + 1, () => page.keyboard.press('Backspace'));
			await key(n + 2 * k + 2, () => page.keyboard.type(String(k % 10)));
		}
		const got = (await page.evaluate(() => window.bench.runs)).slice(n);
		console.log(`${job.padEnd(26)}${stat(got.map((r) => r.output))}${''.padStart(17)}${stat(got.map((r) => r.frame))}`);
		await page.close();
	}
	{
		// Blank, so that every move of the stroke sets a pixel.
		const file = path.join(work, 'pencil.bmp');
		fs.writeFileSync(file, bmp(2000).fill(0, 62));
		const page = await open(browser, 'dbpix');
		await page.setViewport({ width: 1600, height: 900 });
		await (await page.$('#files')).uploadFile(file);
		await page.evaluate((ms) => window.bench.until(1, 'the blank picture', ms), wait);
		const box = await page.$eval('#preview', (c) => {
			c.scrollIntoView({ block: 'center' });
			const b = c.getBoundingClientRect();
			return { x: b.left, y: b.top + b.height / 2, w: b.width / c.width, right: Math.min(b.right, innerWidth) };
		});
		await page.evaluate(edit);
		// A stroke along the row, one column a move, as far as the screen shows.
		await page.mouse.move(box.x + box.w / 2, box.y);
		await page.mouse.down();
		const n = await page.evaluate(() => window.bench.runs.length);
		for (let k = 1; k <= 3 * runs && box.x + (k + 1) * box.w < box.right; k++) {
			const shown = page.evaluate((n, ms) => window.bench.until(n, 'a pencil move', ms), n + k, wait);
			await page.mouse.move(box.x + (k + 0.5) * box.w, box.y);
			await shown;
		}
		await page.mouse.up();
		const got = (await page.evaluate(() => window.bench.runs)).slice(n);
		console.log(`${'pencil stroke, 2000 wide'.padEnd(26)}${stat(got.map((r) => r.output))}${''.padStart(17)}${stat(got.map((r) => r.frame))}`);
		await page.close();
	}
	await browser.close();
}

if (compiles.length)
	console.log(`\nmodule compile, once a page: ${stat(compiles).trim().replace(/\s+/, ' ms median, ')} ms slowest`);
const kib = (f) => `${fs.statSync(f).size} bytes (${(fs.statSync(f).size / 1024).toFixed(1)} KiB)`;
console.log(`page: ${kib(pagefile)}`);
console.log(`module, dbpix.wasm: ${kib(path.join(build, 'dbpix.wasm'))}`);
console.log(`runs of each: ${runs}, in ${sets} sets of pages, after ${warmups} in each; ${os.cpus().length} x ${os.cpus()[0].model}`);
