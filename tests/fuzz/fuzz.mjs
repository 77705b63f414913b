// Fuzzes the page's parsers under Node, each target in a process of its own
// for DBPIX_FUZZ_SECONDS (60 when unset; anything but a whole number of
// seconds from 1 up is refused): node fuzz.mjs [--seeds] [TARGET...], with
// DBPIX_WEB the web/ folder and DBPIX_FUZZ_OUT where the corpus and the
// findings go. --seeds runs each seed once and no more. A finding is an
// exception that is not the module's own Error, a run over 1 s, or memory
// over 256 MiB; each is written to DBPIX_FUZZ_OUT/findings and the exit
// status is 1.
import fs from 'node:fs';
import path from 'node:path';
import { createHash } from 'node:crypto';
import { fork } from 'node:child_process';
import { targets } from './targets.mjs';

const args = process.argv.slice(2);
const seedsonly = args.includes('--seeds');
const names = args.filter((a) => a !== '--seeds');
const given = process.env.DBPIX_FUZZ_SECONDS || '60';
if (!/^[0-9]+$/.test(given) || Number(given) < 1) {
	console.error(`DBPIX_FUZZ_SECONDS=${given}: not a whole number of seconds from 1 up`);
	process.exit(1);
}
const seconds = seedsonly ? 0 : Number(given);
const out = process.env.DBPIX_FUZZ_OUT ?? 'fuzz-page';
fs.mkdirSync(out, { recursive: true }); // each worker opens its file in it at once
const chosen = names.length ? names : Object.keys(targets);
for (const n of chosen)
	if (!targets[n]) {
		console.error(`no target ${n}: the targets are ${Object.keys(targets).join(', ')}`);
		process.exit(1);
	}
const most = 1 << 20; // the longest input tried
const slow = 1000; // ms: a run longer is a finding
const memory = 256 * 1024 * 1024; // bytes: more is a finding
const findings = [];
console.log(seedsonly ? `the seeds of ${chosen.join(', ')}, once each` : `fuzzing for ${seconds} seconds: ${chosen.join(', ')}`);

// Writes the input of a finding beside the others and keeps what it was:
// one input for each target, kind and place (the message and the frame it
// was thrown in), and how many more inputs found the same.
function found(name, kind, what, bytes) {
	const where = `${name} ${kind}: ${what.split('\n').slice(0, 2).join(' ')}`;
	const same = findings.find((f) => f.where === where);
	if (same) {
		same.more++;
		return;
	}
	const dir = path.join(out, 'findings');
	fs.mkdirSync(dir, { recursive: true });
	const file = path.join(dir, `${name}-${kind}-${createHash('sha1').update(bytes).digest('hex')}`);
	fs.writeFileSync(file, bytes);
	findings.push({ where, what, file, more: 0 });
}

// The peak memory of the process pid so far, in bytes, or 0 when gone.
function peak(pid) {
	try {
		return Number(/VmHWM:\s*(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;
	} catch {
		return 0;
	}
}

// Fuzzes the target name until the time is up, starting again after a run
// that had to be stopped; resolves to its runs. A run over the time allowed
// is run again alone, in a process of its own, and is a finding only when
// it is slow there too: a busy machine can hold up any one run.
function fuzz(name, until) {
	return new Promise((resolve) => {
		let runs = 0;
		const current = path.join(out, `${name}.current`);
		// The runs begun and ended, and the input of the last begun.
		const read = () => {
			try {
				const b = fs.readFileSync(current);
				const n = b.length >= 12 ? b.readUInt32LE(8) : 0;
				return { begun: b.readUInt32LE(0), ended: b.readUInt32LE(4), bytes: b.subarray(12, 12 + n) };
			} catch {
				return { begun: 0, ended: 0, bytes: Buffer.alloc(0) };
			}
		};
		const start = (only = null) => {
			const left = Math.max(1, Math.ceil((until - Date.now()) / 1000));
			fs.rmSync(current, { force: true });
			const child = fork(new URL('./worker.mjs', import.meta.url),
				[JSON.stringify({ name, seconds: left, seedsonly, corpusdir: path.join(out, 'corpus', name), current, most, only: only?.toString('base64') })],
				{ execArgv: [`--max-old-space-size=${memory >> 20}`], stdio: ['ignore', 'inherit', 'pipe', 'ipc'] });
			let err = '';
			child.stderr.on('data', (d) => (err = (err + d).slice(-4000)));
			// A run that has not ended a second after it was first seen begun,
			// or the process's memory past its start by more than the limit.
			let begun = -1, since = 0, over = false, base = 0, done = false, suspect = null;
			const stop = (kind, what) => {
				over = true;
				if (kind === 'slow' && !only)
					suspect = Buffer.from(read().bytes);
				else
					found(name, kind, what, read().bytes);
				child.kill('SIGKILL');
			};
			const watch = setInterval(() => {
				const r = read();
				if (r.begun === r.ended || r.begun !== begun) {
					begun = r.begun;
					since = Date.now();
				} else if (Date.now() - since > slow && !over)
					stop('slow', `a run went on for over ${slow} ms, and again when run alone`);
				if (base && !over && peak(child.pid) > base + memory)
					stop('memory', `the process took over ${memory >> 20} MiB more than at its start`);
			}, 50);
			child.on('message', (m) => {
				if (m.kind === 'ready')
					base = peak(child.pid);
				else if (m.kind === 'done' && only) {
					done = true;
					console.log(`${name}: an input ran over ${slow} ms once but not when run alone: taken as the machine's load`);
				} else if (m.kind === 'done') {
					done = true;
					console.log(`${name}: ${m.runs} runs, ${m.corpus} inputs kept, ${m.blocks} blocks and counts reached`);
					runs += m.runs;
				} else
					found(name, m.kind, m.what, Buffer.from(m.bytes, 'base64'));
			});
			child.on('exit', (code, signal) => {
				clearInterval(watch);
				if (!done && !over) {
					over = true;
					const oom = /heap out of memory|Allocation failed/.test(err);
					found(name, oom ? 'memory' : 'crash', oom ? `the heap passed ${memory >> 20} MiB` : `exit ${code ?? signal}: ${err.trim().split('\n').slice(-3).join(' / ')}`, read().bytes);
				}
				if (over || only)
					runs += read().ended;
				if (suspect)
					start(suspect);
				else if ((over || only) && !seedsonly && Date.now() < until - 1000)
					start();
				else
					resolve(runs);
			});
		};
		start();
	});
}

const t0 = Date.now();
const runs = (await Promise.all(chosen.map((n) => fuzz(n, t0 + seconds * 1000)))).reduce((a, b) => a + b, 0);
console.log(`Done ${runs} runs in ${Math.floor((Date.now() - t0) / 1000)} seconds`);
for (const f of findings)
	console.log(`FINDING ${f.where}\n${f.what}\n  input: ${f.file}${f.more ? `, and ${f.more} more inputs alike` : ''}`);
process.exit(findings.length ? 1 : 0);
