// The list of the items the page holds, in the order of the combined file,
// each under label prefixes of its own, and what is written of them: each
// listing alone, its bytes, and the one file of them all.
import { binary } from '../listing/bin.mjs';
import { cfonttables, writecarray } from '../listing/carray.mjs';
import { fonttables } from '../listing/fonttable.mjs';
import { goodprefix, restyle } from '../listing/syntax.mjs';
import { empty } from './drawn.mjs';

const ascii = new TextDecoder('latin1');

// The items loaded, in the order of the combined file; changed only by the
// functions below, which keep every item's label prefix its own.
export const items = [];

// The prefix p, or, when another item than self has it, p numbered (_2, _3
// and on, before a closing _ROW): its own. Case counts for nothing, as in
// the assemblers that fold it.
function free(p, self = null) {
	const taken = (q) => items.some((i) => i !== self && i.prefix.toLowerCase() === q.toLowerCase());
	if (!taken(p))
		return p;
	const [, stem, row = ''] = /^(.*?)(_ROW)?$/.exec(p);
	for (let n = 2; ; n++)
		if (!taken(`${stem}_${n}${row}`))
			return `${stem}_${n}${row}`;
}

// Puts the new items made after at (at the end when null), in their order,
// each under a prefix of its own.
export function insert(made, at = null) {
	let k = at ?? items.length;
	for (const item of made) {
		item.prefix = free(item.prefix);
		items.splice(k++, 0, item);
	}
}

// Puts n in the place of old, under old's labels.
export function replace(old, n) {
	n.prefix = old.prefix;
	items[items.indexOf(old)] = n;
}

// Moves the item at k by d places.
export function move(k, d) {
	items.splice(k + d, 0, ...items.splice(k, 1));
}

// Takes the item at k out of the list, and gives it.
export function drop(k) {
	return items.splice(k, 1)[0];
}

// Gives item the label prefix p; throws an Error saying why not when p makes
// no label or another item has it.
export function rename(item, p) {
	if (!goodprefix(p))
		throw new Error(`${p}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`);
	const other = items.find((i) => i !== item && i.prefix.toLowerCase() === p.toLowerCase());
	if (other)
		throw new Error(`${p}: already the labels of ${other.name}; each picture needs labels of its own.`);
	item.prefix = p;
}

// The bytes item's listing holds, alone, in the bit order order.
export function bytesof(item, order) {
	return binary(item.result.listing, order);
}

// The listing of item as text, restyled with o (see syntax.mjs's restyle).
export function listingtext(item, o) {
	return restyle(ascii.decode(item.result.listing), o);
}

// The font tables of the glyphs in the list (fontitems.mjs's), each with its
// glyphs still in the list, in code order, as { table, glyphs }, glyphs
// { code, label, name, width, rows }.
function tables() {
	const by = new Map();
	for (const item of items)
		if (item.glyph) {
			const t = item.glyph.table;
			if (!by.has(t))
				by.set(t, []);
			by.get(t).push(item);
		}
	return [...by].map(([table, gs]) => ({
		table,
		glyphs: gs.sort((a, b) => a.glyph.code - b.glyph.code).map((item) => ({
			code: item.glyph.code, label: `${item.prefix}9`, name: cname(item), width: item.pencil?.width ?? item.grid.width, rows: rowsof(item),
		})),
	}));
}

// Every item's listing in the list's order, each under its own labels, in
// the syntax and bit order of o, then the tables of each font table in it:
// one file that assembles; a text cleared has none.
export function combined(o) {
	const fonts = tables().map(({ table: t, glyphs }) => fonttables(o.syntax ?? 'asis', t.prefix, glyphs, t.widths, t.first, t.last));
	return items.filter((item) => !empty(item)).map((item) => listingtext(item, { ...o, prefix: item.prefix })).join('') + fonts.join('');
}

// The name of item's C array: its label prefix without the _ROW.
function cname(item) {
	return item.prefix.replace(/_ROW$/, '');
}

// The rows of item's listing, top first, '0' and '1'; a glyph's as wide as
// it is, any other's as wide as its listing.
function rowsof(item) {
	const { width, bits } = item.grid;
	const w = item.glyph ? Math.max(1, item.pencil?.width ?? width) : width;
	return Array.from({ length: 10 }, (_, y) => Array.from({ length: w }, (_, x) => (x < width ? bits[(9 - y) * width + x] : 0)).join(''));
}

// Every item as a C array in the list's order, in layout (carray.mjs's),
// then the tables of each font table in it; a text cleared has none.
export function carrays(layout) {
	const pics = items.filter((item) => !empty(item)).map((item) => ({ name: cname(item), width: rowsof(item)[0].length, rows: rowsof(item) }));
	const fonts = tables().map(({ table: t, glyphs }) => cfonttables(t.prefix, glyphs, t.widths, t.first, t.last));
	return writecarray(pics, layout, fonts.join(''));
}
