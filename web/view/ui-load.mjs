// Loading: files and listings made into items and shown, too wide ones offered.
import { insert } from '../model/items.mjs';
import { cropped, crops, fresh, fromfile, fromlisting, split, splitwidth, widewords } from '../model/opened.mjs';
import { $, button, options } from './ui-dom.mjs';
import { tell } from './ui-messages.mjs';
import { numberfield, reading, refuse } from './ui-number.mjs';
import { present } from './ui-show.mjs';

let loads = 0;

// Adds the new items after at (at the end when null) and shows the first,
// saying how with how.
export function add(made, at = null, how = '') {
	if (made.length === 0)
		return;
	insert(made, at);
	present(made[0], how);
}

// The width of a C array the person gives, 0 for none; one refused is
// said beside its field, and none is taken.
function cwidth() {
	const r = reading($('cwidth'), 0);
	refuse($('cwidth'), r.wrong);
	return r.value ?? 0;
}

// Loads each of files, saying what is wrong with any of them next to near.
export async function load(files, near = $('files')) {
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
			// Each picture its own options, unless the person chose them for all.
			const got = await fromfile(f.name, bytes, $('every').checked ? options() : fresh(), $('order').value, cwidth());
			why.push(...[...got.said ?? [], ...got.filter((item) => item.note).map((item) => item.note)].map((s) => `${f.name}: ${s}`));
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
export function offer(wides) {
	$('wide').replaceChildren(...wides.map((w, k) => {
		const div = document.createElement('div');
		div.setAttribute('role', 'group');
		div.setAttribute('aria-label', `What to take of ${w.name}`);
		const say = Object.assign(document.createElement('p'), {
			textContent: `${w.name}: ${widewords(w)}. Take instead:`,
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
		const whole = () => {
			const r = reading(each);
			refuse(each, r.wrong);
			if (r.wrong)
				throw new Error(r.wrong);
			return r.value;
		};
		cut.append(label, ' ', each, ' ', button('Split', done(() => split(w, whole())), `Split ${w.name}`));
		numberfield(each);
		div.append(say, ways, cut);
		return div;
	}));
	$('wide').hidden = wides.length === 0;
}

// The listing s pasted, from the control near, drawn as the pictures it holds.
export function readback(s, near) {
	try {
		const made = fromlisting('pasted', s, $('order').value, cwidth());
		add(made);
		tell(near, ...[...made.said ?? [], ...made.filter((item) => item.note).map((item) => item.note)].map((s) => `pasted: ${s}`));
	} catch (e) {
		tell(near, `pasted: ${e.message}`);
	}
}
