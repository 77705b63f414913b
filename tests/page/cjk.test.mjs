// Chinese, Korean and Japanese typed in the two-byte X11 fonts of
// xfonts-base (GB 2312, KS C 5601, JIS X 0208): the listing the page gives
// is the native tool's listing of what netpbm's pbmtext draws of the same
// text from pcf2bdf's BDF of the font, its codes put on the code points of
// X11's own .enc file; and each browser's EUC decoder, which the page reads
// these sets through, reads every code of those files as they say, where
// the page's table does not say otherwise.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { widesets } from '../../web/text/charsets.mjs';
import { encodings, xenc } from '../modules/xenc.mjs';
import { download, everybrowser, fill, kinds, native, open, put, rowsof, scratch, sh, test, until } from './browser.mjs';

const misc = '/usr/share/fonts/X11/misc';
const browsers = everybrowser();
const have = fs.existsSync(`${misc}/k14.pcf.gz`) && fs.existsSync(`${encodings}/large/gb2312.1980-0.enc.gz`);
const skip = !have && 'xfonts-base or xfonts-encodings is not installed';

// pcf2bdf's BDF of the PCF font file, its codes put on the code points the
// .enc file gives them (those it leaves out dropped), in code point order
// as pbmtext wants them.
function unicodebdf(pcf, enc) {
	const f = `${scratch()}/font.bdf`;
	sh('pcf2bdf', ['-o', f, pcf]);
	const m = xenc(`${encodings}/large/${enc}.enc.gz`);
	const s = fs.readFileSync(f, 'latin1');
	const head = s.slice(0, s.indexOf('STARTCHAR')).replace(/^CHARSET_REGISTRY .*$/m, 'CHARSET_REGISTRY "ISO10646"').replace(/^CHARSET_ENCODING .*$/m, 'CHARSET_ENCODING "1"');
	const chars = [...s.matchAll(/^STARTCHAR[^]*?^ENDCHAR\n/gm)].map(([g]) => [m.get(Number(/^ENCODING (\d+)$/m.exec(g)[1])), g])
		.filter(([cp]) => cp !== undefined).sort((a, b) => a[0] - b[0]);
	const out = head.replace(/^CHARS \d+$/m, `CHARS ${chars.length}`) + chars.map(([cp, g]) => g.replace(/^ENCODING \d+$/m, `ENCODING ${cp}`)).join('') + 'ENDFONT\n';
	return put('unicode.bdf', Buffer.from(out, 'latin1'));
}

// The BMP netpbm makes of s in the BDF font file: pbmtext's line, its
// rows cut to the ten the page keeps of a font taller than ten (its descent
// kept, its top rows cut), padded to a multiple of 8 columns.
function pbmtext(font, s) {
	const f = fs.readFileSync(font, 'latin1');
	const ascent = Number(/^FONT_ASCENT (\d+)/m.exec(f)[1]), descent = Number(/^FONT_DESCENT (\d+)/m.exec(f)[1]);
	const out = `${scratch()}/pbmtext.bmp`;
	sh('sh', ['-c', `pbmtext -wchar -font "$1" -nomargins | pamcut -top ${ascent + descent - 10} -height 10 | pnminvert | pnmpad -black -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >"$2"`, 'sh', font, out],
		{ input: Buffer.from(s), env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'] });
	return out;
}

// Each font, its .enc file, and a line in it: the codes where the browsers'
// decoders differ from X11's file among them (JIS X 0208's wave dash, minus,
// cent, pound and not sign; the middle dot of GB 2312).
const cases = [
	['gb16st.pcf.gz', 'gb2312.1980-0', '你好，世界·中文字体'],
	['hanglm16.pcf.gz', 'ksc5601.1987-0', '안녕하세요한국어글꼴韓國'],
	['k14.pcf.gz', 'jisx0208.1990-0', '日本語〜−¢£¬‖ひらがなカタカナ'],
];

for (const kind of kinds)
	for (const [file, enc, s] of cases)
		test(`${kind}: ${s} typed in ${file}: the native tool's listing of netpbm's picture`, { skip }, async () => {
			const t = await open(browsers[kind]);
			const n = await t.p.evaluate(() => Number(document.documentElement.dataset.fonts ?? 0));
			await (await t.p.$('#fontfile')).uploadFile(`${misc}/${file}`);
			await until(t, `the page to take ${file}`, (k) => Number(document.documentElement.dataset.fonts ?? 0) > k, n);
			await fill(t, '#text', s);
			// The font is taller than ten rows: a note that its top is cut, and
			// none of a character it lacks.
			const notes = await t.p.$$eval('#text-messages p', (ps) => ps.map((p) => p.textContent));
			assert.deepEqual(notes.filter((m) => !m.startsWith(`In ${file}, a font`)), []);
			const bmp = await download(t, '#getbmp');
			const txt = await download(t, '#gettxt');
			assert.deepEqual(txt.bytes, native(put('text.bmp', bmp.bytes)).listing);
			const want = native(pbmtext(unicodebdf(`${misc}/${file}`, enc), s)).listing;
			assert.deepEqual(rowsof(txt.bytes), rowsof(want));
			assert.deepEqual(txt.bytes, want);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// The codes of each set that the page's table leaves to the browser's
// decoder: every code the .enc file defines and the table does not list.
function decoded(name) {
	const w = typeof widesets[name] === 'string' ? widesets[widesets[name]] : widesets[name];
	const listed = new Set();
	for (const d of w.except.split(' ')) {
		const [a, b = a] = d.split(':')[0].split('-').map((x) => parseInt(x, 16));
		for (let c = a; c <= b; c++)
			listed.add(c);
	}
	const m = xenc(`${encodings}/large/${name}.enc.gz`);
	return { ...w, codes: [...m].filter(([c]) => !listed.has(c)) };
}

for (const kind of kinds)
	test(`${kind}: the browser's EUC decoders read every code of X11's two-byte .enc files as they say`, { skip }, async () => {
		const t = await open(browsers[kind]);
		for (const name of ['gb2312.1980-0', 'ksc5601.1987-0', 'jisx0208.1990-0', 'jisx0212.1990-0']) {
			const { decoder, lead, codes } = decoded(name);
			const got = await t.p.evaluate((label, pre, cs) => {
				const d = new TextDecoder(label);
				return cs.map((c) => d.decode(new Uint8Array([...(pre ? [parseInt(pre, 16)] : []), (c >> 8) | 0x80, (c & 0xff) | 0x80])).codePointAt(0));
			}, decoder, lead, codes.map(([c]) => c));
			const wrong = codes.map(([c, cp], k) => got[k] !== cp && `${c.toString(16)}: ${got[k]?.toString(16)}, not ${cp.toString(16)}`).filter(Boolean);
			assert.deepEqual(wrong, [], `${name} through ${decoder}`);
		}
		await t.p.close();
	});
