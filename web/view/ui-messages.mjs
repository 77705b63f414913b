// Messages: each next to the control that caused it, where the person looks.
import { $ } from './ui-dom.mjs';

// The message box, moved beside each control that speaks: kept here, as it
// may be out of the page while the part it was in is made again.
const box = $('telling'), alerts = $('messages'), saying = $('done');

// Puts the message box beside the control near: after its paragraph, or at
// the end of its entry in the list.
export function place(near) {
	const li = near.closest('li');
	const at = li ?? near.closest('p') ?? near;
	if (li)
		li.append(box);
	else if (at.nextElementSibling !== box)
		at.after(box);
}

// Scrolls the element e into the middle of the window, unless all of it is
// in the window already: looked at in the next frame once its layout is
// done and before it is painted, where a ResizeObserver is first told of e,
// so that reading where e is forces no layout and the scroll is drawn in
// that frame; or after 100 ms where that does not come, as WebKit draws no
// frame for a window it takes for hidden. Only the last asked for is
// brought, and none once the person has gone elsewhere by a link.
let pending = null;
const laidout = new ResizeObserver(() => pending?.look());
export function reveal(e) {
	const mine = {
		look: () => {
			if (pending !== mine)
				return;
			unreveal();
			const r = e.getBoundingClientRect();
			if (r.top < 0 || r.bottom > innerHeight)
				e.scrollIntoView({ block: 'center' });
		},
	};
	laidout.disconnect();
	pending = mine;
	laidout.observe(e);
	setTimeout(mine.look, 100);
}

// Forgets what reveal was to bring into view, as the person went elsewhere.
export function unreveal() {
	pending = null;
	laidout.disconnect();
}

// Says next to the control near what is wrong, one line each of why, and
// brings it into view; with no why, takes the last message away.
export function tell(near, ...why) {
	saying.textContent = '';
	alerts.replaceChildren(...why.map((w) => Object.assign(document.createElement('p'), { textContent: w })));
	if (why.length === 0)
		return;
	place(near);
	reveal(box);
}

// Says next to the control near, in words, what it has done.
export function told(near, what) {
	alerts.replaceChildren();
	place(near);
	saying.textContent = what;
	reveal(box);
}

// Runs make, which makes the entries of the list ol anew, the message box,
// when it is in an entry, kept in that entry.
export function keeping(ol, make) {
	const at = box.closest(`#${ol.id} li`)?.dataset.id;
	if (at)
		ol.after(box);
	make();
	const li = at && ol.querySelector(`li[data-id="${at}"]`);
	if (li)
		li.append(box);
}
