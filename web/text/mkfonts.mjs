// Writes xfonts.mjs, the page's built-in fonts, to standard output:
//   node web/text/mkfonts.mjs >web/text/xfonts.mjs
// from the BDF that pcf2bdf makes of each of Debian's xfonts-base fonts
// named below: the characters wanted (below) and the glyph each draws for a
// character it lacks, the BDF's own numbers and bitmap rows kept.
import { execFileSync } from 'node:child_process';

const dir = process.env.DBPIX_XFONTS ?? '/usr/share/fonts/X11/misc';
const names = ['6x10', '5x8', '5x7', '4x6'];
// ASCII, Latin-1, the dashes, quotes and dots of General Punctuation, and the euro.
const wanted = (c) => (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff) || (c >= 0x2010 && c <= 0x2027) || c === 0x20ac;

const out = [];
for (const name of names) {
	const bdf = execFileSync('pcf2bdf', [`${dir}/${name}.pcf.gz`], { maxBuffer: 1 << 26 }).toString('latin1');
	const prop = (k) => new RegExp(`^${k} (.*)$`, 'm').exec(bdf)?.[1];
	const fallback = Number(prop('DEFAULT_CHAR'));
	// The metrics most glyphs share are given once.
	const [, bw, bh, bx, by] = /^FONTBOUNDINGBOX (\d+) (\d+) (-?\d+) (-?\d+)$/m.exec(bdf);
	const common = [bw, bw, bh, bx, by].join(',');
	const glyphs = [];
	for (const m of bdf.matchAll(/^STARTCHAR .*\nENCODING (\d+)\n(?:SWIDTH .*\n)?DWIDTH (-?\d+) 0\nBBX (\d+) (\d+) (-?\d+) (-?\d+)\nBITMAP\n((?:[0-9A-F]*\n)*?)ENDCHAR$/gm)) {
		const code = Number(m[1]);
		const metrics = [m[2], m[3], m[4], m[5], m[6]].join(',');
		if (wanted(code) || code === fallback)
			glyphs.push([code.toString(16), ...(metrics === common ? [] : [metrics]), m[7].replaceAll('\n', '')].join(','));
	}
	out.push(`\t{
		name: '${name}',
		font: ${JSON.stringify(prop('FONT'))},
		copyright: ${prop('COPYRIGHT')},
		ascent: ${Number(prop('FONT_ASCENT'))},
		descent: ${Number(prop('FONT_DESCENT'))},
		fallback: ${fallback},
		metrics: '${common}',
		glyphs: '${glyphs.join(' ')}',
	},`);
}
process.stdout.write(`// The page's built-in fonts: ${names.join(', ')}, the X11 misc-fixed fonts of
// Debian's xfonts-base (font-misc-misc), public domain: "Public domain font.
// Share and enjoy." Their ASCII, Latin-1, punctuation and euro and the
// glyph each draws for a character it lacks, as pcf2bdf gives them: made by
// web/text/mkfonts.mjs, not by hand. A glyph is its code point in hexadecimal,
// its advance, the width, height and offsets of its bitmap (BDF's DWIDTH and
// BBX), left out when they are the font's metrics, and the bitmap's rows in
// hexadecimal, as BDF writes them.
export const xfonts = [
${out.join('\n')}
];
`);
