// X11's own mapping of a charset's codes to Unicode, read from its .enc
// file (xfonts-encodings) for the tests to hold the page's tables against:
// the "unicode" mapping's lines, CODE CP and FIRST LAST CP, after its
// UNDEFINE lines, which take codes out.
import fs from 'node:fs';
import zlib from 'node:zlib';

export const encodings = '/usr/share/fonts/X11/encodings';

// The code points of the codes of the .enc file (a path, gzipped), a Map,
// or null when the file is not there.
export function xenc(file) {
	if (!fs.existsSync(file))
		return null;
	const text = zlib.gunzipSync(fs.readFileSync(file)).toString('latin1');
	const lines = text.split('\n');
	const from = lines.findIndex((l) => /^STARTMAPPING\s+unicode\s*$/.test(l));
	const m = new Map();
	for (const l of lines.slice(from + 1)) {
		if (/^ENDMAPPING/.test(l))
			break;
		const v = l.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean).map((x) => (x === 'UNDEFINE' ? x : Number(x)));
		if (v[0] === 'UNDEFINE') {
			for (const c of [...m.keys()])
				if (c >= v[1] && c <= (v[2] ?? v[1]))
					m.delete(c);
		} else if (v.length === 2) {
			m.set(v[0], v[1]);
		} else if (v.length === 3) {
			for (let c = v[0]; c <= v[1]; c++)
				m.set(c, v[2] + c - v[0]);
		}
	}
	for (const [c, cp] of m)
		if (cp === 0)
			m.delete(c);
	return m;
}

// The two-byte sets a font may name, each with its .enc file in large/.
export const widesets = [
	['GB2312.1980', '0', 'gb2312.1980-0'],
	['KSC5601.1987', '0', 'ksc5601.1987-0'],
	['KSX1001.1998', '0', 'ksc5601.1987-0'],
	['JISX0208.1983', '0', 'jisx0208.1990-0'],
	['JISX0208.1990', '0', 'jisx0208.1990-0'],
	['JISX0212.1990', '0', 'jisx0212.1990-0'],
];
