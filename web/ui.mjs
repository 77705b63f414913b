// The page's controls, the view: what is loaded, which picture is shown, and
// the listing in the syntax chosen; a text drawn, and the pencil on the
// preview. It asks the model, items.mjs, for all it shows, draws with
// preview.mjs and words listings with syntax.mjs.
import { addfont, blank, bytesof, combined, cropped, crops, drawnwidth, drop, edit, fromfile, fromlisting, fromtext, history, inkwords, insert, items, listingtext, move, pixelat, redo, remadebmp, rename, replace, retext, split, splitwidth, undo, warm, words } from './items.mjs';
import { draw, thumbnail } from './preview.mjs';
import { restyle } from './syntax.mjs';
import { $, button, options, put, setoptions, style } from './ui-dom.mjs';
import { tell, told } from './ui-messages.mjs';
import { wiredownloads } from './ui-downloads.mjs';
import { list } from './ui-list.mjs';
import { add, load, offer, readback } from './ui-load.mjs';
import { listing, pictures, present, preview, remaking, report, show, showwith, shown } from './ui-show.mjs';

// The controls, each wired once.

// Each part of the page about the picture shown, set up for it in turn: a
// new control or view of an item goes in this list.
showwith(list, [pictures, report, remaking, preview, listing, lettering, cursor]);

$('files').addEventListener('change', async (e) => {
	await load([...e.target.files]);
	e.target.value = '';
});

// Any change of a remake option remakes the picture shown, or says why not.
for (const id of ['threshold', 'invert', 'alpha', 'dither', 'method', 'fit', 'pad', 'turn', 'flip'])
	$(id).addEventListener(id === 'threshold' ? 'input' : 'change', () => {
		$('threshold-value').value = $('threshold').value;
		if (!shown()?.pic)
			return;
		try {
			redo(shown(), options());
			tell();
		} catch (e) {
			tell($(id), `${shown().name}: ${e.message}`);
			setoptions(shown().opts);
			return;
		}
		show(shown());
	});

warm();

for (const id of ['syntax', 'order', 'labelling', 'comment'])
	$(id).addEventListener('change', () => listing());

$('remake').addEventListener('click', async () => {
	const item = shown();
	const inplace = $('remake-as').value === 'replace';
	let n;
	try {
		n = await remadebmp(item);
	} catch (e) {
		tell($('remake'), `${item.name}: ${e.message}`);
		return;
	}
	tell();
	if (inplace) {
		replace(item, n);
		present(n, `Remade in the place of the BMP opened, under its labels ${n.prefix}. `);
	} else {
		add([n], items.indexOf(item) + 1, `Remade beside the BMP opened, under labels of its own, ${n.prefix}. `);
	}
});

wiredownloads();

$('draw').addEventListener('click', () => readback($('pasted').value, $('draw')));

// Pictures and listings pasted anywhere but in a text box, and dropped.
document.addEventListener('paste', (e) => {
	if (e.target instanceof HTMLTextAreaElement || e.target instanceof HTMLInputElement)
		return;
	const files = [...e.clipboardData.files];
	e.preventDefault();
	if (files.length > 0)
		load(files);
	else if (e.clipboardData.getData('text'))
		readback(e.clipboardData.getData('text'), $('files'));
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
	e.preventDefault();
	load([...e.dataTransfer.files]);
});

// A text: what the controls give, drawn into the text item shown, or into
// a new one.

// Says each line of why under the text's controls.
function note(...why) {
	$('text-messages').replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
}

// The text and its font as the controls give them, as drawtext takes them.
function lettered() {
	const n = (id, d) => ($(id).value === '' || !Number.isFinite(Number($(id).value)) ? d : Number($(id).value));
	return {
		text: $('text').value,
		font: $('font').value === 'system' ? `system:${$('fontname').value.trim()}` : $('font').value,
		size: n('fontsize', 10),
		threshold: n('textthreshold', 128),
		spacing: n('spacing', 0),
		base: n('baseline', null),
		advance: $('advance').value,
		pad: Number($('textpad').value),
	};
}

// Draws the text into the text item shown, or, when another is shown and
// the line itself was typed, into a new one.
function typed(e) {
	if (shown()?.kind !== 'text' && e?.target !== $('text'))
		return;
	try {
		if (shown()?.kind === 'text') {
			retext(shown(), lettered());
			show(shown());
		} else {
			add([fromtext(lettered())]);
		}
		note(...shown().notes);
	} catch (err) {
		note(err.message);
		if (err.wide)
			offer([err.wide]);
	}
}

