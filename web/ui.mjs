// The page's controls, the view: what is loaded, which picture is shown, and
// the listing in the syntax chosen; a text drawn, and the pencil on the
// preview. It asks the model, items.mjs, for all it shows, draws with
// preview.mjs and words listings with syntax.mjs.
import { addfont, blank, bytesof, combined, cropped, crops, drawnwidth, drop, edit, fromfile, fromlisting, fromtext, history, inkwords, insert, items, listingtext, move, pixelat, redo, remadebmp, rename, replace, retext, split, splitwidth, undo, warm, words } from './items.mjs';
import { draw, thumbnail } from './preview.mjs';
import { restyle } from './syntax.mjs';
import { $, button, options, put, setoptions, style } from './ui-dom.mjs';
import { keeping, reveal, tell, told } from './ui-messages.mjs';

let shown = null;
const ascii = new TextDecoder('latin1');
let loads = 0;
const shownlines = 200; // more would take longer to lay out than to make

// Downloads.

// Shows in img the picture in bytes, of the type: a small one at once from
// a data: URL; a larger one, once the listing and the preview are on the
// screen, from a blob: URL, as the browser takes as long to register it as
// all the rest; the URL given up once the picture is loaded, or has failed
// to, as one taken away while it loads leaves the picture cut short.
function source(img, bytes, type) {
	if (bytes.length <= 4096) {
		let s = '';
		for (let k = 0; k < bytes.length; k += 8192)
			s += String.fromCharCode(...bytes.subarray(k, k + 8192));
		img.src = `data:${type};base64,${btoa(s)}`;
		return;
	}
	img.removeAttribute('src');
	const item = shown;
	requestAnimationFrame(() => setTimeout(() => {
		if (shown !== item)
			return;
		const u = URL.createObjectURL(new Blob([bytes], { type }));
		const done = () => {
			URL.revokeObjectURL(u);
			img.removeEventListener('load', done);
			img.removeEventListener('error', done);
		};
		img.addEventListener('load', done);
		img.addEventListener('error', done);
		img.src = u;
	}));
}

// The type of the picture in bytes, by its first bytes.
function mime(bytes) {
	const at = (s, k = 0) => [...s].every((c, i) => bytes[k + i] === c.charCodeAt(0));
	if (at('\x89PNG'))
		return 'image/png';
	if (at('GIF8'))
		return 'image/gif';
	if (at('RIFF') && at('WEBP', 8))
		return 'image/webp';
	if (bytes[0] === 0xff && bytes[1] === 0xd8)
		return 'image/jpeg';
	return 'image/bmp';
}

// Offers bytes as a download named name, through one link kept in the page:
// a link taken out of it at once may be gone before the browser follows it.
let saver = null;
function save(name, bytes, type) {
	if (!saver) {
		saver = document.createElement('a');
		saver.hidden = true;
		document.body.append(saver);
	}
	const u = URL.createObjectURL(new Blob([bytes], { type }));
	saver.href = u;
	saver.download = name;
	saver.click();
	setTimeout(() => URL.revokeObjectURL(u), 60000);
}

