// Loading: files and listings made into items and shown, too wide ones offered.
import { insert } from '../model/items.mjs';
import { cropped, crops, fromfile, fromlisting, split, splitwidth } from '../model/opened.mjs';
import { $, button, options } from './ui-dom.mjs';
import { tell } from './ui-messages.mjs';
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
export function offer(wides) {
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
export function readback(s, near) {
	try {
		add(fromlisting('pasted', s, $('order').value, Number($('cwidth').value)));
		tell(near);
	} catch (e) {
		tell(near, `pasted: ${e.message}`);
	}
}
