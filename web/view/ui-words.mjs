// The page's sentences about an item: what was made of it, and what was
// found of its ink, in the words a person reads beside the picture.
import { empty } from '../model/drawn.mjs';

// The sentence each item had before its first edit by hand: said above the
// preview while it is edited, so that nothing moves under the pencil.
const before = new WeakMap();

// What was found of the ink of item, a picture remade, in words, for the
// invert option as it stands; null for any other item.
export function inkwords(item) {
	if (!item.ground)
		return null;
	const inv = item.opts.invert;
	if (item.ground === 'clear')
		return `Most of its border is transparent, taken as background and written as 0s; its ${inv ? 'light' : 'dark'} pixels are ink${inv ? ' (Invert is on)' : ''}.`;
	if (item.ground === 'dark')
		return inv
			? 'Most of its border is dark, so its light pixels are taken as ink and its background is written as 0s (Invert is on). Untick Invert to take the dark pixels as ink.'
			: 'Most of its border is dark: with Invert off, its dark pixels are ink and its background is written as 1s.';
	return inv
		? 'Most of its border is light: with Invert on, its light pixels are ink and its background is written as 1s.'
		: 'Most of its border is light, so its dark pixels are taken as ink and its background is written as 0s.';
}

// What was made of item, in a sentence or two of plain words; for a BMP
// edited by hand, what it was before (see edited for the rest).
export function words(item) {
	if (item.was && item.kind !== item.was.kind && before.has(item))
		return before.get(item);
	const s = made(item);
	before.set(item, s);
	return s;
}

// What the edits by hand made of item, in a sentence; '' before the first.
export function edited(item) {
	const p = item.pencil;
	// A stroke is an edit from its first pixel, before it ends.
	if (!item.was || !(p.done.length > 0 || p.stroke?.at.length > 0))
		return '';
	const w = item.grid.width, n = Math.ceil(w / 8);
	const padded = w !== p.width ? ` (${w} once padded)` : '';
	return `Since edited by hand: the picture drawn, ${p.width} pixels wide${padded} and ten high, is written as a BMP, and from that dbpix wrote ten labelled rows of ${n} DB ${n === 1 ? 'line' : 'lines'} each.`;
}

// What was made of item as it stands, in a sentence or two.
function made(item) {
	const { status } = item.result;
	if (status === 254)
		return 'dbpix refused the file: it does not begin with the letters BM, as every BMP does.';
	if (status !== 0)
		return `dbpix stopped with exit status ${status}.`;
	const w = item.grid.width, n = Math.ceil(w / 8);
	const rows = w > 0 ? `ten labelled rows of ${n} DB ${n === 1 ? 'line' : 'lines'} each` : 'ten labels and no DB lines, as the width it read is not above 0';
	let first;
	if (item.kind === 'bmp')
		first = `dbpix read this BMP as it is and wrote ${rows}.`;
	else if (item.kind === 'image')
		first = `The picture, ${item.pic.width} × ${item.pic.height} pixels, was made into a BMP ${w} pixels wide and ten high, and dbpix wrote ${rows}.`;
	else if (item.kind === 'listing' && item.carray) {
		const h = item.pic.height, fit = item.opts.fit;
		const how = h === 10 ? 'drawn' : fit === 'scale' ? 'scaled to ten rows' : `cut to its ${fit} ten rows`;
		first = `The C array, ${item.pic.width} × ${h} pixels, was ${how} as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	} else if (item.kind === 'listing')
		first = `The listing was drawn as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	else if (empty(item))
		first = 'The text is empty, so there is no picture and no listing: type a line to draw it, or Undo to bring back the text before.';
	else if (item.kind === 'text')
		first = `The text was drawn as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	else if (item.kind === 'glyph')
		first = `${item.glyph.what}, drawn as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	else
		first = `The picture drawn by hand, ${w} pixels wide and ten high, was written as a BMP, and from that dbpix wrote ${rows}.`;
	const k = item.problems.length;
	return k === 0 ? first : `${first} It cannot tell you ${k === 1 ? 'one thing' : `${k} things`} about the file: see below.`;
}
