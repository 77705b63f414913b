// One target fuzzed in a process of its own: inputs made from a corpus by
// small mutations, each run once, kept when it reaches code (a block of the
// page's modules, or a block run a new power of two of times) that no input
// before reached. V8's own block coverage, through the inspector, says
// what each run reached. Before each run the input is written to a file
// that fuzz.mjs reads when a run does not end, the process dies or its
// memory passes the limit: the runs begun and ended, the input's length,
// the input.
import fs from 'node:fs';
import path from 'node:path';
import { Session } from 'node:inspector';
import { getHeapStatistics } from 'node:v8';
import { createHash } from 'node:crypto';
import { targets } from './targets.mjs';

// only, when given, the one input to run (base64), once.
const { name, seconds, corpusdir, current, most, only } = JSON.parse(process.argv[2]);
const seedsonly = JSON.parse(process.argv[2]).seedsonly || !!only;
const fd = fs.openSync(current, 'w+');
const head = new Uint32Array(3); // runs begun, runs ended, the input's length
const target = targets[name];
const memory = 256 * 1024 * 1024;

const session = new Session();
session.connect();
const post = (method, params = {}) => new Promise((resolve, reject) =>
	session.post(method, params, (e, r) => (e ? reject(e) : resolve(r))));
await post('Profiler.enable');
await post('Profiler.startPreciseCoverage', { callCount: true, detailed: true });

const run = await target.setup();
process.send({ kind: 'ready' });
const seen = new Set();
const web = process.env.DBPIX_WEB;

// V8 gives a function's blocks only where a count differs from the block
// around it, so each block ever given is kept, and a run's count of it is
// that of the innermost block given in this run that holds it.
const blocks = new Map(); // script and function -> the blocks ever given, "start:end"

// Whether the run since the last call reached a block of the page's modules,
// or ran one a power of two of times, that no run before did.
async function reached() {
	const { result } = await post('Profiler.takePreciseCoverage');
	let fresh = false;
	for (const s of result) {
		if (!s.url.includes(web))
			continue;
		for (const f of s.functions) {
			if (f.ranges[0].count === 0)
				continue;
			const fn = `${s.scriptId}:${f.ranges[0].startOffset}`;
			let known = blocks.get(fn);
			if (!known)
				blocks.set(fn, (known = new Set()));
			for (const r of f.ranges)
				known.add(`${r.startOffset}:${r.endOffset}`);
			for (const k of known) {
				const [a, b] = k.split(':').map(Number);
				let count = 0, size = Infinity;
				for (const r of f.ranges)
					if (r.startOffset <= a && r.endOffset >= b && r.endOffset - r.startOffset < size) {
						size = r.endOffset - r.startOffset;
						count = r.count;
					}
				if (count === 0)
					continue;
				const key = `${fn}:${k}:${31 - Math.clz32(count)}`;
				if (!seen.has(key)) {
					seen.add(key);
					fresh = true;
				}
			}
		}
	}
	return fresh;
}

const say = (kind, what, bytes) => process.send({ kind, what, bytes: Buffer.from(bytes).toString('base64') });

// Runs bytes once; a finding is told to the main thread. Whether it reached
// anything new.
async function once(bytes) {
	head[0]++;
	head[2] = bytes.length;
	fs.writeSync(fd, new Uint8Array(head.buffer), 0, 12, 0);
	fs.writeSync(fd, bytes, 0, bytes.length, 12);
	try {
		await run(bytes);
	} catch (e) {
		if (!(e instanceof Error) || e.constructor !== Error)
			say('exception', String(e?.stack ?? e), bytes);
	}
	head[1]++;
	fs.writeSync(fd, new Uint8Array(head.buffer, 4, 4), 0, 4, 4);
	const h = getHeapStatistics();
	if (h.used_heap_size + h.external_memory > memory)
		say('memory', `${Math.round((h.used_heap_size + h.external_memory) / 2 ** 20)} MiB after the run`, bytes);
	return reached();
}

// Random whole numbers below n, and picks from a list.
const below = (n) => Math.floor(Math.random() * n);
const pick = (a) => a[below(a.length)];
// A word of bytes as written (latin1), or of characters beyond as UTF-8.
const words = (target.words ?? []).map((w) => (/^[\0-\xff]*$/.test(w) ? Uint8Array.from(w, (c) => c.charCodeAt(0)) : new TextEncoder().encode(w)));
const numbers = [0, 1, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff, 10, 16, 255, 256, 32767, 65535];

// The input b changed in one to four small ways; other an input to splice in.
function mutate(b, other) {
	let a = Uint8Array.from(b);
	for (let n = 1 + below(4); n > 0; n--) {
		const at = below(a.length + 1);
		switch (below(8)) {
		case 0: // a bit flipped
			if (a.length)
				a[below(a.length)] ^= 1 << below(8);
			break;
		case 1: // a byte set
			if (a.length)
				a[below(a.length)] = below(256);
			break;
		case 2: { // a number written over, 1, 2 or 4 bytes, either order
			const v = pick(numbers), w = pick([1, 2, 4]), big = below(2);
			for (let k = 0; k < w && at + k < a.length; k++)
				a[at + k] = (v >>> (8 * (big ? w - 1 - k : k))) & 0xff;
			break;
		}
		case 3: { // bytes taken out
			const n = 1 + below(Math.min(a.length, 64) || 1);
			a = Uint8Array.from([...a.subarray(0, at), ...a.subarray(at + n)]);
			break;
		}
		case 4: { // a piece repeated
			const n = 1 + below(Math.min(a.length - at, 64) || 1);
			const piece = a.subarray(at, at + n);
			a = concat(a.subarray(0, at + n), piece, a.subarray(at + n));
			break;
		}
		case 5: // a word of the format put in
			if (words.length)
				a = concat(a.subarray(0, at), pick(words), below(2) ? a.subarray(at) : a.subarray(at + pick(words).length));
			break;
		case 6: // the end of another input after this one's start
			a = concat(a.subarray(0, at), other.subarray(below(other.length + 1)));
			break;
		default: // cut short
			a = a.subarray(0, at);
		}
	}
	return a.length > most ? a.subarray(0, most) : a;
}

function concat(...parts) {
	const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
	let k = 0;
	for (const p of parts) {
		out.set(p, k);
		k += p.length;
	}
	return out;
}

// The seeds, then what earlier runs kept in the corpus folder.
const corpus = [];
fs.mkdirSync(corpusdir, { recursive: true });
const kept = fs.readdirSync(corpusdir).map((f) => fs.readFileSync(path.join(corpusdir, f)));
for (const b of only ? [Buffer.from(only, 'base64')] : [...target.seeds(), ...(seedsonly ? [] : kept)]) {
	const bytes = new Uint8Array(b.buffer, b.byteOffset, Math.min(b.length, most));
	if (await once(bytes) || corpus.length === 0)
		corpus.push(bytes);
}
const end = Date.now() + seconds * 1000;
while (!seedsonly && Date.now() < end) {
	const b = mutate(pick(corpus), pick(corpus));
	if (await once(b)) {
		corpus.push(b);
		fs.writeFileSync(path.join(corpusdir, createHash('sha1').update(b).digest('hex')), b);
	}
}
process.send({ kind: 'done', runs: head[1], corpus: corpus.length, blocks: seen.size }, () => process.exit(0));
