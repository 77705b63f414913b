// The page's choices of assembler, font, C layout and a font table's width
// and missing codes come from the tables that hold them, and each entry
// works: every syntax written and read back to the picture it came from,
// every built-in font in the select and drawn as netpbm's pbmtext draws it
// from the font's own BDF.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { choose, download, everybrowser, examples, fill, kinds, messages, native, open, pick, preview, put, rowsof, scratch, sh, test } from './browser.mjs';

const { syntaxes } = await import(new URL('../../web/listing/syntax.mjs', import.meta.url));
const { builtins } = await import(new URL('../../web/text/fonts.mjs', import.meta.url));
const { clayouts } = await import(new URL('../../web/listing/carray.mjs', import.meta.url));
const { glyphwidths, lacking } = await import(new URL('../../web/text/glyphs.mjs', import.meta.url));
const misc = '/usr/share/fonts/X11/misc';
const browsers = everybrowser();
const glyph = native(`${examples}/glyph.bmp`).listing;

// The options of the select sel: [value, label] each.
const optionsof = (t, sel) => t.p.$$eval(`${sel} option`, (os) => os.map((o) => [o.value, o.textContent]));

// The BMP netpbm makes of s in the BDF file font, centred on ten rows as the
// page centres a font that fits, padded to a multiple of 8 columns.
function pbmtext(font, s) {
	const f = fs.readFileSync(font, 'latin1');
	const ascent = Number(/^FONT_ASCENT (\d+)/m.exec(f)[1]), descent = Number(/^FONT_DESCENT (\d+)/m.exec(f)[1]);
	const top = Math.floor((10 - ascent - descent) / 2);
	const out = `${scratch()}/pbmtext.bmp`;
	sh('sh', ['-c', `pbmtext -font "$1" -nomargins | pnminvert | pnmpad -black -top ${top} -bottom ${10 - top - ascent - descent} -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >"$2"`, 'sh', font, out],
		{ input: Buffer.from(s), stdio: ['pipe', 'pipe', 'ignore'] });
	return out;
}

for (const kind of kinds) {
	test(`${kind}: the assembler select holds each syntax of the table, and each is read back to its picture`, async () => {
		const t = await open(browsers[kind]);
		assert.deepEqual(await optionsof(t, '#syntax'), syntaxes.map((s) => [s.key, s.label]));
		assert.deepEqual(await optionsof(t, '#clayout'), clayouts.map((l) => [l.key, l.label]));
		assert.deepEqual(await optionsof(t, '#tablewidth'), glyphwidths.map((w) => [w.key, w.label]));
		assert.deepEqual(await optionsof(t, '#missing'), lacking.map((m) => [m.key, m.label]));
		await choose(t, `${examples}/glyph.bmp`);
		for (const s of syntaxes)
			for (const order of ['msb', 'lsb']) {
				await pick(t, '#syntax', s.key);
				await pick(t, '#order', order);
				const written = await download(t, '#gettxt');
				if (s.key !== 'asis' || order !== 'msb')
					assert.notDeepEqual(written.bytes, glyph, `${s.key} ${order} is written as the tool's own`);
				// Read back in the same bit order, then written as the tool writes.
				await choose(t, put(`${s.key}-${order}.inc`, written.bytes));
				assert.deepEqual(await messages(t), [], `${s.key} ${order}`);
				assert.deepEqual((await preview(t)).rows, rowsof(glyph), `${s.key} ${order}`);
				await pick(t, '#syntax', 'asis');
				await pick(t, '#order', 'msb');
				assert.deepEqual((await download(t, '#gettxt')).bytes, glyph, `${s.key} ${order}`);
				await t.p.click('#list li:first-child .pick');
			}
		await t.p.close();
	});

	test(`${kind}: the font select holds each built-in font, and each draws as pbmtext does`, { skip: !fs.existsSync(`${misc}/6x10.pcf.gz`) && 'xfonts-base is not installed' }, async () => {
		const t = await open(browsers[kind]);
		const fonts = await optionsof(t, '#font');
		assert.deepEqual(fonts.slice(0, builtins.length).map(([v]) => v), builtins);
		assert.deepEqual(fonts.slice(builtins.length).map(([v]) => v), ['system']);
		for (const name of builtins) {
			const bdf = `${scratch()}/${name}.bdf`;
			sh('pcf2bdf', ['-o', bdf, `${misc}/${name}.pcf.gz`]);
			await pick(t, '#font', name);
			await fill(t, '#text', 'Hi, 0!');
			const bmp = await download(t, '#getbmp');
			assert.deepEqual((await download(t, '#gettxt')).bytes, native(put('text.bmp', bmp.bytes)).listing, name);
			assert.deepEqual(rowsof(native(put('text.bmp', bmp.bytes)).listing), rowsof(native(pbmtext(bdf, 'Hi, 0!')).listing), name);
		}
		await t.p.close();
	});
}
