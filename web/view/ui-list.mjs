// The list of pictures: an entry each, to show, relabel, move and remove it.
import { empty } from '../model/drawn.mjs';
import { drop, items, move, rename } from '../model/items.mjs';
import { thumbnail } from '../listing/preview.mjs';
import { $, afterframe, button } from './ui-dom.mjs';
import { keeping, tell, told } from './ui-messages.mjs';
import { listing, show, shown } from './ui-show.mjs';

// The list, in its order, the one shown marked; the message box, when it is
// in an entry, kept in that entry.
export function list() {
	keeping($('list'), () => $('list').replaceChildren(...items.map(entry)));
	$('combined').hidden = items.every(empty);
}

// The list's entry for item, at k: what a user does to one picture.
function entry(item, k) {
	const li = document.createElement('li');
	li.dataset.id = item.id;
	const pick = button(item.name, () => show(item));
	pick.className = 'pick';
	pick.setAttribute('aria-current', String(item === shown()));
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
