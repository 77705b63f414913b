// WebKit for the page tests: Debian's WebKitGTK MiniBrowser driven through
// its WebDriver (WebKitWebDriver) by selenium-webdriver, in an X server of
// its own (Xvfb), behind the part of puppeteer's Browser and Page the tests
// use, so that a case written for Chromium and Firefox runs here unchanged.
// WebKitGTK's driver speaks classic WebDriver only (no BiDi, no DevTools
// protocol): the page's errors are caught by listeners put in the page once
// it has loaded, and what it fetches is read from its Resource Timing.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export const driver = '/usr/bin/WebKitWebDriver';
export const xserver = '/usr/bin/Xvfb';
const minibrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Whether an error is the driver's own failure, not the page's or the test's:
// WebKitGTK's driver has lost a page's web process (an unknown error, "Could
// not parse script result", or none at all) or the session with it.
export const lost = (e) => ['WebDriverError', 'NoSuchSessionError', 'NoSuchWindowError'].includes(e?.name);

// Whether WebKit can be tried here.
export const have = () => [driver, xserver, minibrowser].every((f) => fs.existsSync(f));

const req = createRequire(path.join(process.env.DBPIX_MODULES ?? '.', 'x.js'));
let wd = null;
async function selenium() {
	if (!wd) {
		const load = async (m) => import(pathToFileURL(req.resolve(m)).href);
		const [main, http, input] = await Promise.all([load('selenium-webdriver'), load('selenium-webdriver/http/index.js'), load('selenium-webdriver/lib/input.js')]);
		wd = { ...(main.default ?? main), http: http.default ?? http, input: input.default ?? input };
	}
	return wd;
}

// A promise of what f resolves to, or an Error saying what did not happen
// within ms.
function within(ms, what, f) {
	let timer;
	return Promise.race([f, new Promise((_, no) => (timer = setTimeout(() => no(new Error(`WebKit: ${what} within ${ms / 1000} s`)), ms)))])
		.finally(() => clearTimeout(timer));
}

// A port on the loopback that was free a moment ago.
function freeport() {
	return new Promise((ok, no) => {
		const s = net.createServer();
		s.on('error', no);
		s.listen(0, '127.0.0.1', () => {
			const { port } = s.address();
			s.close(() => ok(port));
		});
	});
}

// A child's exit as a promise of a message, for a race with what it should do.
const exited = (child, what) => new Promise((_, no) => child.once('exit', (c, s) => no(new Error(`WebKit: ${what} ended (${s ?? c})`))));

