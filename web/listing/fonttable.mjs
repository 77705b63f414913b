// A font as a table: each glyph's listing under labels naming its code, then
// a table of each glyph's first label indexed by its code from the first,
// and for a proportional font a table of widths; in any syntax of
// syntax.mjs, or as C arrays (carray.mjs).
import { cfonttables, writecarray } from './carray.mjs';
import { restyle, syntaxof } from './syntax.mjs';

// The label prefix of the glyph of code in a font table under prefix, its
// rows labelled PREFIX_41_ROW9 to PREFIX_41_ROW0 for "A".
export function glyphprefix(prefix, code) {
	return `${prefix}_${code.toString(16).toUpperCase().padStart(2, '0')}_ROW`;
}

// The tables of a font under prefix in the syntax keyed syntax, as text
// that follows the glyphs' listings (CR LF before each line, as the tool
// writes): glyphs, in code order, each { code, label, width }, label the
// glyph's first label (its ROW9); a code between the first and the last
// that has no glyph is 0 in each table. widths, whether to write the table
// of widths; first and last, the codes the tables run from and to (those
// of the first and the last glyph unless given).
export function fonttables(syntax, prefix, glyphs, widths, first = glyphs[0].code, last = glyphs[glyphs.length - 1].code) {
	const s = syntaxof(syntax);
	const by = new Map(glyphs.map((g) => [g.code, g]));
	const out = [
		'',
		`; ${prefix}_TABLE: the first label of the glyph of each code from ${first} to ${last}, a word a code; 0 where there is none`,
		`${prefix}_FIRST ${s.equ} ${first}`,
		`${prefix}_LAST ${s.equ} ${last}`,
		`${prefix}_TABLE:`,
	];
	for (let c = first; c <= last; c++)
		out.push(`    ${s.word} ${by.get(c)?.label ?? 0}`);
	if (widths) {
		out.push(`; ${prefix}_WIDTHS: the columns of the glyph of each code from ${first} to ${last}, a byte a code; 0 where there is none`);
		out.push(`${prefix}_WIDTHS:`);
		for (let c = first; c <= last; c++)
			out.push(`    ${s.byte} ${by.get(c)?.width ?? 0}`);
	}
	return out.join('\r\n');
}

// A font table as one file of listings: glyphs in code order, each { code,
// listing, prefix, width }, listing its text as the tool wrote it, prefix its
// labels; each listing restyled in the syntax, order and comment of o (see
// syntax.mjs's restyle), then the tables under o.prefix, with the widths
// when o.widths, from o.first to o.last as fonttables takes them.
export function fontlisting(glyphs, o) {
	const listings = glyphs.map((g) => restyle(g.listing, { ...o, prefix: g.prefix }));
	return listings.join('') + fonttables(o.syntax ?? 'asis', o.prefix, glyphs.map((g) => ({ code: g.code, label: `${g.prefix}9`, width: g.width })), o.widths, o.first, o.last);
}

// A font table as C: glyphs in code order, each { code, name, width, rows },
// an array each, named name, its first width columns of rows (top first),
// in layout (carray.mjs's); then the table of them all and the font's
// tables under prefix, with the widths when widths, from first to last as
// fonttables takes them.
export function fontcarray(glyphs, layout, prefix, widths, first, last) {
	const pics = glyphs.map((g) => {
		const w = Math.max(1, g.width);
		return { name: g.name, width: w, rows: g.rows.map((r) => r.slice(0, w).padEnd(w, '0')) };
	});
	return writecarray(pics, layout, cfonttables(prefix, glyphs, widths, first, last));
}
