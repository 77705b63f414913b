// The list of the items the page holds, in the order of the combined file,
// each under label prefixes of its own, and what is written of them: each
// listing alone, its bytes, and the one file of them all.
import { binary } from '../listing/bin.mjs';
import { goodprefix, restyle } from '../listing/syntax.mjs';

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

// Every item's listing in the list's order, each under its own labels, in
// the syntax and bit order of o: one file that assembles.
export function combined(o) {
	return items.map((item) => listingtext(item, { ...o, prefix: item.prefix })).join('');
}
