// A new empty folder for a test's files, removed when the process ends:
// shared by the module tests and the page tests.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const folders = [];
export function scratch() {
	const d = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-test-'));
	folders.push(d);
	return d;
}
process.on('exit', () => folders.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));
