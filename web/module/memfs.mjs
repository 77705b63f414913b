// Files in memory with the shape of the node:fs calls that host.mjs makes,
// for the page: put the picture in, run, take the listing out.
//
//   const fs = memfs(new Map([['pic.bmp', bytes]]));
//   await run(module, { fs, argv: ['dbpix', 'pic', 'out'] });
//   fs.files.get('out.txt')   // a Uint8Array
//
// files maps each name to its bytes; a file being written is in it from its
// opening, with what has been written so far. Names are taken as they are:
// there are no folders.

// An error as node:fs throws it, with its code.
function fault(code, what) {
	return Object.assign(new Error(`${code}: ${what}`), { code });
}

export function memfs(files = new Map()) {
	const open = new Map(); // handle -> { name, at, out, len }
	let next = 3; // after standard input, output and error, as a system counts
	const handle = (fd) => {
		const f = open.get(fd);
		if (!f)
			throw fault('EBADF', `bad handle ${fd}`);
		return f;
	};
	const stat = {
		isFile: () => true,
		isDirectory: () => false,
		isBlockDevice: () => false,
		isCharacterDevice: () => false,
		isFIFO: () => false,
	};
	return {
		files,
		openSync(name, flags = 'r') {
			name = String(name);
			if (flags === 'r') {
				if (!files.has(name))
					throw fault('ENOENT', `no such file, open '${name}'`);
				open.set(next, { name, at: 0, out: null, len: 0 });
			} else if (flags === 'w') {
				const out = new Uint8Array(4096);
				files.set(name, out.subarray(0, 0));
				open.set(next, { name, at: 0, out, len: 0 });
			} else {
				throw fault('EINVAL', `flags ${flags}`);
			}
			return next++;
		},
		closeSync(fd) {
			handle(fd);
			open.delete(fd);
		},
		fstatSync(fd) {
			const f = handle(fd);
			return { ...stat, size: files.get(f.name).length };
		},
		// Reads at position, or where the last read ended when it is null.
		readSync(fd, buf, off = 0, n = buf.length - off, position = null) {
			const f = handle(fd);
			if (f.out)
				throw fault('EBADF', `not open for reading: ${fd}`);
			const data = files.get(f.name);
			const at = position ?? f.at;
			const part = data.subarray(Math.min(at, data.length), Math.min(at + n, data.length));
			buf.set(part, off);
			f.at = at + part.length;
			return part.length;
		},
		// Appends; a file is only ever written from its start to its end.
		writeSync(fd, buf, off = 0, n = buf.length - off) {
			const f = handle(fd);
			if (!f.out)
				throw fault('EBADF', `not open for writing: ${fd}`);
			if (f.len + n > f.out.length) {
				const more = new Uint8Array(Math.max(2 * f.out.length, f.len + n));
				more.set(f.out.subarray(0, f.len));
				f.out = more;
			}
			f.out.set(buf.subarray(off, off + n), f.len);
			f.len += n;
			files.set(f.name, f.out.subarray(0, f.len));
			return n;
		},
	};
}
