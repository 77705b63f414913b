// The item shown: the page set up for it, part by part, and those parts.
import { empty } from '../model/drawn.mjs';
import { fresh } from '../model/opened.mjs';
import { edited, inkwords, words } from './ui-words.mjs';
import { draw } from '../listing/preview.mjs';
import { restyle } from '../listing/syntax.mjs';
import { $, afterframe, attr, conceal, put, setoptions, style } from './ui-dom.mjs';
import { reveal } from './ui-messages.mjs';

const ascii = new TextDecoder('latin1');
const shownlines = 200; // more would take longer to lay out than to make
// The item shown, what makes the list anew, and the parts.
const now = { item: null, list: () => {}, parts: [] };

// The item shown, or null: the one the controls act on.
export function shown() {
	return now.item;
}

// Takes list, which makes the list of pictures anew, and parts, each a part
// of the page about the picture shown that show sets up for it, in turn.
export function showwith(list, parts) {
	now.list = list;
	now.parts = parts;
}

// Shows item: the list anew, and each part of the page about the picture
// shown set up for it in turn, those showwith was given.
export function show(item) {
	now.item = item;
	now.list();
	conceal($('picture'), !item);
	// A text cleared has no listing to show or give.
	conceal($('output'), !item || empty(item));
	if (!item)
		return;
	put('name', item.name);
	for (const part of now.parts)
		part(item);
	// From the start of its conversion to the page written; the layout is
	// left to the next frame, which does it once for all that changed.
	if (item.t0) {
		performance.measure('dbpix-ready', { start: item.t0, end: performance.now() });
		item.t0 = 0;
	}
}

// Shows item, saying first in words what was done, how and brings that
// into view.
export function present(item, done = '') {
	hows.set(item, done);
	show(item);
	reveal($('said'));
}

// What was done to make each item, as present was told: said for as long as
// it is shown, so that the words above the preview stay as they are while
// the picture is drawn on.
const hows = new WeakMap();

// The picture opened and the BMP the tool reads, side by side.
export function pictures(item) {
	const own = item.kind !== 'bmp';
	$('original-fig').hidden = item.kind !== 'image' || !item.bytes;
	if (item.bytes && item.kind === 'image')
		source($('original'), item.bytes, mime(item.bytes));
	attr($('original'), 'alt', `${item.name} as opened`);
	// Both pictures as large as the preview's pixels, where they fit, sized
	// before they load so that nothing moves under the pointer.
	fit($('made'), item.size);
	fit($('original'), item.pic ?? null);
	source($('made'), item.bmp, 'image/bmp');
	attr($('made'), 'alt', own ? `The BMP made of ${item.name}` : `${item.name}, the BMP as opened`);
	put('made-caption', own ? 'The BMP made of it, read by dbpix' : 'The BMP, as dbpix reads it');
}

// In words what was made of item; what the tool printed, its status, and
// what it cannot tell of a BMP.
export function report(item) {
	put('said', `${hows.get(item) ?? ''}${words(item)}${used(item)}`);
	// Below the pictures, where a line more moves nothing under the pencil.
	put('edited', edited(item));
	put('report', item.result.stdout);
	const status = item.result.status;
	put('status', `Exit status ${status}${status ? ` (${status - 256} to a Windows shell)` : ''}.`);
	const ps = item.problems;
	$('problems').hidden = ps.length === 0;
	$('problem-list').replaceChildren(...ps.map((p) => Object.assign(document.createElement('li'), { textContent: p.text })));
}

// The options a picture was remade with, in words, those its controls show:
// only those changed from where they start, as invert is said with the ink.
function used(item) {
	if (item.kind !== 'image' || !item.opts)
		return '';
	const o = item.opts, d = fresh();
	const said = (id) => $(id).querySelector(`option[value="${o[id]}"]`)?.textContent ?? String(o[id]);
	const out = [];
	if (o.dither)
		out.push(`dithered by ${said('method')}`);
	if (o.threshold !== d.threshold)
		out.push(`threshold ${o.threshold}`);
	if (o.turn !== d.turn)
		out.push(`turned ${said('turn')}`);
	if (o.flip !== d.flip)
		out.push(`flipped ${said('flip')}`);
	if (!o.alpha)
		out.push('transparent pixels taken by their colour');
	if (o.fit !== d.fit)
		out.push(said('fit'));
	if (o.pad !== d.pad)
		out.push(`padded to a multiple of ${o.pad}`);
	return out.length === 0 ? ' Made with the options as they first are.' : ` Made with these options: ${out.join('; ')}.`;
}

