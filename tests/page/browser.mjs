// What the page tests share: a real headless browser (Debian's chromium, or
// firefox-esr) on dbpix.html from file://, used as a person does, through
// its file input, its controls and its downloads; and the native tool to
// compare with. DBPIX_PAGE, DBPIX_NATIVE and DBPIX_MODULES (where npm put
// puppeteer-core and axe-core) come from ctest.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test as nodetest } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { scratch } from '../modules/scratch.mjs';
import { have as havewebkit, lost, startwebkit } from './webkit.mjs';

export { scratch };

const need = (v) => {
	if (!process.env[v])
		throw new Error(`${v} is not set: run this through ctest`);
	return process.env[v];
};
const req = createRequire(path.join(need('DBPIX_MODULES'), 'x.js'));
export const puppeteer = (await import(pathToFileURL(req.resolve('puppeteer-core')).href)).default;
export const axe = fs.readFileSync(req.resolve('axe-core/axe.min.js'), 'utf8');
export const pagefile = need('DBPIX_PAGE');
export const nativetool = need('DBPIX_NATIVE');
export const fixtures = fileURLToPath(new URL('../fixtures/', import.meta.url));
export const examples = fileURLToPath(new URL('../../examples/', import.meta.url));

// A case, as node:test's test runs it; but one that WebKit's driver failed on
// its own account (it lost the page's web process or the session, which
// WebKitGTK's does now and then on a busy machine) runs once more, in a
// fresh MiniBrowser, the first failure said. An assertion, a wait not met
// or an error of the page's fails at once, as in the other browsers.
export function test(name, ...rest) {
	const fn = rest.pop();
	return nodetest(name, ...rest, async (ctx) => {
		try {
			return await fn(ctx);
		} catch (e) {
			if (!lost(e))
				throw e;
			ctx.diagnostic(`WebKit's driver failed, so the case runs again in a fresh browser: ${e.name}: ${e.message}`);
			return fn(ctx);
		}
	});
}

// Starts a headless browser, 'chromium', 'firefox' or 'webkit', with a fresh
// profile, downloading into a folder of its own: { browser, downloads, kind }.
export async function start(kind = engine) {
	if (kind === 'webkit')
		return startwebkit(scratch);
	const profile = scratch(), downloads = scratch(), events = [];
	let browser;
	if (kind === 'firefox') {
		browser = await puppeteer.launch({
			browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile,
			extraPrefsFirefox: {
				'browser.download.dir': downloads,
				'browser.download.folderList': 2,
				'browser.download.useDownloadDir': true,
				'browser.download.always_ask_before_handling_new_types': false,
				'browser.download.start_downloads_in_tmp_dir': false,
				'browser.helperApps.neverAsk.saveToDisk': 'text/plain,image/bmp,application/octet-stream',
			},
		});
	} else {
		const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync'];
		if (process.getuid?.() === 0)
			args.push('--no-sandbox'); // chromium's sandbox refuses to run as root
		browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile, args });
		const s = await browser.target().createCDPSession();
		await s.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
		s.on('Browser.downloadWillBegin', (e) => events.push(`${Math.round(performance.now())} begin ${e.suggestedFilename}`));
		s.on('Browser.downloadProgress', (e) => e.state !== 'inProgress' && events.push(`${Math.round(performance.now())} ${e.state}`));
	}
	return { browser, downloads, kind, events };
}

// The engine a test file that starts one browser runs in: Chromium, or the
// one DBPIX_BROWSER names ('webkit' for page.webkit.NAME).
export const engine = process.env.DBPIX_BROWSER || 'chromium';

// Why a case that needs the DevTools protocol, which Chromium alone speaks
// here, is left out of the engine: false in Chromium.
export const nodevtools = engine !== 'chromium' && `${engine}'s WebDriver has no DevTools protocol`;

// The browsers the page is tried in: chromium, and firefox-esr and WebKit
// where they are installed.
export const kinds = ['chromium', ...(fs.existsSync('/usr/bin/firefox-esr') ? ['firefox'] : []), ...(havewebkit() ? ['webkit'] : [])];

// Each browser of kinds, started before the tests of the file that asks and
// closed after them: an object by kind, filled once those tests begin.
export function everybrowser() {
	const browsers = {};
	before(async () => {
		for (const k of kinds)
			browsers[k] = await start(k);
	});
	after(() => Promise.all(Object.values(browsers).map((b) => b.browser.close())));
	return browsers;
}

// Opens the page from the disk in a new tab of b, logging every request it
// makes and every error in it: { p, requests, errors }; init, a function, runs
// in the tab before the page's own scripts.
export async function open(b, url = pathToFileURL(pagefile).href, init = null) {
	const p = await b.browser.newPage();
	// A click aimed as a person aims one: at what the page has drawn.
	const click = p.click.bind(p);
	p.click = async (...a) => {
		await drawn({ p });
		return click(...a);
	};
	if (init)
		await p.evaluateOnNewDocument(init);
	const requests = [], errors = [];
	p.on('request', (r) => requests.push(r.url()));
	p.on('pageerror', (e) => errors.push(String(e.message ?? e)));
	p.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
	await p.goto(url);
	await p.waitForSelector('#files', { timeout: patience });
	return { p, requests, errors, b };
}

