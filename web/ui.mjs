// The page's controls: what is loaded, which picture is shown, and the
// listing in the syntax chosen.
import { cropped, fromfile, fromlisting, redo, remadebmp, split, splitwidth } from './items.mjs';
import { draw, thumbnail } from './preview.mjs';
import { cropwidth } from './wide.mjs';
import { goodprefix, restyle } from './syntax.mjs';

const $ = (id) => document.getElementById(id);
const items = [];
let shown = null;
const urls = [];
const ascii = new TextDecoder('latin1');
let loads = 0;
const shownlines = 200; // more would take longer to lay out than to make

// Says each line of why on the page, for the last thing the user did.
function tell(...why) {
	$('messages').replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
}

// A URL for the bytes, given up when the picture shown changes.
function url(bytes, type) {
	const u = URL.createObjectURL(new Blob([bytes], { type }));
	urls.push(u);
	return u;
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

// The output options chosen, for item.
function style(item) {
	return {
		syntax: $('syntax').value,
		order: $('order').value,
		prefix: $('labelling').value === 'TEXT' ? 'TEXT' : item.prefix,
	};
}

// The listing of item in the syntax chosen, as text.
function text(item, o = style(item)) {
	return restyle(ascii.decode(item.result.listing), o);
}

// The remake options the controls show.
function options() {
	return {
		threshold: Number($('threshold').value),
		invert: $('invert').checked,
		alpha: $('alpha').checked,
		dither: $('dither').checked,
		fit: $('fit').value,
		pad: Number($('pad').value),
	};
}

// Sets the remake controls to o.
function setoptions(o) {
	$('threshold').value = o.threshold;
	$('threshold-value').value = o.threshold;
	$('invert').checked = o.invert;
	$('alpha').checked = o.alpha;
	$('dither').checked = o.dither;
	$('fit').value = o.fit;
	$('pad').value = String(o.pad);
}

// The list of pictures, in their order, the one shown marked.
function list() {
	$('list').replaceChildren(...items.map(entry));
	$('combined').hidden = items.length === 0;
}

// The list's entry for item, at k: what a user does to one picture.
function entry(item, k) {
	const li = document.createElement('li');
	const pick = button(item.name, () => show(item));
	pick.className = 'pick';
	pick.setAttribute('aria-current', String(item === shown));
	pick.setAttribute('aria-label', `Show ${item.name}`);
	const up = button('Up', () => move(k, -1), `Move ${item.name} up`, k === 0);
	const down = button('Down', () => move(k, 1), `Move ${item.name} down`, k === items.length - 1);
	const gone = button('Remove', () => remove(k), `Remove ${item.name}`);
	li.append(thumb(item), pick, ...prefixbox(item), up, down, gone);
	return li;
}

// A small picture of the first columns of item's listing, made once for
// its pixels.
const thumbs = new WeakMap();
function thumb(item) {
	let span = thumbs.get(item.grid);
	if (!span) {
		span = Object.assign(document.createElement('span'), { className: 'thumb' });
		span.setAttribute('aria-hidden', 'true');
		span.append(thumbnail(item.grid, 48, 2));
		thumbs.set(item.grid, span);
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
		const good = goodprefix(input.value);
		input.setAttribute('aria-invalid', String(!good));
		if (!good) {
			tell(`${input.value}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`);
			return;
		}
		tell();
		item.prefix = input.value;
		if (item === shown)
			listing();
	});
	return [label, input];
}

// A button reading text that does what; named name for a screen reader.
function button(text, what, name, off = false) {
	const b = document.createElement('button');
	b.type = 'button';
	b.textContent = text;
	if (name)
		b.setAttribute('aria-label', name);
	b.disabled = off;
	b.addEventListener('click', what);
	return b;
}

// Moves the picture at k by d places, keeping the focus on its button.
function move(k, d) {
	const [item] = items.splice(k, 1);
	items.splice(k + d, 0, item);
	list();
	const li = $('list').children[k + d];
	const b = li.querySelectorAll('button')[d < 0 ? 1 : 2];
	(b.disabled ? li.querySelector('.pick') : b).focus();
}

