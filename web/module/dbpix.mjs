#!/usr/bin/env node
// dbpix under Node: the WebAssembly module beside this file, its host calls
// made over node:fs by host.mjs. The same command line, console, files and
// status as the native tool.
import fs from 'node:fs';
import { run } from './host.mjs';

// Writes all of bytes to standard output, whatever kind of file that is.
function out(bytes) {
	for (let done = 0; done < bytes.length;) {
		try {
			done += fs.writeSync(1, bytes, done, bytes.length - done);
		} catch (e) {
			if (e.code !== 'EAGAIN' && e.code !== 'EINTR')
				return; // as the native tool, which does not report it
		}
	}
}

const module = await WebAssembly.compile(fs.readFileSync(new URL('dbpix.wasm', import.meta.url)));
const { status } = await run(module, { fs, argv: ['dbpix', ...process.argv.slice(2)], console: out });
process.exitCode = status;
