// The JavaScript half of the WebAssembly host (src/host/wasm.cpp): the module's
// imports, over any fs object shaped like node:fs's synchronous calls. Under
// Node that is node:fs itself; in the page it is memfs.mjs. The run and the
// writer are the module's own; this only moves bytes.
//
// The fs calls used: openSync(name, 'r' | 'w', 0o666), closeSync(fd),
// readSync(fd, bytes, 0, n, position | null), writeSync(fd, bytes, 0, n, null)
// and fstatSync(fd), whose isDirectory(), isFile() and isBlockDevice() tell
// a folder from a file and a file that can be sought from one read forward
// only (a pipe, a terminal, a device).

const utf8 = new TextEncoder();
const names = new TextDecoder();

// hostimports(fs, argv, sink): the import object for the module; argv is the
// whole command line, the program's name first, and sink(bytes) takes each
// write to the console. Call bind(memory) with the instance's memory before
// the entry runs.
export function hostimports(fs, argv, sink) {
	let memory = null;
	const args = argv.map((a) => utf8.encode(String(a)));
	const pos = new Map(); // handle -> where it reads next, null to read forward
	const bytes = (p, n) => new Uint8Array(memory.buffer, p >>> 0, n >>> 0);
	const name = (p, n) => names.decode(bytes(p, n));
	// Calls f again while a signal cuts it short, or a pipe has nothing yet.
	const again = (f) => {
		for (;;) {
			try {
				return f();
			} catch (e) {
				if (e.code !== 'EINTR' && e.code !== 'EAGAIN')
					throw e;
			}
		}
	};
	// Each import below the declaration in src/host/wasm.cpp it answers.
	const host = {
		// int host_argc();
		argc: () => args.length,
		// std::size_t host_arg(int k, char *buf, std::size_t n);
		arg(k, p, n) {
			const a = args[k];
			bytes(p, Math.min(n >>> 0, a.length)).set(a.subarray(0, n >>> 0));
			return a.length;
		},
		// int host_openin(const char *name, std::size_t n);
		openin(p, n) {
			let fd;
			try {
				fd = fs.openSync(name(p, n), 'r');
			} catch {
				return -1;
			}
			try {
				const st = fs.fstatSync(fd);
				if (!st.isDirectory()) {
					pos.set(fd, st.isFile() || st.isBlockDevice() ? 0 : null);
					return fd;
				}
			} catch {
				// a file that cannot be looked at is not opened
			}
			try {
				fs.closeSync(fd);
			} catch {
				// it was only open for looking
			}
			return -1;
		},
		// int host_openout(const char *name, std::size_t n);
		openout(p, n) {
			try {
				return fs.openSync(name(p, n), 'w', 0o666);
			} catch {
				return -1;
			}
		},
		// std::ptrdiff_t host_read(int h, void *buf, std::size_t n);
		read(h, p, n) {
			try {
				const at = pos.get(h) ?? null;
				const k = again(() => fs.readSync(h, bytes(p, n), 0, n >>> 0, at));
				if (at !== null)
					pos.set(h, at + k);
				return k;
			} catch {
				return -1;
			}
		},
		// std::size_t host_write(int h, const void *buf, std::size_t n);
		write(h, p, n) {
			try {
				return again(() => fs.writeSync(h, bytes(p, n), 0, n >>> 0, null));
			} catch {
				return 0;
			}
		},
		// int host_seek(int h, unsigned long pos);
		// 0 done, 1 not possible on this kind of file, 2 failed.
		seek(h, to) {
			if (!pos.has(h))
				return 2;
			if (pos.get(h) === null)
				return 1;
			pos.set(h, to >>> 0);
			return 0;
		},
		// int host_closeout(int h);
		closeout(h) {
			try {
				fs.closeSync(h);
				return 1;
			} catch {
				return 0;
			}
		},
		// void host_closein(int h);
		closein(h) {
			pos.delete(h);
			try {
				fs.closeSync(h);
			} catch {
				// nothing was written to it
			}
		},
		// void host_console(const char *buf, std::size_t n);
		console(p, n) {
			sink(bytes(p, n).slice());
		},
	};
	return {
		host,
		bind(m) {
			memory = m;
		},
	};
}

// Runs one command line on the module (a WebAssembly.Module) in a fresh
// instance, so that nothing outlives the run. fs, argv and console(bytes),
// which may be left out, are as for hostimports. Returns the status as a
// shell sees it, 0 to 255, and the text written to the console.
export async function run(module, options) {
	const { imports, finish } = prepare(options);
	return finish(await WebAssembly.instantiate(module, imports));
}

// The same, with no promise: for a module as small as this one, anywhere.
export function runsync(module, options) {
	const { imports, finish } = prepare(options);
	return finish(new WebAssembly.Instance(module, imports));
}

// The imports for one run, and what runs the instance made from them.
function prepare({ fs, argv, console: sink = null }) {
	const out = [];
	const imports = hostimports(fs, argv, (b) => {
		out.push(b);
		if (sink)
			sink(b);
	});
	const finish = (instance) => {
		imports.bind(instance.exports.memory);
		const status = instance.exports.__main_argc_argv(0, 0) & 255;
		const all = new Uint8Array(out.reduce((n, b) => n + b.length, 0));
		out.reduce((at, b) => (all.set(b, at), at + b.length), 0);
		return { status, stdout: names.decode(all) };
	};
	return { imports, finish };
}
