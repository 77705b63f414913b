// The list of pictures: an entry each, to show, relabel, move and remove it.
import { empty } from '../model/drawn.mjs';
import { drop, items, move, rename } from '../model/items.mjs';
import { thumbnail } from '../listing/preview.mjs';
import { $, afterframe, attr, button, conceal } from './ui-dom.mjs';
import { keeping, tell, told } from './ui-messages.mjs';
import { listing, show, shown } from './ui-show.mjs';

// The list, in its order, the one shown marked: each entry made once and
// brought up to date, the entries put anew only where their order changed;
// the message box, when it is in an entry, kept in that entry.
export function list() {
	const ol = $('list'), lis = items.map(entry);
	if (lis.length !== ol.children.length || lis.some((li, k) => ol.children[k] !== li))
		keeping(ol, () => ol.replaceChildren(...lis));
	conceal($('combined'), items.every(empty));
}

// The list's entry for each item, as made: { li, pick, up, down, input }.
const entries = new WeakMap();

// The list's entry for item, at k, up to date: what a user does to one
// picture. Its labels' box shows the item's prefix, as one made anew would.
function entry(item, k) {
	let e = entries.get(item);
	if (!e) {
		e = made(item);
		entries.set(item, e);
	}
	attr(e.pick, 'aria-current', String(item === shown()));
	e.up.disabled = k === 0;
	e.down.disabled = k === items.length - 1;
	const t = thumb(item);
	if (e.li.firstChild !== t)
		e.li.replaceChild(t, e.li.firstChild);
	if (e.input.value !== item.prefix)
		e.input.value = item.prefix;
	e.input.removeAttribute('aria-invalid');
	return e.li;
}

// A new entry for item, its buttons acting on the place it has when pressed.
function made(item) {
	const li = document.createElement('li');
	li.dataset.id = item.id;
	const pick = button(item.name, () => show(item));
	pick.className = 'pick';
	pick.setAttribute('aria-label', `Show ${item.name}`);
	const at = () => items.indexOf(item);
	const up = button('Up', () => shift(at(), -1), `Move ${item.name} up`);
	const down = button('Down', () => shift(at(), 1), `Move ${item.name} down`);
	const gone = button('Remove', () => remove(at()), `Remove ${item.name}`);
	const [label, input] = prefixbox(item);
	li.append(thumb(item), pick, label, input, up, down, gone);
	return { li, pick, up, down, input };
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
		afterframe(() => span.append(thumbnail(grid, 48, 2)));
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
		if (item === shown())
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
	if (item === shown())
		show(items[Math.min(k, items.length - 1)] ?? null);
	else
		list();
	const li = $('list').children[Math.min(k, items.length - 1)];
	(li ? li.querySelector('.pick') : $('files')).focus();
}