// The options a picture was remade with, what was found of its ink, and the
// downloads of the item.
export function remaking(item) {
	$('options').hidden = !item.pic;
	$('bmp-row').hidden = item.kind === 'bmp' || empty(item);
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
	// Each set only where it differs, as an attribute set anew is styled and
	// laid out anew; read as an attribute, as img.width lays the page out.
	attr(img, 'width', String(Math.max(1, Math.round(size.width * k))));
	attr(img, 'height', String(Math.round(size.height * k)));
}

// Draws the ten rows of the listing of item beside the picture, timing it.
export function preview(item) {
	const t = performance.now();
	const grid = item.grid;
	const size = grid.width <= 64 ? 20 : 16;
	draw($('preview'), grid, size);
	attr($('preview'), 'aria-label', `The ten rows of the listing of ${item.name}, ${grid.width} pixels wide, TEXT9 at the bottom`);
	labels(style(item).prefix, size);
	performance.measure('dbpix-draw', { start: t, end: performance.now() });
}

// The labels' font size for rows size high: up to 12 px, three quarters of
// a row, and small enough that a line of it fits the row, measured in the
// font itself, the browser's monospace, whose line may be 1.17 em (DejaVu
// Sans Mono) or 1.36 (Noto Sans Mono) or another, and whose metrics a
// browser may round to whole pixels at each size: so tried a half pixel
// smaller until it fits, once for each row height.
const fontsizes = new Map();
function fontsize(size) {
	if (!fontsizes.has(size)) {
		const probe = Object.assign(document.createElement('span'), { textContent: 'TEXT0' });
		probe.style.cssText = `position: absolute; visibility: hidden; white-space: nowrap; font-family: ${getComputedStyle($('labels')).fontFamily}`;
		document.body.append(probe);
		const r = document.createRange();
		r.selectNodeContents(probe);
		let px = Math.min(12, Math.floor(size * 1.5) / 2);
		for (; px > 1; px -= 0.5) {
			probe.style.fontSize = `${px}px`;
			if (r.getBoundingClientRect().height <= size)
				break;
		}
		probe.remove();
		fontsizes.set(size, px);
	}
	return fontsizes.get(size);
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
			s.style.fontSize = `${fontsize(size)}px`;
		}
	});
}

// Shows the listing of item (the one shown) in the syntax chosen: its first
// lines, as many as can be laid out at once.
export function listing(item = now.item) {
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

// Shows in img the picture in bytes, of the type: a small one at once from
// a data: URL; a larger one, once the listing and the preview are on the
// screen, from a blob: URL, as the browser takes as long to register it as
// all the rest, and after the frame that shows the result, the page idle. A
// picture is never replaced or taken away while it loads:
// Firefox ends a load cut off part way as a picture "corrupt or truncated",
// and says so in the console. So while one loads, the newest picture asked
// for waits, and those asked for before it are dropped; a blob: URL is
// given up once its picture has loaded, or failed to.
const loads = new WeakMap();
function source(img, bytes, type) {
	let s = loads.get(img);
	if (!s) {
		// loading: the URL img loads from; queued: a picture being readied.
		s = { wanted: null, loading: null, queued: false };
		loads.set(img, s);
		const settle = () => {
			if (s.loading?.startsWith('blob:'))
				URL.revokeObjectURL(s.loading);
			s.loading = null;
			next(img, s);
		};
		img.addEventListener('load', settle);
		img.addEventListener('error', settle);
	}
	s.wanted = { bytes, type, item: now.item };
	next(img, s);
}

// Starts img on the picture s wants, unless one loads or is being readied.
function next(img, s) {
	const w = s.wanted;
	if (!w || s.loading || s.queued)
		return;
	s.wanted = null;
	if (w.bytes.length <= 4096) {
		s.loading = img.src = `data:${w.type};base64,${base64(w.bytes)}`;
		return;
	}
	img.removeAttribute('src');
	s.queued = true;
	afterframe(() => {
		s.queued = false;
		// A newer picture asked for meanwhile, or another item shown.
		if (s.wanted || now.item !== w.item) {
			next(img, s);
			return;
		}
		s.loading = img.src = URL.createObjectURL(new Blob([w.bytes], { type: w.type }));
	});
}

// The bytes in base64: by the browser's own where it has one, a hundredth of
// the time of the characters made one by one and given to btoa.
function base64(bytes) {
	if (typeof bytes.toBase64 === 'function')
		return bytes.toBase64();
	let d = '';
	for (let k = 0; k < bytes.length; k += 8192)
		d += String.fromCharCode(...bytes.subarray(k, k + 8192));
	return btoa(d);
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
