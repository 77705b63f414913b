// The page's view, its entry: the parts shown of an item, the controls wired.
//
// The view's modules, ui*.mjs, ask the model, items.mjs, for all they show,
// draw with preview.mjs and word listings with syntax.mjs: ui-dom.mjs the
// elements and the options they show, ui-messages.mjs the messages,
// ui-show.mjs the item shown, ui-list.mjs the list, ui-load.mjs loading,
// ui-downloads.mjs the downloads, ui-text.mjs and ui-pencil.mjs the text's
// and the pencil's controls.
import { redo, warm } from '../model/item.mjs';
import { items, replace } from '../model/items.mjs';
import { builtinfonts, remadebmp } from '../model/opened.mjs';
import { clayouts } from '../listing/carray.mjs';
import { syntaxes } from '../listing/syntax.mjs';
import { $, conceal, fill, options, setoptions } from './ui-dom.mjs';
import { tell } from './ui-messages.mjs';
import { wiredownloads } from './ui-downloads.mjs';
import { list } from './ui-list.mjs';
import { add, load, readback } from './ui-load.mjs';
import { cursor, wirepencil } from './ui-pencil.mjs';
import { listing, pictures, present, preview, remaking, report, show, showwith, shown } from './ui-show.mjs';
import { lettering, wiretext } from './ui-text.mjs';
import { wirefonttable } from './ui-fonttable.mjs';
import { tablechoices } from '../model/fontitems.mjs';
import { numberfield } from './ui-number.mjs';

// The choices of assembler and font, from the tables that hold them.
fill('syntax', syntaxes.map((s) => [s.key, s.label]));
fill('clayout', clayouts.map((l) => [l.key, l.label]));
fill('tablewidth', tablechoices().widths.map((w) => [w.key, w.label]));
fill('missing', tablechoices().missing.map((m) => [m.key, m.label]));
fill('font', [...builtinfonts().map((f) => [f, `${f}, built in`]), ['system', 'a font of this computer, by its name']]);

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

// The sections the page opens with hidden, hidden from the keyboard as well.
for (const id of ['picture', 'output', 'combined'])
	conceal($(id), true);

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

wiretext();
wirefonttable();
wirepencil();
numberfield($('cwidth'), () => {}, 0);