// How long a test waits for the page to do a thing: a busy machine has let
// ten seconds pass before a browser began a download.
export const patience = 30000;

// Waits up to patience for fn(...args), run in the page, to be true, and
// fails saying what, in words, did not happen.
export async function until(t, what, fn, ...args) {
	try {
		return await t.p.waitForFunction(fn, { timeout: patience }, ...args);
	} catch (e) {
		if (e.name !== 'TimeoutError')
			throw e;
		throw new Error(`waited ${patience / 1000} s for ${what}; it did not happen`);
	}
}

// The requests in requests that went anywhere but to the page itself or to
// the bytes the page made (blob: and data: URLs).
export function outside(requests, page = pathToFileURL(pagefile).href) {
	return requests.filter((u) => u !== page && !u.startsWith('blob:') && !u.startsWith('data:'));
}

// Chooses files through the page's file input and waits for it to take them.
export async function choose(t, ...files) {
	const before = await t.p.evaluate(() => Number(document.documentElement.dataset.loads ?? 0));
	const input = await t.p.$('#files');
	await input.uploadFile(...files);
	await until(t, `the page to take ${files.map((f) => path.basename(f)).join(', ')}`, (n) => Number(document.documentElement.dataset.loads ?? 0) > n, before);
	await drawn(t);
}

// Waits until the page has drawn what it did: a message or the words about
// a picture are brought into view in the next frame, or after 100 ms where
// no frame comes (WebKit draws none for a window it takes for hidden). A
// click aimed before that, as a test's can be on a busy machine, lands where
// the page has since scrolled away from.
export async function drawn(t) {
	await t.p.evaluate?.(() => new Promise((r) => {
		requestAnimationFrame(() => requestAnimationFrame(r));
		setTimeout(r, 120);
	}));
}

// The text of the element sel.
export async function text(t, sel) {
	return t.p.$eval(sel, (e) => e.textContent);
}

// The messages the page shows for the last thing done, one a line.
export async function messages(t) {
	return t.p.$$eval('#messages p', (ps) => ps.map((p) => p.textContent));
}

// The problems named beside the listing.
export async function problems(t) {
	return t.p.$$eval('#problems:not([hidden]) li', (ls) => ls.map((l) => l.textContent));
}

// Chromium begins at most ten downloads a second from one tab and drops the
// rest without a word (no Browser.downloadWillBegin, nothing in the console);
// a person never clicks so fast, but a test does. So a tab's downloads are
// paced: the next waits until the tenth last is over 1.25 s old.
const burst = 10, second = 1250;
async function paced(t) {
	t.clicks ??= [];
	if (t.b.kind === 'chromium' && t.clicks.length >= burst - 1) {
		const wait = t.clicks.at(-(burst - 1)) + second - performance.now();
		if (wait > 0)
			await new Promise((r) => setTimeout(r, wait));
	}
	t.clicks.push(performance.now());
}

// Presses the control sel and waits for the file it downloads: { name, bytes }.
export async function download(t, sel) {
	const dir = t.b.downloads;
	for (const f of fs.readdirSync(dir))
		fs.rmSync(path.join(dir, f));
	// As a person would, after the page has drawn what changed.
	await drawn(t);
	await t.p.evaluate?.(() => {
		window.lastclick = null;
		document.addEventListener('click', (e) => (window.lastclick = e.target.id || e.target.tagName), { once: true, capture: true });
	});
	await paced(t);
	await t.p.click(sel);
	// A browser on a busy machine can take many seconds to begin.
	let want;
	for (const end = performance.now() + patience; performance.now() < end;) {
		const done = fs.readdirSync(dir).filter((f) => !/\.(crdownload|part|wkdownload)$/.test(f) && !f.startsWith('.'));
		const parts = fs.readdirSync(dir).filter((f) => /\.(crdownload|part|wkdownload)$/.test(f));
		// WebKit writes in place: there, whole once it holds all the page gave.
		const whole = (f) => !t.b.saved || fs.statSync(path.join(dir, f)).size === want;
		if (done.length === 1 && parts.length === 0 && t.b.saved && want === undefined)
			want = await t.b.saved(t.p);
		if (done.length === 1 && parts.length === 0 && whole(done[0])) {
			const bytes = fs.readFileSync(path.join(dir, done[0]));
			fs.rmSync(path.join(dir, done[0]));
			// The page says what it offered, and brings that into view.
			await drawn(t);
			return { name: done[0], bytes };
		}
		await new Promise((r) => setTimeout(r, 50));
	}
	const state = await t.p.evaluate?.((s) => ({
		shown: document.getElementById('name').textContent,
		messages: document.getElementById('messages').textContent,
		visible: s ? document.querySelector(s)?.offsetParent !== null : null,
		clicked: window.lastclick,
	}), sel).catch((e) => String(e));
	const ago = t.clicks.slice(-12).map((d) => Math.round(performance.now() - d));
	throw new Error(`${sel} downloaded nothing in ${patience / 1000} s: ${JSON.stringify(state)}, in the folder ${JSON.stringify(fs.readdirSync(dir))}, errors ${JSON.stringify(t.errors)}, the last of the browser's download events ${JSON.stringify(t.b.events?.slice(-20))} (at ${Math.round(performance.now())} ms), this tab's clicks ${JSON.stringify(ago)} ms ago`);
}