// The bytes of the ASCII text s.
function latin(s) {
	return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

// The list of pictures.

// The list, in its order, the one shown marked; the message box, when it is
// in an entry, kept in that entry.
function list() {
	keeping($('list'), () => $('list').replaceChildren(...items.map(entry)));
	$('combined').hidden = items.length === 0;
}

// The list's entry for item, at k: what a user does to one picture.
function entry(item, k) {
	const li = document.createElement('li');
	li.dataset.id = item.id;
	const pick = button(item.name, () => show(item));
	pick.className = 'pick';
	pick.setAttribute('aria-current', String(item === shown));
	pick.setAttribute('aria-label', `Show ${item.name}`);
	const up = button('Up', () => shift(k, -1), `Move ${item.name} up`, k === 0);
	const down = button('Down', () => shift(k, 1), `Move ${item.name} down`, k === items.length - 1);
	const gone = button('Remove', () => remove(k), `Remove ${item.name}`);
	li.append(thumb(item), pick, ...prefixbox(item), up, down, gone);
	return li;
}

// A small picture of the first columns of item's listing, made once for
// its pixels.
// Its size is set at once, so that nothing moves, and its pixels drawn once
// the listing and the preview are on the screen.
const thumbs = new WeakMap();
function thumb(item) {
	let span = thumbs.get(item.grid);
	if (!span) {
		const grid = item.grid;
		span = Object.assign(document.createElement('span'), { className: 'thumb' });
		span.setAttribute('aria-hidden', 'true');
		Object.assign(span.style, { width: `${2 * Math.max(1, Math.min(grid.width, 48))}px`, height: '20px' });
		requestAnimationFrame(() => setTimeout(() => span.append(thumbnail(grid, 48, 2))));
		thumbs.set(grid, span);
	}
	return span;
}

// The box for item's label prefix, with its label: [label, input].
function prefixbox(item) {
	const label = document.createElement('label');
	const input = document.createElement('input');
	input.value = item.prefix;
	input.id = `prefix-${item.id}`;
	label.htmlFor = input.id;
	label.textContent = `Labels of ${item.name}`;
	input.addEventListener('change', () => {
		try {
			rename(item, input.value);
		} catch (e) {
			input.setAttribute('aria-invalid', 'true');
			tell(input, e.message);
			return;
		}
		input.setAttribute('aria-invalid', 'false');
		told(input, `${item.name} is under the labels ${item.prefix}9 to ${item.prefix}0 in the combined file.`);
		if (item === shown)
			listing();
	});
	return [label, input];
}

// Moves the picture at k by d places, keeping the focus on its button.
function shift(k, d) {
	move(k, d);
	list();
	const li = $('list').children[k + d];
	const b = li.querySelectorAll('button')[d < 0 ? 1 : 2];
	(b.disabled ? li.querySelector('.pick') : b).focus();
}

// Drops the picture at k.
function remove(k) {
	const item = drop(k);
	if (item === shown)
		show(items[Math.min(k, items.length - 1)] ?? null);
	else
		list();
	const li = $('list').children[Math.min(k, items.length - 1)];
	(li ? li.querySelector('.pick') : $('files')).focus();
}

// The picture shown.

// Shows item: each part of the page about the picture shown, set up for it
// in turn. A new control or view of an item goes in this list.
const parts = [pictures, report, remaking, preview, listing, lettering, cursor];
function show(item) {
	shown = item;
	list();
	$('picture').hidden = $('output').hidden = !item;
	if (!item)
		return;
	put('name', item.name);
	for (const part of parts)
		part(item);
	// From the start of its conversion to a page laid out, ready to paint.
	if (item.t0) {
		const t = performance.now();
		void document.body.offsetHeight;
		const u = performance.now();
		performance.measure('dbpix-layout', { start: t, end: u });
		performance.measure('dbpix-ready', { start: item.t0, end: u });
		item.t0 = 0;
	}
}

// Shows item, saying first in words what was done, how and brings that
// into view.
let how = ''; // what was done to make the item shown, in words, before what it is
function present(item, done = '') {
	how = done;
	show(item);
	how = '';
	reveal($('said'));
}

// The picture opened and the BMP the tool reads, side by side.
function pictures(item) {
	const own = item.kind !== 'bmp';
	$('original-fig').hidden = item.kind !== 'image' || !item.bytes;
	if (item.bytes && item.kind === 'image')
		source($('original'), item.bytes, mime(item.bytes));
	$('original').alt = `${item.name} as opened`;
	// Both pictures as large as the preview's pixels, where they fit, sized
	// before they load so that nothing moves under the pointer.
	fit($('made'), item.size);
	fit($('original'), item.pic ?? null);
	source($('made'), item.bmp, 'image/bmp');
	$('made').alt = own ? `The BMP made of ${item.name}` : `${item.name}, the BMP as opened`;
	put('made-caption', own ? 'The BMP made of it, read by dbpix' : 'The BMP, as dbpix reads it');
}

// In words what was made of item; what the tool printed, its status, and
// what it cannot tell of a BMP.
function report(item) {
	put('said', `${how}${words(item)}`);
	put('report', item.result.stdout);
	const status = item.result.status;
	put('status', `Exit status ${status}${status ? ` (${status - 256} to a Windows shell)` : ''}.`);
	const ps = item.problems;
	$('problems').hidden = ps.length === 0;
	$('problem-list').replaceChildren(...ps.map((p) => Object.assign(document.createElement('li'), { textContent: p.text })));
}

// The options a picture was remade with, what was found of its ink, and the
// downloads of the item.
function remaking(item) {
	$('options').hidden = !item.pic;
	$('bmp-row').hidden = item.kind === 'bmp';
	put('getbmp', `Download ${item.name}.bmp`);
	put('gettxt', `Download ${item.name}.txt`);
	put('getbin', `Download ${item.name}.bin, the bytes alone`);
	if (item.pic)
		setoptions(item.opts);
	const ink = inkwords(item);
	$('ink').hidden = !ink;
	put('ink', ink ?? '');
}

// Sizes img for a picture { width, height }, or leaves it to the browser
// when size is null.
function fit(img, size) {
	if (!size) {
		img.removeAttribute('width');
		img.removeAttribute('height');
		return;
	}
	// Whole screen pixels a pixel for a small picture, up to 200 high and, where
	// it can be, 480 wide, but never under 40 high (a wide one scrolls); a
	// large one made 200 high.
	const k = size.height <= 200
		? Math.max(Math.ceil(40 / size.height), Math.min(Math.floor(200 / size.height), Math.floor(480 / size.width)))
		: 200 / size.height;
	img.width = Math.max(1, Math.round(size.width * k));
	img.height = Math.round(size.height * k);
}

// Draws the ten rows of the listing of item beside the picture, timing it.
function preview(item) {
	const t = performance.now();
	const grid = item.grid;
	const size = grid.width <= 64 ? 20 : 16;
	draw($('preview'), grid, size);
	$('preview').setAttribute('aria-label', `The ten rows of the listing of ${item.name}, ${grid.width} pixels wide, TEXT9 at the bottom`);
	labels(style(item).prefix, size);
	performance.measure('dbpix-draw', { start: t, end: performance.now() });
}

// The row labels beside the preview, prefix0 at the top, each size high:
// the ten made once, and each changed only where it differs.
function labels(prefix, size = null) {
	const box = $('labels');
	while (box.children.length < 10)
		box.append(document.createElement('span'));
	[...box.children].forEach((s, n) => {
		if (s.textContent !== `${prefix}${n}`)
			s.textContent = `${prefix}${n}`;
		if (size !== null && s.style.height !== `${size}px`) {
			s.style.height = `${size}px`;
			s.style.fontSize = `${Math.min(12, size * 0.75)}px`;
		}
	});
}

// Shows the listing of item (the one shown) in the syntax chosen: its first
// lines, as many as can be laid out at once.
function listing(item = shown) {
	if (!item)
		return;
	const bytes = item.result.listing;
	let end = 0, lines = 1;
	for (let k = 0; k < bytes.length; k++)
		if (bytes[k] === 0x0a && lines++ === shownlines)
			end = k - 1;
	const head = lines > shownlines ? bytes.subarray(0, end) : bytes;
	put('listing', restyle(ascii.decode(head), style(item)).replaceAll('\r\n', '\n'));
	put('more', lines > shownlines
		? `The first ${shownlines} of its ${lines} lines; the download and the copy hold them all.`
		: '');
	labels(style(item).prefix);
}

// Loading.

// Adds the new items after at (at the end when null) and shows the first,
// saying how with how.
function add(made, at = null, how = '') {
	if (made.length === 0)
		return;
	insert(made, at);
	present(made[0], how);
}

// Loads each of files, saying what is wrong with any of them next to near.
async function load(files, near = $('files')) {
	const why = [];
	const made = [];
	const wides = [];
	for (const f of files) {
		let bytes;
		try {
			bytes = new Uint8Array(await f.arrayBuffer());
		} catch {
			why.push(`${f.name}: Read error: the file could not be read.`);
			continue;
		}
		try {
			const got = await fromfile(f.name, bytes, options(), $('order').value, Number($('cwidth').value), f);
			why.push(...got.filter((item) => item.note).map((item) => `${f.name}: ${item.note}`));
			made.push(...got);
		} catch (e) {
			why.push(`${f.name}: ${e.message}`);
			if (e.wide)
				wides.push(e.wide);
		}
	}
	offer(wides);
	add(made);
	tell(near, ...why);
	// How many loads have ended, for whoever waits on one.
	document.documentElement.dataset.loads = String(++loads);
}

// Offers, for each picture too wide for the tool, what would fit: its
// first columns cropped, or pictures of a width the user gives.
function offer(wides) {
	$('wide').replaceChildren(...wides.map((w, k) => {
		const div = document.createElement('div');
		div.setAttribute('role', 'group');
		div.setAttribute('aria-label', `What to take of ${w.name}`);
		const say = Object.assign(document.createElement('p'), {
			textContent: `${w.name} makes ${w.width} columns, more than dbpix reads. Take instead:`,
		});
		const done = (what) => (e) => {
			let made;
			try {
				made = what();
			} catch (err) {
				tell(e.currentTarget, `${w.name}: ${err.message}`);
				return;
			}
			tell();
			div.remove();
			$('wide').hidden = $('wide').children.length === 0;
			add(made);
		};
		const crop = ({ pad, width }) => button(`Its first ${width} columns, padded to ${pad}`, done(() => [cropped(w, pad)]));
		const each = Object.assign(document.createElement('input'), {
			type: 'number', min: '1', step: '1', value: String(splitwidth(w)), id: `split-${k}`,
		});
		const label = Object.assign(document.createElement('label'), { htmlFor: each.id, textContent: 'Or split it into pictures of this many columns:' });
		const ways = document.createElement('p'), cut = document.createElement('p');
		ways.append(...crops().flatMap((c) => [crop(c), ' ']));
		cut.append(label, ' ', each, ' ', button('Split', done(() => split(w, Number(each.value))), `Split ${w.name}`));
		div.append(say, ways, cut);
		return div;
	}));
	$('wide').hidden = wides.length === 0;
}

// The listing s pasted, from the control near, drawn as the pictures it holds.
function readback(s, near) {
	try {
		add(fromlisting('pasted', s, $('order').value, Number($('cwidth').value)));
		tell(near);
	} catch (e) {
		tell(near, `pasted: ${e.message}`);
	}
}

// The controls, each wired once.

$('files').addEventListener('change', async (e) => {
	await load([...e.target.files]);
	e.target.value = '';
});

// Any change of a remake option remakes the picture shown, or says why not.
for (const id of ['threshold', 'invert', 'alpha', 'dither', 'method', 'fit', 'pad', 'turn', 'flip'])
	$(id).addEventListener(id === 'threshold' ? 'input' : 'change', () => {
		$('threshold-value').value = $('threshold').value;
		if (!shown?.pic)
			return;
		try {
			redo(shown, options());
			tell();
		} catch (e) {
			tell($(id), `${shown.name}: ${e.message}`);
			setoptions(shown.opts);
			return;
		}
		show(shown);
	});

warm();

for (const id of ['syntax', 'order', 'labelling', 'comment'])
	$(id).addEventListener('change', () => listing());

$('remake').addEventListener('click', async () => {
	const item = shown;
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

$('getbmp').addEventListener('click', () => {
	save(`${shown.name}.bmp`, shown.bmp, 'image/bmp');
	told($('getbmp'), `${shown.name}.bmp is offered as a download.`);
});
$('gettxt').addEventListener('click', () => {
	save(`${shown.name}.txt`, latin(listingtext(shown, style(shown))), 'text/plain');
	told($('gettxt'), `${shown.name}.txt is offered as a download.`);
});
$('getbin').addEventListener('click', () => {
	save(`${shown.name}.bin`, bytesof(shown, $('order').value), 'application/octet-stream');
	told($('getbin'), `${shown.name}.bin is offered as a download.`);
});
$('getall').addEventListener('click', () => {
	save('listings.txt', latin(combined({ syntax: $('syntax').value, order: $('order').value, comment: $('comment').checked })), 'text/plain');
	told($('getall'), `listings.txt, ${items.length} ${items.length === 1 ? 'picture' : 'pictures'}, is offered as a download.`);
});

$('copy').addEventListener('click', async () => {
	const s = listingtext(shown, style(shown));
	try {
		await navigator.clipboard.writeText(s);
	} catch {
		// Where the clipboard API is refused, copy a selection as a user would.
		const t = Object.assign(document.createElement('textarea'), { value: s });
		document.body.append(t);
		t.select();
		document.execCommand('copy');
		t.remove();
	}
	$('copied').textContent = 'Copied.';
	setTimeout(() => ($('copied').textContent = ''), 4000);
});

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
	if (shown?.kind !== 'text' && e?.target !== $('text'))
		return;
	try {
		if (shown?.kind === 'text') {
			retext(shown, lettered());
			show(shown);
		} else {
			add([fromtext(lettered())]);
		}
		note(...shown.notes);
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
		const changed = edit(shown, what);
		if (changed)
			show(shown);
		return changed;
	} catch (err) {
		tell($('scroll'), `${shown.name}: ${err.message}`);
		return false;
	}
}

// The pixel of the preview under the pointer event e, kept within it: [x, y].
function under(e) {
	const c = $('preview'), r = c.getBoundingClientRect();
	const x = Math.floor(((e.clientX - r.left) / r.width) * c.width);
	const y = Math.floor(((e.clientY - r.top) / r.height) * 10);
	return [Math.max(0, Math.min(shown.grid.width - 1, x)), Math.max(0, Math.min(9, y))];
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
	if (!shown || e.button !== 0 || shown.grid.width < 1)
		return;
	e.preventDefault();
	$('scroll').focus({ preventScroll: true });
	const [x, y] = under(e);
	stroke = { v: 1 - pixelat(shown, x, y), x, y };
	$('preview').setPointerCapture(e.pointerId);
	Object.assign(at, { x, y });
	pencil((p) => (p.begin(), p.put(x, y, stroke.v)));
	cursor(shown);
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
	cursor(shown);
});
for (const type of ['pointerup', 'pointercancel'])
	$('preview').addEventListener(type, () => {
		if (stroke)
			pencil((p) => (p.end(), false));
		stroke = null;
	});

// Undoes (back) or redoes the last edit of the item shown.
function again(back) {
	if (!shown)
		return;
	try {
		if (undo(shown, back))
			show(shown);
	} catch (err) {
		tell($(back ? 'undo' : 'redo'), `${shown.name}: ${err.message}`);
	}
}

// Inserts a column before the cursor, or deletes the one under it.
function column(insert) {
	if (insert)
		pencil((p) => (p.insert(at.x), true));
	else if (!pencil((p) => p.remove(at.x)))
		tell($('delete'), `${shown.name}: column ${at.x + 1} is blank padding, up to a multiple of the width it is padded to; it goes when the picture is narrower.`);
	// Deleting from the right goes on from the last column left.
	at.x = Math.min(at.x, Math.max(0, drawnwidth(shown) - 1));
	cursor(shown);
}

$('undo').addEventListener('click', () => again(true));
$('redo').addEventListener('click', () => again(false));
$('insert').addEventListener('click', () => column(true));
$('delete').addEventListener('click', () => column(false));

$('scroll').addEventListener('keydown', (e) => {
	if (!shown)
		return;
	const w = shown.grid.width, key = e.key, ctrl = e.ctrlKey || e.metaKey;
	const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
	if (ctrl && key.toLowerCase() === 'z')
		again(!e.shiftKey);
	else if (ctrl && key.toLowerCase() === 'y')
		again(false);
	else if (moves[key] && !ctrl) {
		at.x = Math.max(0, Math.min(w - 1, at.x + moves[key][0]));
		at.y = Math.max(0, Math.min(9, at.y + moves[key][1]));
		cursor(shown);
	} else if (key === 'Home' || key === 'End') {
		at.x = key === 'Home' ? 0 : Math.max(0, w - 1);
		cursor(shown);
	} else if (key === ' ' && w > 0)
		pencil((p) => p.put(at.x, at.y, 1 - pixelat(shown, at.x, at.y)));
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
