// The text's controls: a line drawn in a font, a font opened, a blank picture.
import { blank, fromtext, retext } from '../model/drawn.mjs';
import { addfont } from '../model/opened.mjs';
import { $ } from './ui-dom.mjs';
import { add, offer } from './ui-load.mjs';
import { show, shown } from './ui-show.mjs';

let fonts = 0; // font files taken

// Says each line of why under the text's controls.
function note(...why) {
	$('text-messages').replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
}

// The text and its font as the controls give them, as drawtext takes them.
export function lettered() {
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
export function lettering(item) {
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

// Wires the text's controls, once.
export function wiretext() {
	for (const id of ['text', 'spacing', 'baseline', 'fontsize', 'textthreshold', 'fontname'])
		$(id).addEventListener('input', typed);
	for (const id of ['advance', 'textpad'])
		$(id).addEventListener('change', typed);
	$('font').addEventListener('change', () => {
		fontrows();
		$('baseline').value = '';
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
}
