// Writes charsets.mjs, the code points of the codes of the charsets X11
// fonts name, to standard output:
//   node web/text/mkcharsets.mjs >web/text/charsets.mjs
// from X11's own mapping files: xfonts-utils' map-* tables (every code the
// set defines listed), then xfonts-encodings' single-byte .enc files (codes
// left unlisted map to themselves; UNDEFINE, or a code point 0, drops
// them), and KOI8-U, which X11 builds into its font library, from the
// locales package's charmap. A browser's decoders are not used for these:
// they lack some of them and take others (ISO 8859-1, ISO 8859-9, KOI8-U)
// for a Windows or a wider set.
//
// The two-byte sets of 94 x 94 codes (GB 2312, KS C 5601, JIS X 0208 and
// 0212) are each too big to carry, and every browser's decoder of the EUC
// form holds them: the code with 0x8080 set is the EUC byte pair. So of
// each only what differs from that decoder is written, as the .enc file in
// large/ maps it: every code the file leaves out, and every code the
// decoder reads otherwise. The decoders here are Node's (ICU), which read
// some codes the file leaves out otherwise than the browsers do; those
// codes are all written, so a browser reads only codes the file defines.
import fs from 'node:fs';
import zlib from 'node:zlib';

const utilmaps = process.env.DBPIX_XMAPS ?? '/usr/share/fonts/X11/util';
const encodings = process.env.DBPIX_XENCODINGS ?? '/usr/share/fonts/X11/encodings';
const charmaps = process.env.DBPIX_CHARMAPS ?? '/usr/share/i18n/charmaps';

const sets = new Map(); // name, lower case -> an Array(256) of code points, undefined for none
const num = (s) => Number(s);

// map-NAME: "0xCODE 0xCP # name" lines. The C0 controls, which JIS X
// 0201's leaves out, are those of ASCII in every one of these sets (a
// font's default character is often code 0).
for (const f of fs.readdirSync(utilmaps).filter((f) => f.startsWith('map-')).sort()) {
	const t = Array.from({ length: 256 }, (_, c) => (c < 0x20 ? c : undefined));
	for (const line of fs.readFileSync(`${utilmaps}/${f}`, 'latin1').split('\n')) {
		const m = /^\s*(0x[0-9A-Fa-f]+)\s+(0x[0-9A-Fa-f]+)/.exec(line);
		if (m && num(m[1]) < 256)
			t[num(m[1])] = num(m[2]);
	}
	sets.set(f.slice(4).toLowerCase(), t);
}

// NAME.enc.gz: the "unicode" mapping of a set of at most 256 codes.
for (const f of fs.readdirSync(encodings).filter((f) => f.endsWith('.enc.gz')).sort()) {
	const text = zlib.gunzipSync(fs.readFileSync(`${encodings}/${f}`)).toString('latin1');
	const size = num(/^SIZE\s+(\S+)/m.exec(text)?.[1] ?? 256);
	const body = /^STARTMAPPING\s+unicode\s*$([\s\S]*?)^ENDMAPPING/m.exec(text);
	if (!body || !(size <= 256))
		continue;
	const t = Array.from({ length: 256 }, (_, c) => (c < size ? c : undefined));
	for (const line of body[1].split('\n')) {
		const v = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
		if (v[0] === 'UNDEFINE')
			for (let c = num(v[1]); c <= num(v[2] ?? v[1]) && c < 256; c++)
				t[c] = undefined;
		else if (v.length === 2 && num(v[0]) < 256)
			t[num(v[0])] = num(v[1]) || undefined; // 0 for a code left out
		else if (v.length === 3)
			for (let c = num(v[0]); c <= num(v[1]) && c < 256; c++)
				t[c] = num(v[2]) + c - num(v[0]);
	}
	const name = /^STARTENCODING\s+(\S+)/m.exec(text)[1].toLowerCase();
	for (const n of [name, ...[...text.matchAll(/^ALIAS\s+(\S+)/gm)].map((m) => m[1].toLowerCase())])
		if (!sets.has(n))
			sets.set(n, t);
}

// KOI8-U: "<UXXXX> /xHH name" lines.
{
	const t = new Array(256);
	for (const m of zlib.gunzipSync(fs.readFileSync(`${charmaps}/KOI8-U.gz`)).toString('latin1').matchAll(/^<U([0-9A-Fa-f]+)>\s+\/x([0-9A-Fa-f]{2})\s/gm))
		t[parseInt(m[2], 16)] = parseInt(m[1], 16);
	sets.set('koi8-u', t);
}

