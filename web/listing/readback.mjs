// A listing read back into its pixels: the tool's own bytes, or text in any
// of the syntaxes of syntax.mjs, under any labels, many pictures one after
// another.
import { syntaxes } from './syntax.mjs';

// The grid of the listing bytes as the tool writes them: { width, bits },
// bits 1 for each "1", the ten rows one after another in the order written.
export function pixels(listing) {
	const bits = new Uint8Array(listing.length);
	const n = listing.length;
	let got = 0;
	// After each % the digits of a DB line, up to its end.
	for (let k = listing.indexOf(0x25); k >= 0; k = listing.indexOf(0x25, k)) {
		for (k++; k < n && listing[k] !== 0x0d; k++)
			bits[got++] = listing[k] & 1;
	}
	return { width: Math.floor(got / 10), bits: bits.subarray(0, got) };
}

const label = /^([A-Za-z_.@][A-Za-z0-9_.@]*?)([0-9]):$/;
const escape = (t) => t.replace(/[.*+?^${}()|[\]\\!]/g, '\\$&');
const uniq = (a) => [...new Set(a)];
// A byte of binary digits in any syntax's spelling, with any syntax's form of
// the digits: the digits in the first group of the form that matched.
const data = new RegExp(`^(?:${uniq(syntaxes.flatMap((s) => [s.byte, ...s.reads]).map((d) => escape(d.toLowerCase()))).join('|')})\\s+`
	+ `(?:${uniq(syntaxes.map((s) => `${escape(s.pre)}([01]+)${escape(s.post)}`)).join('|')})$`, 'i');

// The pictures in text, each { prefix, width, rows }, rows the ten rows of
// '0' and '1' in the order written (the bottom row, number 9, first), the
// first pixel first; order says where the listing put it ('msb', the top
// bit, as the tool does, or 'lsb'). Throws an Error saying what is wrong
// when text is not such a listing.
export function readlisting(text, order = 'msb') {
	const pics = [];
	let pic = null, short = false;
	const lines = text.split(/\r\n|\r|\n/);
	const fail = (n, why) => {
		throw new Error(n < lines.length ? `line ${n + 1}: ${why}` : `at its end: ${why}`);
	};
	// The row of pic not as wide as the others, named by its label and line:
	// the width most of its rows have is taken as the picture's.
	const odd = (p) => {
		const count = new Map();
		for (const r of p.rows)
			count.set(r.length, (count.get(r.length) ?? 0) + 1);
		const most = Math.max(...count.values());
		const width = [...count.keys()].filter((w) => count.get(w) === most).sort((a, b) => b - a)[0];
		const k = p.rows.findIndex((r) => r.length !== width);
		const others = most === p.rows.length - 1 ? 'the other nine' : `${most} of the others`;
		const have = p.rows[k].length;
		const lines = have < width && width - have >= 8 ? `, ${Math.floor((width - have) / 8) === 1 ? 'a DB line' : `${Math.floor((width - have) / 8)} DB lines`} short` : '';
		fail(p.lines[k], `the row ${p.prefix}${9 - k} holds ${have} pixels where ${others} hold ${width}${lines}`);
	};
	const end = (n) => {
		if (pic && pic.rows.length < 10)
			fail(n, `the picture of ${pic.prefix}9 has ${pic.rows.length} rows, not ten`);
		if (pic && pic.rows.some((r) => r.length !== pic.rows[0].length))
			odd(pic);
		if (pic)
			pics.push({ prefix: pic.prefix, width: pic.rows[0].length, rows: pic.rows });
		pic = null;
	};
	for (let n = 0; n < lines.length; n++) {
		const s = lines[n].replace(/;.*/, '').trim();
		if (s === '')
			continue;
		let m = label.exec(s);
		if (m) {
			const digit = Number(m[2]);
			if (pic && pic.rows.length === 10)
				end(n);
			if (!pic) {
				if (digit !== 9)
					fail(n, `"${s}" where a picture's first label, ending in 9, should be`);
				pic = { prefix: m[1], rows: [], lines: [] };
			} else if (m[1] !== pic.prefix || digit !== 9 - pic.rows.length) {
				fail(n, `"${s}" where ${pic.prefix}${9 - pic.rows.length}: should be`);
			}
			pic.rows.push('');
			pic.lines.push(n);
			short = false;
			continue;
		}
		m = data.exec(s);
		if (!m)
			fail(n, `"${s.slice(0, 40)}" is neither a label nor a DB line`);
		if (!pic)
			fail(n, 'a DB line before the first label');
		if (short)
			fail(n, 'a DB line after one of fewer than eight pixels in the same row');
		let d = m.slice(1).find((g) => g !== undefined);
		if (d.length > 8)
			fail(n, `"${s}" holds more than eight pixels`);
		short = d.length < 8;
		if (order === 'lsb')
			d = [...d].reverse().join('');
		pic.rows[pic.rows.length - 1] += d;
	}
	end(lines.length);
	if (pics.length === 0)
		throw new Error('no labels and no DB lines in it');
	return pics;
}
