// What a picture too wide for the tool can become: its left part cropped
// to the widest width that pads within the limit, or split into pictures
// side by side.
import { padwidest, toowide } from './remake.mjs';

// The widest width that, padded to a multiple of pad, the tool still reads:
// 32760 for 8, 32764 for 4.
export const cropwidth = padwidest;

// The pieces, { from, span } from left to right, of a picture width columns
// wide split every each columns; the last holds what is left.
export function pieces(width, each) {
	const out = [];
	for (let from = 0; from < width; from += each)
		out.push({ from, span: Math.min(each, width - from) });
	return out;
}

// Why each is no width to split into for pad, or null when it is.
export function badsplit(each, pad) {
	if (!Number.isInteger(each) || each < 1)
		return 'the width to split into is a whole number of columns, 1 or more.';
	if (each > cropwidth(pad))
		return `pictures of ${toowide(each, pad)}.`;
	return null;
}
