// The text's controls: a line drawn in a font, a font opened, a blank picture.
import { blank, blankwidest, empty, fromtext, retext } from '../model/drawn.mjs';
import { addfont } from '../model/opened.mjs';
import { $ } from './ui-dom.mjs';
import { numberfield, reading, refuse, taken } from './ui-number.mjs';
import { add, offer } from './ui-load.mjs';
import { reveal, unreveal } from './ui-messages.mjs';
import { show, shown } from './ui-show.mjs';

let fonts = 0; // font files taken

// Says each line of why under the text's controls, or, in the box where,
// elsewhere; and brings it into view.
function note(...why) {
	say($('text-messages'), why);
}
function say(box, why) {
	box.replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
	if (why.length > 0)
		reveal(box);
}

// The text and its font as the controls give them, as drawtext takes them.
export function lettered() {
	// A field half typed counts as the number it last took.
	const n = (id, d) => taken($(id), d);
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
		if (empty(shown()))
			note(`${shown().name}: the text is cleared, and its picture and listing with it. Type a line to draw it again; Undo, or Ctrl+Z outside this field, brings back the text before.`);
		else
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
export function lettering(item) {
	// The listing is far below the line typed: a link to it beside the line.
	$('to-listing').hidden = item.kind !== 'text' || empty(item);
	if (item.kind !== 'text')
		return;
	const t = item.text;
	// A field being typed in, or refused, is left as the person has it.
	const set = (id, v) => {
		const e = $(id);
		if (e === document.activeElement || e.getAttribute('aria-invalid') === 'true')
			return;
		if (e.value !== String(v))
			e.value = String(v);
		if (e.type === 'number')
			e.dataset.taken = e.value;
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

// The baseline field emptied, for the font's own.
function clearbaseline() {
	$('baseline').value = '';
	$('baseline').dataset.taken = '';
	refuse($('baseline'));
}

// Wires the text's controls, once.
export function wiretext() {
	for (const id of ['text', 'fontname'])
		$(id).addEventListener('input', typed);
	// Scrolled at once, not by the fragment, which WebKit follows only in a
	// frame it draws, and which would put #h-listing in the address.
	$('to-listing').addEventListener('click', (e) => {
		e.preventDefault();
		unreveal();
		$('h-listing').scrollIntoView({ block: 'start' });
	});
	// An empty baseline is the font's own.
	for (const [id, empty] of [['spacing'], ['baseline', null], ['fontsize'], ['textthreshold']])
		numberfield($(id), () => typed(), empty);
	// Firefox sizes a number field by its largest number but keeps the width
	// it first had when max comes later, until the field is laid out anew for
	// some other reason (a picture opened did it): made anew here at once.
	$('blank-width').max = String(blankwidest);
	$('blank-width').type = 'text';
	$('blank-width').type = 'number';
	numberfield($('blank-width'));
	for (const id of ['advance', 'textpad'])
		$(id).addEventListener('change', typed);
	$('font').addEventListener('change', () => {
		fontrows();
		clearbaseline();
		typed();
	});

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
				clearbaseline();
				say($('font-messages'), [`${f.name}: opened; the text is drawn in it.`]);
				if ($('text').value)
					typed({ target: $('text') });
			} catch (err) {
				say($('font-messages'), [`${f.name}: ${err.message}`]);
			}
		}
		e.target.value = '';
		// How many font files have been taken, for whoever waits on one.
		document.documentElement.dataset.fonts = String(++fonts);
	});

	$('blank').addEventListener('click', () => {
		const r = reading($('blank-width'));
		refuse($('blank-width'), r.wrong);
		if (r.wrong)
			return;
		try {
			add([blank(r.value)]);
			note();
		} catch (err) {
			note(err.message);
		}
	});
}