// Drops the picture at k.
function remove(k) {
	const [item] = items.splice(k, 1);
	if (item === shown)
		show(items[Math.min(k, items.length - 1)] ?? null);
	else
		list();
	const li = $('list').children[Math.min(k, items.length - 1)];
	(li ? li.querySelector('.pick') : $('files')).focus();
}

// Shows item: each part of the page about the picture shown, set up for it
// in turn. A new control or view of an item goes in this list.
const parts = [pictures, report, remaking, preview, listing];
function show(item) {
	shown = item;
	list();
	for (const u of urls.splice(0))
		URL.revokeObjectURL(u);
	$('picture').hidden = $('output').hidden = !item;
	if (!item)
		return;
	$('name').textContent = item.name;
	for (const part of parts)
		part(item);
	// From the start of its conversion to a page laid out, ready to paint.
	if (item.t0) {
		void document.body.offsetHeight;
		performance.measure('dbpix-ready', { start: item.t0, end: performance.now() });
		item.t0 = 0;
	}
}

// The picture opened and the BMP the tool reads, side by side.
function pictures(item) {
	const own = item.kind !== 'bmp';
	$('original-fig').hidden = item.kind !== 'image' || !item.bytes;
	if (item.bytes && item.kind === 'image')
		$('original').src = url(item.bytes, '');
	$('original').alt = `${item.name} as opened`;
	// Both pictures as large as the preview's pixels, where they fit, sized
	// before they load so that nothing moves under the pointer.
	fit($('made'), item.size);
	fit($('original'), item.pic ?? null);
	$('made').src = url(item.bmp, 'image/bmp');
	$('made').alt = own ? `The BMP made of ${item.name}` : `${item.name}, the BMP as opened`;
	$('made-caption').textContent = own ? 'The BMP made of it, read by dbpix' : 'The BMP, as dbpix reads it';
}

// What the tool printed, its status, and what it cannot tell of a BMP.
function report(item) {
	$('report').textContent = item.result.stdout;
	const status = item.result.status;
	$('status').textContent = `Exit status ${status}${status ? ` (${status - 256} to a Windows shell)` : ''}.`;
	const ps = item.problems;
	$('problems').hidden = ps.length === 0;
	$('problem-list').replaceChildren(...ps.map((p) => Object.assign(document.createElement('li'), { textContent: p.text })));
}

// The options a picture was remade with, and the downloads of the item.
function remaking(item) {
	const own = item.kind !== 'bmp';
	$('options').hidden = !own;
	$('bmp-row').hidden = !own;
	$('getbmp').textContent = `Download ${item.name}.bmp`;
	$('gettxt').textContent = `Download ${item.name}.txt`;
	if (own)
		setoptions(item.opts);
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
	const prefix = style(item).prefix;
	$('labels').replaceChildren(...[0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => {
		const s = document.createElement('span');
		s.textContent = `${prefix}${n}`;
		s.style.height = `${size}px`;
		s.style.fontSize = `${Math.min(12, size * 0.75)}px`;
		return s;
	}));
	performance.measure('dbpix-draw', { start: t, end: performance.now() });
}

// Shows the listing of item (the one shown) in the syntax chosen: its first
// lines, as many as can be laid out at once.
function listing(item = shown) {
	if (!item)
		return;
	const bytes = item.result.listing;
	let end = 0, lines = 1;
	for (let k = bytes.indexOf(0x0a); k >= 0; k = bytes.indexOf(0x0a, k + 1), lines++)
		if (lines === shownlines)
			end = k - 1;
	const head = lines > shownlines ? bytes.subarray(0, end) : bytes;
	$('listing').textContent = restyle(ascii.decode(head), style(item)).replaceAll('\r\n', '\n');
	$('more').textContent = lines > shownlines
		? `The first ${shownlines} of its ${lines} lines; the download and the copy hold them all.`
		: '';
	const prefix = style(item).prefix;
	[...$('labels').children].forEach((s, n) => (s.textContent = `${prefix}${n}`));
}