// Selects value in the select sel, as a change by the user.
export async function pick(t, sel, value) {
	await t.p.select(sel, value);
}

// The pictures the canvases sel show, one an array of rows of '0' and '1',
// top row first, read off each canvas pixel for pixel (a dark pixel '1').
export async function canvasrows(t, sel) {
	return t.p.$$eval(sel, (cs) => cs.map((c) => {
		const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
		const rows = [];
		for (let y = 0; y < c.height; y++) {
			let r = '';
			for (let x = 0; x < c.width; x++)
				r += d[4 * (y * c.width + x)] < 128 ? '1' : '0';
			rows.push(r);
		}
		return rows;
	}));
}

// The picture the page shows as the preview: its ten rows of '0' and '1',
// top row first, read off the canvas, and the labels beside it, top first.
export async function preview(t) {
	const [rows] = await canvasrows(t, '#preview');
	const labels = await t.p.$$eval('#labels span', (ss) => ss.map((s) => s.textContent));
	return { rows, labels };
}

// Copies the listing shown with the page's Copy button, waits for the page
// to say so, and pastes it with Ctrl+V where a click on sel puts the focus,
// as a person does.
export async function paste(t, sel) {
	await t.p.click('#copy');
	await t.p.waitForFunction(() => document.getElementById('copied').textContent === 'Copied.', { timeout: 30000 })
		.catch((e) => {
			throw new Error(`the page never said "Copied." after #copy was clicked: ${e.message}`);
		});
	await t.p.click(sel);
	await t.p.keyboard.down('Control');
	await t.p.keyboard.press('KeyV');
	await t.p.keyboard.up('Control');
}

// What the native tool does with the picture file: { stdout, status,
// listing } of `dbpix pic out` in a scratch folder, with pic.bmp a copy.
export function native(file) {
	const d = scratch();
	fs.copyFileSync(file, path.join(d, 'pic.bmp'));
	const r = spawnSync(nativetool, ['pic', 'out'], { cwd: d });
	const out = path.join(d, 'out.txt');
	return { stdout: r.stdout.toString(), status: r.status, listing: fs.existsSync(out) ? fs.readFileSync(out) : null };
}

// The ten rows a listing as the tool writes it holds, top row first.
export function rowsof(listing) {
	const rows = [];
	for (const line of listing.toString('latin1').split('\r\n'))
		if (/^TEXT\d:$/.test(line))
			rows.push('');
		else if (line.startsWith('    DB %'))
			rows[rows.length - 1] += line.slice(8);
	return rows.reverse();
}

// Runs a command, its output as a Buffer.
export function sh(cmd, args, opts = {}) {
	return execFileSync(cmd, args, { maxBuffer: 1 << 28, ...opts });
}

// Writes a picture made by a shell pipeline, run in tests/fixtures, to a file
// named name in a scratch folder; returns its path.
export function made(name, pipeline) {
	const f = path.join(scratch(), name);
	sh('sh', ['-c', `${pipeline} >"$1"`, 'sh', f], { cwd: fixtures });
	return f;
}

// Writes bytes to a file named name in a scratch folder; returns its path.
export function put(name, bytes) {
	const f = path.join(scratch(), name);
	fs.writeFileSync(f, bytes);
	return f;
}

// What axe-core finds wrong with the page as it stands, and what it cannot
// tell without a person looking.
export async function violations(t) {
	await t.p.evaluate(axe);
	return t.p.evaluate(async () => {
		const r = await window.axe.run(document);
		const say = (what) => (v) => `${what} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`;
		return [...r.violations.map(say('violation')), ...r.incomplete.map(say('to review'))];
	});
}

// Types s into the field sel as a person does, over all it held: focused by
// a click, all of it selected by Ctrl+A.
export async function fill(t, sel, s) {
	await t.p.click(sel);
	await t.p.keyboard.down('Control');
	await t.p.keyboard.press('a');
	await t.p.keyboard.up('Control');
	await t.p.keyboard.press('Backspace');
	if (s)
		await t.p.keyboard.type(s);
}