// Shows the rows for the size and name of an outline font when one is chosen.
function fontrows() {
	const o = $('font').selectedOptions[0];
	$('fontname-row').hidden = o.value !== 'system';
	$('outline-row').hidden = !(o.value === 'system' || o.dataset.outline);
}

// The text's controls set to those of the text item shown; each left alone
// where it says so already, so that typing goes on where it was.
function lettering(item) {
	if (item.kind !== 'text')
		return;
	const t = item.text;
	const set = (id, v) => {
		if ($(id).value !== String(v))
			$(id).value = String(v);
	};
	set('text', t.text);
	set('font', t.font.startsWith('system:') ? 'system' : t.font);
	if (t.font.startsWith('system:'))
		set('fontname', t.font.slice(7));
	set('fontsize', t.size);
	set('textthreshold', t.threshold);
	set('spacing', t.spacing);
	set('baseline', t.base ?? '');
	set('advance', t.advance);
	set('textpad', t.pad);
	$('baseline').placeholder = `${item.base}, the font's`;
	fontrows();
}

for (const id of ['text', 'spacing', 'baseline', 'fontsize', 'textthreshold', 'fontname'])
	$(id).addEventListener('input', typed);
for (const id of ['advance', 'textpad'])
	$(id).addEventListener('change', typed);
$('font').addEventListener('change', () => {
	fontrows();
	$('baseline').value = '';
	typed();
});

let fonts = 0;
$('fontfile').addEventListener('change', async (e) => {
	const f = e.target.files[0];
	if (f) {
		try {
			const font = await addfont(f.name, new Uint8Array(await f.arrayBuffer()));
			const o = new Option(`${f.name}, opened`, font.key);
			if (font.family)
				o.dataset.outline = '1';
			$('font').append(o);
			$('font').value = font.key;
			fontrows();
			$('baseline').value = '';
			note(`${f.name}: opened; the text is drawn in it.`);
			if ($('text').value)
				typed({ target: $('text') });
		} catch (err) {
			note(`${f.name}: ${err.message}`);
		}
	}
	e.target.value = '';
	// How many font files have been taken, for whoever waits on one.
	document.documentElement.dataset.fonts = String(++fonts);
});

$('blank').addEventListener('click', () => {
	try {
		add([blank(Number($('blank-width').value))]);
		note();
	} catch (err) {
		note(err.message);
	}
});

// The pencil: the pixels of the preview set and cleared by pointer and keys,
// columns inserted and deleted, every edit undone and redone.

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
	});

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

$('undo').addEventListener('click', () => again(true));
$('redo').addEventListener('click', () => again(false));
$('insert').addEventListener('click', () => column(true));
$('delete').addEventListener('click', () => column(false));

$('scroll').addEventListener('keydown', (e) => {
	if (!shown())
		return;
	const w = shown().grid.width, key = e.key, ctrl = e.ctrlKey || e.metaKey;
	const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
	if (ctrl && key.toLowerCase() === 'z')
		again(!e.shiftKey);
	else if (ctrl && key.toLowerCase() === 'y')
		again(false);
	else if (moves[key] && !ctrl) {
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

// The cursor on the preview of item, kept within it, what is under it said,
// and the pencil's buttons as far as they go; sized from the preview's own
// style, so that nothing is laid out before its time.
function cursor(item) {
	const w = item.grid.width;
	at.x = Math.max(0, Math.min(w - 1, at.x));
	const c = $('preview'), k = parseFloat(c.style.width) / Math.max(1, c.width) || 0;
	Object.assign($('cursor').style, { left: `${at.x * k}px`, top: `${at.y * k}px`, width: `${k}px`, height: `${k}px` });
	const ink = w > 0 && pixelat(item, at.x, at.y) ? 'ink' : 'blank';
	put('at', `Column ${at.x + 1} of ${w}, row ${style(item).prefix}${9 - at.y}: ${ink}.`);
	const h = history(item);
	$('undo').disabled = !h.undo;
	$('redo').disabled = !h.redo;
	$('delete').disabled = w < 1;
}

// Scrolls the preview so that the cursor is in sight.
function insight() {
	const c = $('preview'), s = $('scroll'), k = c.clientWidth / Math.max(1, c.width);
	if (at.x * k < s.scrollLeft || (at.x + 1) * k > s.scrollLeft + s.clientWidth)
		s.scrollLeft = Math.max(0, (at.x + 0.5) * k - s.clientWidth / 2);
}
