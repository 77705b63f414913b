// What is drawn on the page: a picture edited by hand with the pencil (its
// edits undone and redone), a blank picture, and a line of text drawn in a
// font, each an item written as a BMP from its pixels.
import { Pencil } from './pencil.mjs';
import { defaults, toowide } from '../pictures/remake.mjs';
import { nameprefix } from '../listing/syntax.mjs';
import { drawtext } from '../text/text.mjs';
import { cropwidth } from '../pictures/wide.mjs';
import { inked, later, newitem, run, topfirst } from './item.mjs';

// The pixel at column x of row y (the top row 0) of item: 1 for ink.
export function pixelat(item, x, y) {
	if (item.pencil)
		return item.pencil.get(x, y);
	const { width, bits } = item.grid;
	return x >= 0 && x < width && y >= 0 && y < 10 ? bits[(9 - y) * width + x] ?? 1 : 0;
}

// Edits item by what(pencil), a function that returns whether it changed
// anything, and writes its BMP anew; the pencil is made at the first edit
// from the pixels of the listing. Returns whether anything changed; throws a
// RangeError, the edit undone, when the picture would be too wide.
export function edit(item, what) {
	if (!item.pencil) {
		const { width, bits } = topfirst(item.grid);
		item.pencil = new Pencil(width, bits);
		item.was = { kind: item.kind, bmp: item.bmp };
		if (item.kind === 'bmp')
			item.opts = { ...defaults };
	}
	if (!what(item.pencil))
		return false;
	if (item.kind === 'bmp')
		item.kind = 'drawn';
	try {
		inked(item);
	} catch (e) {
		item.pencil.drop();
		inked(item);
		throw e;
	}
	return true;
}

// Undoes (back) or redoes the last edit of item; returns whether there was
// one. With every edit undone a picture is what it was before the first.
export function undo(item, back = true) {
	if (!item.pencil || !(back ? item.pencil.undo() : item.pencil.redo()))
		return false;
	// A text comes back with the line it was drawn from.
	if (item.kind === 'text' && item.pencil.note)
		item.text = { ...item.pencil.note };
	if (item.was && item.pencil.done.length === 0) {
		item.kind = item.was.kind;
		item.bmp = item.was.bmp;
		run(item);
	} else {
		if (item.kind === 'bmp')
			item.kind = 'drawn';
		inked(item);
	}
	return true;
}

// The columns of item's picture before padding: all those of its listing
// until it is edited.
export function drawnwidth(item) {
	return item.pencil?.width ?? item.grid.width;
}

// Whether item has an edit to undo and one to redo: { undo, redo }.
export function history(item) {
	return { undo: !!item.pencil?.done.length, redo: !!item.pencil?.undone.length };
}

// The name of the next item made of nothing but the page: base, then base2...
const names = new Map();
function named(base) {
	const n = (names.get(base) ?? 0) + 1;
	names.set(base, n);
	return n === 1 ? base : `${base}${n}`;
}

// The most columns a blank picture has, padded as it starts.
export const blankwidest = cropwidth(defaults.pad);

// A blank picture of width columns, padded to a multiple of pad; throws a
// RangeError when it is too wide.
export function blank(width, pad = defaults.pad) {
	if (!(width >= 1 && width <= cropwidth(pad)))
		throw new RangeError(`${width} columns: a blank picture has 1 to ${cropwidth(pad)}.`);
	const name = named('blank');
	const item = newitem({ name, kind: 'drawn', prefix: nameprefix(name), opts: { ...defaults, pad } });
	item.pencil = new Pencil(width);
	return inked(item);
}

// An item of the text t (as drawtext takes it, with pad, the multiple its
// width is padded to), its notes what the user should know of it; throws as
// textof does.
export function fromtext(t) {
	const r = textof(t, 'text');
	const name = named('text');
	const item = newitem({ name, kind: 'text', prefix: nameprefix(name), opts: { ...defaults, pad: t.pad } });
	item.pencil = new Pencil(r.width, r.bits);
	item.pencil.note = { ...t };
	return settext(item, t, r);
}

// Whether item is a text cleared: no picture, and so no listing to give.
export function empty(item) {
	return item.kind === 'text' && item.text?.text === '' && item.pencil.width === 0;
}

// Draws the text item anew from t, its edits replaced by the new text (as
// one more edit, undone as the others are); throws as textof does, leaving
// the item as it was.
export function retext(item, t) {
	// The line cleared clears the picture, as an edit of its own, so that
	// undo brings the text back.
	if (t.text.length === 0) {
		item.pencil.replace(0, [], 'cleared', { ...t });
		return settext(item, t, { base: item.base, notes: [] });
	}
	const r = textof(t, item.name);
	item.opts.pad = t.pad;
	item.pencil.replace(r.width, r.bits, 'text', { ...t });
	return settext(item, t, r);
}

// The text t drawn, or why not: an Error when there is no text, a
// RangeError when it is too wide, whose wide is the text as a picture too
// wide, as fromfile's is, named name.
function textof(t, name) {
	if (t.text.length === 0)
		throw new Error('no text: type a line to draw it.');
	try {
		return drawtext({ ...t, most: cropwidth(t.pad) });
	} catch (e) {
		if (e.wide) {
			const { width, bits, fit } = e.wide;
			// The limit in the words said of every picture too wide.
			e.message = `${toowide(width, t.pad)}: the first ${fit} characters fit. What can be taken of it is offered under Pictures.`;
			const pic = later(width, 10, bits);
			const opts = { ...defaults, fit: 'top', pad: t.pad };
			e.wide = { name, pic, opts, width };
		}
		throw e;
	}
}

// Keeps t and what drawing it gave on item, and writes its BMP.
function settext(item, t, r) {
	item.text = { ...t };
	item.base = r.base;
	item.notes = r.notes;
	return inked(item);
}
