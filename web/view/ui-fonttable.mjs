// The font table's controls: a range of a font's glyphs made pictures of
// their own, and the C arrays of all the pictures downloaded.
import { fontitems } from '../model/fontitems.mjs';
import { $ } from './ui-dom.mjs';
import { add } from './ui-load.mjs';
import { lettered } from './ui-text.mjs';

// Says each line of why under the font table's controls.
function note(...why) {
	$('table-messages').replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
}

// Wires the font table's button, once.
export function wirefonttable() {
	$('maketable').addEventListener('click', () => {
		const t = lettered();
		try {
			const { made, notes } = fontitems({ ...t, range: $('range').value, prefix: $('tableprefix').value.trim(), width: $('tablewidth').value, missing: $('missing').value, spacing: t.spacing });
			add(made);
			note(...notes);
		} catch (err) {
			note(err.message);
		}
		// How many font tables have been asked for, for whoever waits on one.
		document.documentElement.dataset.tables = String(Number(document.documentElement.dataset.tables ?? 0) + 1);
	});
}