// Adds the new items after at (at the end when null) and shows the first.
function add(made, at = null) {
	if (made.length === 0)
		return;
	items.splice(at ?? items.length, 0, ...made);
	show(made[0]);
}

// Loads each of files, saying what is wrong with any of them.
async function load(files) {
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
			made.push(...(await fromfile(f.name, bytes, options(), $('order').value)));
		} catch (e) {
			why.push(`${f.name}: ${e.message}`);
			if (e.wide)
				wides.push(e.wide);
		}
	}
	tell(...why);
	offer(wides);
	add(made);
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
		const done = (what) => () => {
			let made;
			try {
				made = what();
			} catch (e) {
				tell(`${w.name}: ${e.message}`);
				return;
			}
			tell();
			div.remove();
			$('wide').hidden = $('wide').children.length === 0;
			add(made);
		};
		const crop = (pad) => button(`Its first ${cropwidth(pad)} columns, padded to ${pad}`, done(() => [cropped(w, pad)]));
		const each = Object.assign(document.createElement('input'), {
			type: 'number', min: '1', step: '1', value: String(splitwidth(w)), id: `split-${k}`,
		});
		const label = Object.assign(document.createElement('label'), { htmlFor: each.id, textContent: 'Or split it into pictures of this many columns:' });
		const crops = document.createElement('p'), cut = document.createElement('p');
		crops.append(crop(8), ' ', crop(4));
		cut.append(label, ' ', each, ' ', button('Split', done(() => split(w, Number(each.value))), `Split ${w.name}`));
		div.append(say, crops, cut);
		return div;
	}));
	$('wide').hidden = wides.length === 0;
}

$('files').addEventListener('change', async (e) => {
	await load([...e.target.files]);
	e.target.value = '';
});

// Any change of a remake option remakes the picture shown, or says why not.
for (const id of ['threshold', 'invert', 'alpha', 'dither', 'fit', 'pad'])
	$(id).addEventListener(id === 'threshold' ? 'input' : 'change', () => {
		$('threshold-value').value = $('threshold').value;
		if (!shown || shown.kind === 'bmp')
			return;
		try {
			redo(shown, options());
			tell();
		} catch (e) {
			tell(`${shown.name}: ${e.message}`);
			setoptions(shown.opts);
			return;
		}
		show(shown);
	});

for (const id of ['syntax', 'order', 'labelling'])
	$(id).addEventListener('change', () => listing());

$('remake').addEventListener('click', async () => {
	const item = shown;
	try {
		const n = await remadebmp(item);
		tell();
		add([n], items.indexOf(item) + 1);
	} catch (e) {
		tell(`${item.name}: ${e.message}`);
	}
});

$('getbmp').addEventListener('click', () => save(`${shown.name}.bmp`, shown.bmp, 'image/bmp'));
$('gettxt').addEventListener('click', () => save(`${shown.name}.txt`, latin(text(shown)), 'text/plain'));
$('getall').addEventListener('click', () => {
	const all = items.map((item) => text(item, { ...style(item), prefix: item.prefix })).join('');
	save('listings.txt', latin(all), 'text/plain');
});

// The bytes of the ASCII text s.
function latin(s) {
	return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

$('copy').addEventListener('click', async () => {
	const s = text(shown);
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

// The listing pasted in the box, drawn as the pictures it holds.
function readback(name, s) {
	try {
		add(fromlisting(name, s, $('order').value));
		tell();
	} catch (e) {
		tell(`${name}: ${e.message}`);
	}
}

$('draw').addEventListener('click', () => readback('pasted', $('pasted').value));

// Pictures and listings pasted anywhere but in a text box, and dropped.
document.addEventListener('paste', (e) => {
	if (e.target instanceof HTMLTextAreaElement || e.target instanceof HTMLInputElement)
		return;
	const files = [...e.clipboardData.files];
	e.preventDefault();
	if (files.length > 0)
		load(files);
	else if (e.clipboardData.getData('text'))
		readback('pasted', e.clipboardData.getData('text'));
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
	e.preventDefault();
	load([...e.dataTransfer.files]);
});

