// The pencil's controls: pixels set by pointer and keys, columns, undo, cursor.
import { drawnwidth, edit, history, pixelat, undo } from '../model/drawn.mjs';
import { $, put, style } from './ui-dom.mjs';
import { tell } from './ui-messages.mjs';
import { show, shown } from './ui-show.mjs';

const at = { x: 0, y: 0 }; // the cursor, the top row 0
let stroke = null; // while a drag lasts: the value it puts, and where it was

// Does what(pencil) to the item shown (see edit), and shows what came of it;
// returns whether anything changed.
function pencil(what) {
	try {
		const changed = edit(shown(), what);
		if (changed)
			show(shown());
		return changed;
	} catch (err) {
		tell($('scroll'), `${shown().name}: ${err.message}`);
		return false;
	}
}

// The pixel of the preview under the pointer event e, kept within it: [x, y].
function under(e) {
	const c = $('preview'), r = c.getBoundingClientRect();
	const x = Math.floor(((e.clientX - r.left) / r.width) * c.width);
	const y = Math.floor(((e.clientY - r.top) / r.height) * 10);
	return [Math.max(0, Math.min(shown().grid.width - 1, x)), Math.max(0, Math.min(9, y))];
}

// The pixels on the straight line from x0, y0 to x1, y1, after the first.
function between(x0, y0, x1, y1) {
	const n = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0));
	const out = [];
	for (let k = 1; k <= n; k++)
		out.push([Math.round(x0 + ((x1 - x0) * k) / n), Math.round(y0 + ((y1 - y0) * k) / n)]);
	return out;
}

// Undoes (back) or redoes the last edit of the item shown.
function again(back) {
	if (!shown())
		return;
	try {
		if (undo(shown(), back))
			show(shown());
	} catch (err) {
		tell($(back ? 'undo' : 'redo'), `${shown().name}: ${err.message}`);
	}
}

// Inserts a column before the cursor, or deletes the one under it.
function column(insert) {
	if (insert)
		pencil((p) => (p.insert(at.x), true));
	else if (!pencil((p) => p.remove(at.x)))
		tell($('delete'), `${shown().name}: column ${at.x + 1} is blank padding, up to a multiple of the width it is padded to; it goes when the picture is narrower.`);
	// Deleting from the right goes on from the last column left.
	at.x = Math.min(at.x, Math.max(0, drawnwidth(shown()) - 1));
	cursor(shown());
}

// The cursor on the preview of item, kept within it, what is under it said,
// and the pencil's buttons as far as they go; sized from the preview's own
// style, so that nothing is laid out before its time.
export function cursor(item) {
	const w = item.grid.width;
	at.x = Math.max(0, Math.min(w - 1, at.x));
	const c = $('preview'), k = parseFloat(c.style.width) / Math.max(1, c.width) || 0;
	Object.assign($('cursor').style, { left: `${at.x * k}px`, top: `${at.y * k}px`, width: `${k}px`, height: `${k}px` });
	const ink = w > 0 && pixelat(item, at.x, at.y) ? 'ink' : 'blank';
	// The row named by the label the listing gives it, as beside the preview:
	// the top row is the label ending in 0.
	put('at', `Column ${at.x + 1} of ${w}, row ${style(item).prefix}${at.y}: ${ink}.`);
	buttons(item);
	$('delete').disabled = w < 1;
}

// Undo and Redo offered as far as the history of item goes.
function buttons(item) {
	const h = history(item);
	$('undo').disabled = !h.undo;
	$('redo').disabled = !h.redo;
}

// Scrolls the preview so that the cursor is in sight.
function insight() {
	const c = $('preview'), s = $('scroll'), k = c.clientWidth / Math.max(1, c.width);
	if (at.x * k < s.scrollLeft || (at.x + 1) * k > s.scrollLeft + s.clientWidth)
		s.scrollLeft = Math.max(0, (at.x + 0.5) * k - s.clientWidth / 2);
}

// Whether the element e takes text typed, and so undoes its own.
function typing(e) {
	if (e instanceof HTMLTextAreaElement || e?.isContentEditable)
		return true;
	return e instanceof HTMLInputElement && !['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'range', 'color'].includes(e.type);
}

// Wires the pencil's controls, once.
export function wirepencil() {
	$('preview').addEventListener('pointerdown', (e) => {
		if (!shown() || e.button !== 0 || shown().grid.width < 1)
			return;
		e.preventDefault();
		$('scroll').focus({ preventScroll: true });
		const [x, y] = under(e);
		stroke = { v: 1 - pixelat(shown(), x, y), x, y };
		$('preview').setPointerCapture(e.pointerId);
		Object.assign(at, { x, y });
		pencil((p) => (p.begin(), p.put(x, y, stroke.v)));
		cursor(shown());
	});
	$('preview').addEventListener('pointermove', (e) => {
		if (!stroke)
			return;
		const [x, y] = under(e);
		if (x === stroke.x && y === stroke.y)
			return;
		// Every pixel on the way, however fast the pointer went.
		const line = between(stroke.x, stroke.y, x, y);
		Object.assign(stroke, { x, y });
		Object.assign(at, { x, y });
		pencil((p) => line.map(([a, b]) => p.put(a, b, stroke.v)).includes(true));
		cursor(shown());
	});
	for (const type of ['pointerup', 'pointercancel'])
		$('preview').addEventListener(type, () => {
			if (stroke)
				pencil((p) => (p.end(), false));
			stroke = null;
			// The stroke is an edit only now that it has ended.
			if (shown())
				buttons(shown());
		});

	$('undo').addEventListener('click', () => again(true));
	$('redo').addEventListener('click', () => again(false));
	$('insert').addEventListener('click', () => column(true));
	$('delete').addEventListener('click', () => column(false));

	// Undo and redo from anywhere but a field that has its own, as in any
	// editor: Ctrl (or Cmd) and Z, Shift too or Y to redo.
	document.addEventListener('keydown', (e) => {
		const key = e.key.toLowerCase();
		if (!(e.ctrlKey || e.metaKey) || e.altKey || (key !== 'z' && key !== 'y') || typing(e.target))
			return;
		e.preventDefault();
		again(key === 'z' && !e.shiftKey);
	});

	$('scroll').addEventListener('keydown', (e) => {
		if (!shown())
			return;
		const w = shown().grid.width, key = e.key, ctrl = e.ctrlKey || e.metaKey;
		const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
		if (moves[key] && !ctrl) {
			at.x = Math.max(0, Math.min(w - 1, at.x + moves[key][0]));
			at.y = Math.max(0, Math.min(9, at.y + moves[key][1]));
			cursor(shown());
		} else if (key === 'Home' || key === 'End') {
			at.x = key === 'Home' ? 0 : Math.max(0, w - 1);
			cursor(shown());
		} else if (key === ' ' && w > 0)
			pencil((p) => p.put(at.x, at.y, 1 - pixelat(shown(), at.x, at.y)));
		else if (key === 'Insert')
			column(true);
		else if (key === 'Delete' && w > 0)
			column(false);
		else
			return;
		e.preventDefault();
		insight();
	});
}
