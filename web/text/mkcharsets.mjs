// Writes charsets.mjs, the code points of the codes of the 8-bit charsets
// X11 fonts name, to standard output:
//   node web/text/mkcharsets.mjs >web/text/charsets.mjs
// from X11's own mapping files: xfonts-utils' map-* tables (every code the
// set defines listed), then xfonts-encodings' single-byte .enc files (codes
// left unlisted map to themselves; UNDEFINE, or a code point 0, drops
// them), and KOI8-U, which X11 builds into its font library, from the
// locales package's charmap. A browser's decoders are not used: they lack
// some of these sets and take others (ISO 8859-1, ISO 8859-9, KOI8-U) for
// a Windows or a wider set.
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
process.stdout.write(`// The code points of the codes of the 8-bit charsets X11 fonts name, by
// CHARSET_REGISTRY-CHARSET_ENCODING in lower case: made by
// web/text/mkcharsets.mjs from X11's mapping files (xfonts-utils,
// xfonts-encodings) and the locales package's KOI8-U, not by hand. Each is
// the codes it maps elsewhere than to themselves, CODE:CP in hexadecimal,
// and those it leaves out, CODE: alone.
export const charsets = {
${out.join('\n')}
};
`);
