// The page's cost in headless Chromium: node bench/page.mjs BUILD, BUILD the
// wasm build folder, with puppeteer-core in BUILD/pagetest (ctest's page.npm
// puts it there). For a 16 x 10 and a 32767 x 10 picture of random pixels,
// each chosen through the file input again and again, it prints the median
// and the slowest time of the conversion by the module, of drawing the
// preview, and of all from the conversion's start to the page laid out with
// the listing shown; then the sizes of the page and of the module. Figures
// only: it checks nothing.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
const req = createRequire(path.join(build, 'pagetest', 'node_modules', 'x.js'));
const puppeteer = (await import(pathToFileURL(req.resolve('puppeteer-core')).href)).default;
const runs = 30;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-bench-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// An 8-bit BMP w x 10 of random pixels, as a file in work.
function picture(w) {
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
	const f = path.join(work, `pic${w}.bmp`);
	fs.writeFileSync(f, b);
	return f;
}

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
	'--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0)
	args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'), args });
const ms = (v) => v.toFixed(2).padStart(8);
console.log(`${''.padEnd(12)}${'convert'.padStart(17)}${'preview'.padStart(17)}${'ready'.padStart(17)}`);
console.log(`${'ms'.padEnd(12)}${'  median slowest'.repeat(3)}`);
for (const w of [16, 32767]) {
	const file = picture(w);
	const page = await browser.newPage();
	await page.goto(pathToFileURL(path.join(build, 'dbpix.html')).href);
	const input = await page.$('#files');
	for (let k = 1; k <= runs; k++) {
		await input.uploadFile(file);
		await page.waitForFunction((n) => Number(document.documentElement.dataset.loads ?? 0) >= n, {}, k);
		// Each its own item: the list is emptied, as a user would remove it.
		await page.click('#list li .pick + label + input + button + button + button');
	}
	const got = await page.evaluate(() => Object.fromEntries(['convert', 'read', 'draw', 'ready'].map((m) =>
		[m, performance.getEntriesByName(`dbpix-${m}`).map((e) => e.duration)])));
	// The preview: the listing read back into pixels, and those drawn.
	const preview = got.read.map((v, k) => v + got.draw[k]);
	const row = [got.convert, preview, got.ready].map((v) => {
		const s = [...v].sort((a, b) => a - b);
		return `${ms(s[Math.floor(s.length / 2)])} ${ms(s[s.length - 1])}`;
	});
	console.log(`${`${w} x 10`.padEnd(12)}${row.join('')}`);
	await page.close();
}
await browser.close();
const kib = (f) => `${fs.statSync(f).size} bytes (${(fs.statSync(f).size / 1024).toFixed(1)} KiB)`;
console.log(`page, dbpix.html:   ${kib(path.join(build, 'dbpix.html'))}`);
console.log(`module, dbpix.wasm: ${kib(path.join(build, 'dbpix.wasm'))}`);
console.log(`runs of each: ${runs}; ${(await import('node:os')).cpus()[0].model}`);
