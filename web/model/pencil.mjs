// The ten rows of a picture edited by hand: pixels set and cleared in
// strokes, columns inserted and deleted, the whole picture replaced, and
// every one of those undone and redone.

export const rows = 10;

// A picture of width columns, bits 1 for ink, top row first (copied), with
// no edits yet.
export class Pencil {
	constructor(width, bits = new Uint8Array(width * rows)) {
		this.width = width;
		this.bits = Uint8Array.from(bits);
		this.done = []; // the edits made, the last one last
		this.undone = []; // those undone, the last one undone last
		this.stroke = null;
		this.note = null; // what the picture was made from, kept by replace
	}

	// Whether the pixel at column x of row y (the top row 0) is ink.
	get(x, y) {
		return x >= 0 && x < this.width && y >= 0 && y < rows ? this.bits[y * this.width + x] : 0;
	}

	// Begins a stroke: the pixels put until end() are one edit.
	begin() {
		this.end();
		this.stroke = { kind: 'pixels', width: this.width, to: 0, at: [], was: [], now: [] };
	}

	// Sets the pixel at x, y to v (1 ink, 0 clear), within a stroke (one of
	// its own when none is begun); a column past the right edge widens the
	// picture to it. Returns whether anything changed.
	put(x, y, v) {
		if (x < 0 || y < 0 || y >= rows || this.get(x, y) === v)
			return false;
		const alone = !this.stroke;
		if (alone)
			this.begin();
		if (x >= this.width)
			this.resize(x + 1);
		const k = y * this.width + x;
		this.stroke.at.push(x, y);
		this.stroke.was.push(this.bits[k]);
		this.stroke.now.push(v);
		this.bits[k] = v;
		if (alone)
			this.end();
		return true;
	}

	// Ends the stroke begun, keeping it as an edit if it changed anything.
	end() {
		const s = this.stroke;
		this.stroke = null;
		if (s && s.at.length > 0) {
			s.to = this.width;
			this.push(s);
		}
	}

	// Inserts n blank columns before column x.
	insert(x, n = 1) {
		this.end();
		x = Math.max(0, Math.min(x, this.width));
		this.splice(x, 0, n);
		this.push({ kind: 'insert', x, n });
	}

	// Deletes the n columns from column x, as many as there are; returns
	// whether there were any.
	remove(x, n = 1) {
		this.end();
		n = Math.min(n, this.width - x);
		if (x < 0 || n <= 0)
			return false;
		this.push({ kind: 'remove', x, n, cols: this.splice(x, n, 0) });
		return true;
	}

	// Replaces the whole picture by width columns of bits, made from note
	// (kept as this.note, and put back with the picture by undo and redo);
	// replacements of the same kind in a row are one edit, so that a line
	// typed is undone at once, and a text replaces a picture with no edits
	// yet as no edit.
	replace(width, bits, kind = 'all', note = this.note) {
		this.end();
		const last = this.done[this.done.length - 1];
		const now = { width, bits: Uint8Array.from(bits), note };
		// A picture not edited yet is replaced with nothing to undo: a text
		// typed, before the pencil touches it.
		if (this.done.length === 0 && kind === 'text')
			this.undone.length = 0;
		else if (last && last.kind === 'replace' && last.what === kind && this.undone.length === 0)
			last.now = now;
		else
			this.push({ kind: 'replace', what: kind, was: { width: this.width, bits: this.bits, note: this.note }, now });
		this.width = width;
		this.bits = Uint8Array.from(bits);
		this.note = note;
	}

	// Undoes the last edit; returns whether there was one.
	undo() {
		this.end();
		const e = this.done.pop();
		if (!e)
			return false;
		this.apply(e, false);
		this.undone.push(e);
		return true;
	}

	// Redoes the last edit undone; returns whether there was one.
	redo() {
		this.end();
		const e = this.undone.pop();
		if (!e)
			return false;
		this.apply(e, true);
		this.done.push(e);
		return true;
	}

	// Undoes the last edit and forgets it, as if it had never been made.
	drop() {
		if (this.undo())
			this.undone.pop();
	}

	// Keeps the edit e, made just now; nothing undone can be redone after it.
	push(e) {
		this.done.push(e);
		this.undone.length = 0;
	}

	// Does e again (forward) or undoes it.
	apply(e, forward) {
		if (e.kind === 'pixels') {
			if (forward)
				this.resize(e.to);
			const n = e.now.length;
			for (let j = 0; j < n; j++) {
				const k = forward ? j : n - 1 - j; // undone last first
				this.bits[e.at[2 * k + 1] * this.width + e.at[2 * k]] = forward ? e.now[k] : e.was[k];
			}
			if (!forward)
				this.resize(e.width);
		} else if (e.kind === 'insert') {
			if (forward)
				this.splice(e.x, 0, e.n);
			else
				this.splice(e.x, e.n, 0);
		} else if (e.kind === 'remove') {
			if (forward)
				this.splice(e.x, e.n, 0);
			else
				this.splice(e.x, 0, e.n, e.cols);
		} else {
			const p = forward ? e.now : e.was;
			this.width = p.width;
			this.bits = Uint8Array.from(p.bits);
			this.note = p.note;
		}
	}

	// Makes the picture w columns wide, cutting or adding blank columns on
	// the right.
	resize(w) {
		if (w !== this.width)
			this.splice(Math.min(w, this.width), Math.max(0, this.width - w), Math.max(0, w - this.width));
	}

	// Takes out gone columns at x and puts in add columns there, cols (add
	// columns of ten rows, top first) or blank; returns the columns taken out.
	splice(x, gone, add, cols = null) {
		const w = this.width, nw = w - gone + add;
		const out = new Uint8Array(gone * rows);
		const bits = new Uint8Array(nw * rows);
		for (let y = 0; y < rows; y++) {
			const from = y * w, to = y * nw;
			bits.set(this.bits.subarray(from, from + x), to);
			out.set(this.bits.subarray(from + x, from + x + gone), y * gone);
			if (cols)
				bits.set(cols.subarray(y * add, (y + 1) * add), to + x);
			bits.set(this.bits.subarray(from + x + gone, from + w), to + x + add);
		}
		this.width = nw;
		this.bits = bits;
		return out;
	}
}