// Xvfb on a display it chooses itself (-displayfd), so that many can run at once.
async function xvfb() {
	const x = spawn(xserver, ['-displayfd', '3', '-screen', '0', '3000x2000x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
	let said = '';
	x.stdio[3].on('data', (d) => (said += d));
	const display = await within(30000, 'Xvfb gave no display', Promise.race([exited(x, 'Xvfb'),
		new Promise((ok) => x.stdio[3].on('data', () => /\n/.test(said) && ok(said.trim())))]));
	return { x, display: `:${display}` };
}

// The puppeteer key names the tests press, as WebDriver spells them.
function keycode(Key, k) {
	const names = {
		Control: Key.CONTROL, Meta: Key.META, Shift: Key.SHIFT, Alt: Key.ALT, Backspace: Key.BACK_SPACE,
		Delete: Key.DELETE, Insert: Key.INSERT, Home: Key.HOME, End: Key.END, Enter: Key.ENTER, Tab: Key.TAB,
		Escape: Key.ESCAPE, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, ArrowUp: Key.ARROW_UP,
		ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, Space: ' ',
	};
	if (k in names)
		return names[k];
	if (k === '\n' || k === '\r')
		return Key.ENTER;
	if (/^Key[A-Z]$/.test(k))
		return k[3].toLowerCase();
	if (/^Digit\d$/.test(k))
		return k[5];
	if ([...k].length === 1)
		return k;
	throw new Error(`WebKit: no key ${k} here`);
}

// Listeners for the page's errors, put in once a document has loaded: an
// error thrown, a promise rejected unhandled, console.error.
function listen() {
	if (window.dbpixtest)
		return;
	const errors = [];
	window.dbpixtest = { errors, seen: 0, saved: null };
	// WebKit writes a download in place, the file there from its first
	// byte: its size once whole is that of the Blob the page made.
	const url = URL.createObjectURL;
	URL.createObjectURL = (b) => {
		window.dbpixtest.saved = b.size;
		return url.call(URL, b);
	};
	addEventListener('error', (e) => errors.push(String(e.message ?? e)));
	addEventListener('unhandledrejection', (e) => errors.push(String(e.reason?.message ?? e.reason)));
	const said = console.error;
	console.error = (...a) => {
		errors.push(a.map(String).join(' '));
		said.apply(console, a);
	};
}

// What the page has logged since it was last asked: { errors, requests }.
function report() {
	const t = window.dbpixtest;
	if (!t)
		return { errors: [], requests: [] };
	const all = performance.getEntriesByType('resource').map((e) => e.name);
	const requests = all.slice(t.seen);
	t.seen = all.length;
	return { errors: t.errors.splice(0), requests };
}

// A tab of the session, as puppeteer's Page.
class Page {
	constructor(b, handle) {
		Object.assign(this, { b, handle, listeners: { pageerror: [], console: [], request: [] } });
		const page = this;
		this.keyboard = {
			down: (k) => page.act((a, Key) => a.keyDown(keycode(Key, k))),
			up: (k) => page.act((a, Key) => a.keyUp(keycode(Key, k))),
			press: (k) => page.act((a, Key) => a.keyDown(keycode(Key, k)).keyUp(keycode(Key, k))),
			// A tab in the text goes in as text, as puppeteer types it in
			// Chromium: WebKit's driver sends it as the Tab key, which leaves the field.
			type: async (s) => {
				for (const [k, part] of s.split('\t').entries()) {
					if (k > 0)
						await page.run(() => document.execCommand('insertText', false, '\t'));
					// A few keys a sequence: WebKit's driver has failed a long one
					// part way, with no message.
					const keys = [...part];
					for (let i = 0; i < keys.length; i += 16)
						await page.act((a, Key) => keys.slice(i, i + 16).reduce((x, c) => x.keyDown(keycode(Key, c)).keyUp(keycode(Key, c)), a));
				}
			},
		};
		const to = (a, x, y, duration = 0) => a.move({ x: Math.round(x), y: Math.round(y), origin: wd.input.Origin.VIEWPORT, duration });
		this.mouse = {
			at: [0, 0],
			move: (x, y, { steps = 1 } = {}) => page.act((a) => {
				const [x0, y0] = page.mouse.at;
				for (let k = 1; k <= steps; k++)
					to(a, x0 + ((x - x0) * k) / steps, y0 + ((y - y0) * k) / steps);
				page.mouse.at = [x, y];
				return a;
			}),
			down: () => page.act((a) => a.press()),
			up: () => page.act((a) => a.release()),
			click: (x, y) => page.act((a) => {
				page.mouse.at = [x, y];
				return to(a, x, y).press().release();
			}),
		};
	}

	get d() {
		return this.b.session;
	}

	// Makes this tab the session's current one, where the commands go.
	async here() {
		if (this.b.current !== this.handle) {
			await this.d.switchTo().window(this.handle);
			this.b.current = this.handle;
		}
	}

	on(what, f) {
		this.listeners[what]?.push(f);
	}

	// Hands what the page logged to the listeners the tests gave.
	tell({ errors, requests }) {
		for (const e of errors)
			this.listeners.pageerror.forEach((f) => f({ message: e }));
		for (const u of requests)
			this.listeners.request.forEach((f) => f({ url: () => u }));
	}

	async sync() {
		this.tell(await this.d.executeScript(report));
	}

	// Runs a function of the page's with args (JSON values, or elements),
	// awaiting a promise it returns, or a script's source (its value is not
	// kept); what the page logged is collected on the way.
	run(fn, ...args) {
		return this.call(typeof fn === 'string' ? `() => { ${fn}\n }` : String(fn), args);
	}

	// Runs the function whose source is src on args, as run.
	async call(src, args) {
		await this.here();
		// An error of the page's comes back as a value: WebKit's driver
		// answers a promise rejected with "Could not parse script result",
		// as it does for a page it lost.
		const [value, log, error] = await this.d.executeScript(`const report = ${report};
			return new Promise((ok) => ok((${src}).apply(null, arguments)))
				.then((v) => [v === undefined ? null : v, report()], (e) => [null, report(), String(e?.message ?? e)]);`, ...args);
		this.tell(log);
		if (error !== undefined)
			throw new Error(`in the page: ${error}`);
		return value ?? undefined;
	}

	// Performs the actions build puts on a fresh sequence.
	async act(build) {
		await this.here();
		const { Key } = await selenium();
		await build(this.d.actions({ async: true }), Key).perform();
		await this.sync();
	}

	async goto(url) {
		await this.here();
		await this.d.get(url);
		await this.d.executeScript(listen);
		await this.sync();
	}

	evaluate(fn, ...args) {
		return this.run(fn, ...args);
	}

	evaluateOnNewDocument() {
		throw new Error('WebKit: WebDriver runs no script before a document\'s own');
	}

	createCDPSession() {
		throw new Error('WebKit: WebKitGTK\'s driver has no DevTools protocol');
	}

	async element(sel) {
		await this.here();
		const { By } = await selenium();
		const found = await this.d.findElements(By.css(sel));
		if (!found.length)
			throw new Error(`WebKit: no element matches ${sel}`);
		return found[0];
	}

	async $(sel) {
		await this.here();
		const { By } = await selenium();
		const found = await this.d.findElements(By.css(sel));
		if (!found.length)
			return null;
		const page = this;
		return {
			el: found[0],
			// A file input given files as a person chooses them.
			uploadFile: async (...files) => {
				await found[0].sendKeys(files.map((f) => path.resolve(f)).join('\n'));
				await page.sync();
			},
			// A click, or two or three in a row (count) as a person selects
			// a word or all of a field.
			click: async ({ count = 1 } = {}) => {
				await page.settle(found[0]);
				if (count === 1) {
					await found[0].click();
				} else {
					await page.run((e) => e.scrollIntoView({ block: 'center', inline: 'nearest' }), found[0]);
					await page.act((a) => {
						a.move({ origin: found[0] });
						for (let k = 0; k < count; k++)
							a.press().release();
						return a;
					});
				}
				await page.sync();
			},
			type: async (s) => {
				await page.run((e) => e.focus(), found[0]);
				await page.keyboard.type(s);
			},
		};
	}

	// Waits until the element e stays where it is for 120 ms: the page may
	// still scroll a message into view, after 100 ms where WebKit draws no
	// frame, and WebDriver clicks where the element was when it looked.
	async settle(e) {
		await this.run((el) => new Promise((ok, no) => {
			const end = performance.now() + 30000;
			const at = () => JSON.stringify(el.getBoundingClientRect());
			let last = at();
			const look = () => {
				const now = at();
				if (now === last)
					return ok();
				if (performance.now() > end)
					return no(new Error('WebKit: the element did not stay in one place within 30 s'));
				last = now;
				setTimeout(look, 120);
			};
			setTimeout(look, 120);
		}), e);
	}

	async $eval(sel, fn, ...args) {
		await this.element(sel);
		return this.call(`(s, ...a) => (${fn})(document.querySelector(s), ...a)`, [sel, ...args]);
	}

	async $$eval(sel, fn, ...args) {
		return this.call(`(s, ...a) => (${fn})([...document.querySelectorAll(s)], ...a)`, [sel, ...args]);
	}

	async click(sel, opts = {}) {
		const h = await this.$(sel);
		if (!h)
			throw new Error(`WebKit: no element matches ${sel}`);
		await h.click(opts);
	}

	async focus(sel) {
		await this.element(sel);
		await this.run((s) => document.querySelector(s).focus(), sel);
	}

	// As puppeteer does: the options of value chosen, then input and change.
	async select(sel, ...values) {
		await this.element(sel);
		return this.run((s, vs) => {
			const e = document.querySelector(s);
			for (const o of e.options)
				o.selected = vs.includes(o.value);
			e.dispatchEvent(new Event('input', { bubbles: true }));
			e.dispatchEvent(new Event('change', { bubbles: true }));
			return [...e.selectedOptions].map((o) => o.value);
		}, sel, values);
	}

	async type(sel, s) {
		await this.focus(sel);
		await this.keyboard.type(s);
	}

	// Waits in the page, a frame at a time, until fn is true; bounded.
	async waitForFunction(fn, opts = {}, ...args) {
		const ms = opts.timeout || 30000;
		await this.here();
		const v = await this.d.executeAsyncScript(`const done = arguments[arguments.length - 1], args = arguments[0], ms = arguments[1];
			const f = ${typeof fn === 'string' ? `() => (${fn})` : fn}, end = performance.now() + ms;
			const step = () => { let v; try { v = f(...args); } catch (e) { return done({ error: String(e) }); }
				if (v) return done({ v }); if (performance.now() > end) return done({ late: true }); requestAnimationFrame(step); };
			step();`, args, ms);
		await this.sync();
		if (v.error)
			throw new Error(v.error);
		if (v.late)
			throw new Error(`WebKit: ${fn} was not true within ${ms / 1000} s`);
		return v.v;
	}

	async waitForSelector(sel, opts = {}) {
		return this.waitForFunction((s) => document.querySelector(s) !== null, opts, sel);
	}

	// The window sized so that the page is shown width x height CSS pixels.
	async setViewport({ width, height }) {
		await this.here();
		for (let k = 0; k < 3; k++) {
			const [w, h] = await this.d.executeScript('return [innerWidth, innerHeight]');
			if (w === width && h === height)
				return;
			const r = await this.d.manage().window().getRect();
			await this.d.manage().window().setRect({ width: r.width + width - w, height: r.height + height - h });
		}
		const [w, h] = await this.d.executeScript('return [innerWidth, innerHeight]');
		if (w !== width || h !== height)
			throw new Error(`WebKit: the page shows ${w} x ${h}, not ${width} x ${height}`);
	}

	async close() {
		await this.here();
		await this.d.close();
		this.b.current = this.b.home;
		await this.d.switchTo().window(this.b.home);
	}
}

// Starts WebKit on a fresh profile, downloading into downloads:
// { browser, downloads, kind, events }, browser as puppeteer's Browser.
export async function startwebkit(scratch) {
	const { WebDriver, Capabilities, http } = await selenium();
	const home = scratch(), downloads = scratch(), config = path.join(home, '.config');
	fs.mkdirSync(config);
	// Where GLib, and so WebKitGTK, puts downloads.
	fs.writeFileSync(path.join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
	const { x, display } = await xvfb();
	const env = {
		...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: config,
		XDG_CACHE_HOME: path.join(home, '.cache'), XDG_DATA_HOME: path.join(home, '.local'),
	};
	const caps = new Capabilities({ 'webkitgtk:browserOptions': { binary: minibrowser, args: ['--automation'] } });
	const b = { pages: 0, lost: false };
	let drv, executor, log = '';
	// Every command answered in time, or taken for the driver's failure: one
	// whose browser is gone may never answer (a script has its own 120 s).
	// Such a failure says what the driver and the browser under it last
	// wrote (a web process that ended, say), and the next page opens in a
	// fresh driver and MiniBrowser.
	const answered = (ex) => {
		const execute = ex.execute.bind(ex);
		ex.execute = (cmd) => {
			const ms = /Script$/.test(cmd.getName()) ? 150000 : 90000;
			let timer;
			const late = new Promise((_, no) => (timer = setTimeout(() => no(Object.assign(new Error(`the driver did not answer within ${ms / 1000} s`), { name: 'WebDriverError' })), ms)));
			return Promise.race([execute(cmd), late]).finally(() => clearTimeout(timer)).catch((e) => {
				if (lost(e)) {
					b.lost = true;
					e.message = `${e.message || 'no message'} (${cmd.getName()}; WebKit's log ends: ${JSON.stringify(log.slice(-1500))})`;
				}
				throw e;
			});
		};
		return ex;
	};
	// The driver and all it started, ended.
	const stop = () => {
		try {
			process.kill(-drv.pid, 'SIGKILL');
		} catch {
			// Gone already.
		}
	};
	// The driver, listening on a port that was free a moment ago.
	const launch = async () => {
		for (let k = 0; ; k++) {
			const port = await freeport();
			// A group of its own, so that the browser it starts goes with it.
			drv = spawn(driver, [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
			drv.stdout.on('data', (d) => (log = (log + d).slice(-65536)));
			drv.stderr.on('data', (d) => (log = (log + d).slice(-65536)));
			const up = new Promise((ok) => {
				const look = () => net.connect(port, '127.0.0.1').on('connect', function () {
					this.destroy();
					ok();
				}).on('error', () => drv.exitCode === null && setTimeout(look, 20));
				look();
			});
			try {
				await within(30000, `${driver} did not listen on port ${port}`, Promise.race([up, exited(drv, driver)]));
				executor = answered(new http.Executor(new http.HttpClient(`http://127.0.0.1:${port}`)));
				return;
			} catch (e) {
				stop();
				if (k === 2)
					throw new Error(`${e.message}: ${log}`);
			}
		}
	};
	await launch();
	// A session on a fresh MiniBrowser (and driver, after a failure of
	// theirs), its first window the home one that stays open while pages
	// come and go.
	const begin = async () => {
		if (b.lost) {
			stop();
			await launch();
		}
		const session = await WebDriver.createSession(executor, caps);
		await session.manage().setTimeouts({ script: 120000 });
		Object.assign(b, { session, home: await session.getWindowHandle(), lost: false });
		b.current = b.home;
		await place();
	};
	// MiniBrowser's list of downloads opens at the top left and grows with
	// each one; a window it covered would be drawn no more, so the pages
	// open to the right of it (with no window manager, nothing moves them).
	const place = () => b.session.manage().window().setRect({ x: 1400, y: 0, width: 1280, height: 1000 });
	await begin();
	let closed = false;
	b.browser = {
		// A new window, in a new MiniBrowser every few pages: one that has
		// made some sixty downloads loses its page's process ("page crash or
		// hang"); and a new one where the driver dropped the session, so
		// that one case's loss is not the next's.
		async newPage() {
			let alive = ++b.pages <= 4 && !b.lost;
			if (alive)
				alive = await b.session.getWindowHandle().then(() => true, (e) => {
					if (e.name !== 'NoSuchSessionError')
						throw e;
					return false;
				});
			if (!alive) {
				await within(30000, 'the session did not end', b.session.quit()).catch(() => {});
				await begin();
				b.pages = 1;
			}
			await b.session.switchTo().newWindow('window');
			const handle = await b.session.getWindowHandle();
			await place();
			b.current = handle;
			return new Page(b, handle);
		},
		async close() {
			if (closed)
				return;
			closed = true;
			await within(30000, 'the session did not end', b.session.quit()).catch(() => {});
			stop();
			x.kill();
		},
	};
	// The driver takes the browser with it; neither outlives the tests.
	const end = () => {
		stop();
		x.kill();
	};
	process.on('exit', end);
	for (const sig of ['SIGTERM', 'SIGINT', 'SIGHUP'])
		process.once(sig, () => {
			end();
			process.exit(128 + os.constants.signals[sig]);
		});
	// The bytes of the download the page last handed over, as download()
	// needs to tell a file WebKit is still writing from one done.
	const saved = (p) => p.run(() => window.dbpixtest?.saved ?? null);
	return { browser: b.browser, downloads, kind: 'webkit', events: [], saved };
}