// The two-byte sets: the .enc file, the browser's decoder that reads the
// set's codes with 0x8080 set, and the byte that comes first in its EUC
// form (JIS X 0212 is EUC-JP's third set).
const wide = [
	['gb2312.1980-0.enc.gz', 'gbk', ''],
	['ksc5601.1987-0.enc.gz', 'euc-kr', ''],
	['jisx0208.1990-0.enc.gz', 'euc-jp', ''],
	['jisx0212.1990-0.enc.gz', 'euc-jp', '8f'],
];
const wides = new Map(); // name -> { decoder, lead, except }, or the name of the set it is
for (const [f, decoder, lead] of wide) {
	const text = zlib.gunzipSync(fs.readFileSync(`${encodings}/large/${f}`)).toString('latin1');
	const body = /^STARTMAPPING\s+unicode\s*$([\s\S]*?)^ENDMAPPING/m.exec(text);
	const m = new Map();
	for (const line of body[1].split('\n')) {
		const v = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
		if (v[0] === 'UNDEFINE')
			for (let c = num(v[1]); c <= num(v[2] ?? v[1]); c++)
				m.delete(c);
		else if (v.length === 2)
			m.set(num(v[0]), num(v[1]));
		else if (v.length === 3)
			for (let c = num(v[0]); c <= num(v[1]); c++)
				m.set(c, num(v[2]) + c - num(v[0]));
	}
	const d = new TextDecoder(decoder);
	const pre = lead ? [parseInt(lead, 16)] : [];
	const except = [];
	let gap = null; // the first of a run of codes the file leaves out
	const hex = (n) => n.toString(16);
	for (let r = 0x21; r <= 0x7e; r++)
		for (let c = 0x21; c <= 0x7e; c++) {
			const code = (r << 8) | c;
			const last = r === 0x7e && c === 0x7e;
			const want = m.get(code) || undefined; // 0 for a code left out
			if (want === undefined && gap === null)
				gap = code;
			if (gap !== null && (want !== undefined || last)) {
				const end = want === undefined ? code : c === 0x21 ? ((r - 1) << 8) | 0x7e : code - 1;
				except.push(gap === end ? `${hex(gap)}:` : `${hex(gap)}-${hex(end)}:`);
				gap = null;
			}
			if (want === undefined)
				continue;
			const s = [...d.decode(new Uint8Array([...pre, r | 0x80, c | 0x80]))];
			if (s.length !== 1 || s[0].codePointAt(0) !== want)
				except.push(`${hex(code)}:${hex(want)}`);
		}
	const name = /^STARTENCODING\s+(\S+)/m.exec(text)[1].toLowerCase();
	wides.set(name, { decoder, lead, except: except.join(' ') });
	for (const a of [...text.matchAll(/^ALIAS\s+(\S+)/gm)].map((x) => x[1].toLowerCase()))
		wides.set(a, name);
}

// Each set as the codes it maps elsewhere than to themselves, CODE:CP in
// hexadecimal, and those it leaves out, CODE: alone.
const out = [...sets].sort(([a], [b]) => (a < b ? -1 : 1)).map(([name, t]) => {
	const d = [];
	t.length = 256;
	for (let c = 0; c < 256; c++)
		if (t[c] !== c)
			d.push(`${c.toString(16)}:${t[c] === undefined ? '' : t[c].toString(16)}`);
	return `\t'${name}': '${d.join(' ')}',`;
});
const wideout = [...wides].sort(([a], [b]) => (a < b ? -1 : 1)).map(([name, w]) =>
	(typeof w === 'string' ? `\t'${name}': '${w}',` : `\t'${name}': { decoder: '${w.decoder}', lead: '${w.lead}', except: '${w.except}' },`));
process.stdout.write(`// The code points of the codes of the 8-bit charsets X11 fonts name, by
// CHARSET_REGISTRY-CHARSET_ENCODING in lower case: made by
// web/text/mkcharsets.mjs from X11's mapping files (xfonts-utils,
// xfonts-encodings) and the locales package's KOI8-U, not by hand. Each is
// the codes it maps elsewhere than to themselves, CODE:CP in hexadecimal,
// and those it leaves out, CODE: alone.
export const charsets = {
${out.join('\n')}
};

// The two-byte charsets of 94 x 94 codes, row and column each 0x21 to 0x7E,
// by the same names, from the same files: each read by the browser's
// decoder named, the code with 0x8080 set after the byte lead (in
// hexadecimal; none when empty), but for the codes except lists, CODE:CP as
// above, CODE: or FIRST-LAST: for codes left out. A name alone is another
// name of the set it names.
export const widesets = {
${wideout.join('\n')}
};
`);
