// A font table in the list: each glyph of a range an item of its own, under
// labels naming its code, all of them one table, whose labels and widths the
// combined file and the C arrays write after them (items.mjs).
import { glyphprefix } from '../listing/fonttable.mjs';
import { goodprefix } from '../listing/syntax.mjs';
import { defaults } from '../pictures/remake.mjs';
import { cropwidth } from '../pictures/wide.mjs';
import { bitmapfor, codename, fontglyphs, glyphwidths, lacking, parserange } from '../text/glyphs.mjs';
import { inked, newitem } from './item.mjs';
import { items } from './items.mjs';
import { Pencil } from './pencil.mjs';

// The choices of a font table: { widths, missing }, each [{ key, label }].
export function tablechoices() {
	return { widths: glyphwidths, missing: lacking };
}

// The items of a font table of t: font (the key of fonts.mjs), range (as
// glyphs.mjs's parserange reads it), prefix, width, spacing, base and
// missing (as fontglyphs takes them), pad, and for an outline font size and
// threshold. { made, notes }, made the items in code order, each with glyph:
// { table, code, what }, table { prefix, first, last, widths } shared by
// them all; notes what the user should know. Throws an Error saying why
// there is no table.
export function fontitems(t) {
	if (!goodprefix(t.prefix))
		throw new Error(`${t.prefix}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`);
	const other = items.find((i) => i.glyph && i.glyph.table.prefix.toLowerCase() === t.prefix.toLowerCase());
	if (other)
		throw new Error(`${t.prefix}: already the prefix of a font table in the list; give this one another.`);
	const codes = parserange(t.range);
	const { label, font } = bitmapfor(t.font, codes, t.size, t.threshold);
	let r;
	try {
		r = fontglyphs(font, codes, t);
	} catch (e) {
		throw new Error(`${label}: ${e.message}`);
	}
	const most = Math.min(cropwidth(t.pad), 255);
	const wide = r.glyphs.find((g) => g.width > most);
	if (wide)
		throw new RangeError(`${label}: the glyph of ${codename(wide.code)} is ${wide.width} columns wide, and a font table takes at most ${most}.`);
	const table = { prefix: t.prefix, first: codes[0], last: codes[codes.length - 1], widths: r.proportional };
	const made = r.glyphs.map((g) => {
		const prefix = glyphprefix(t.prefix, g.code);
		const item = newitem({ name: prefix.replace(/_ROW$/, ''), kind: 'glyph', prefix, opts: { ...defaults, pad: t.pad },
			glyph: { table, code: g.code, what: `The glyph of ${codename(g.code)}${g.own ? '' : ', which the font lacks,'} in ${label}` } });
		item.pencil = g.width > 0 ? new Pencil(g.width, g.bits) : new Pencil(1);
		return inked(item);
	});
	const notes = [`${label}: ${made.length} ${made.length === 1 ? 'glyph' : 'glyphs'}, ${codename(table.first)} to ${codename(table.last)}, under ${t.prefix}_TABLE${table.widths ? ` and ${t.prefix}_WIDTHS` : ''} in the combined file.`];
	if (r.missing.length)
		notes.push(`${label} has no ${r.missing.map(codename).join(', ')}: ${t.missing === 'skip' ? 'left out, 0 in the table' : 'drawn as its default character'}.`);
	return { made, notes };
}
