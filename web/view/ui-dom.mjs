// The page's elements, found and written, and the options its controls show.

// The element of the page with the id.
export const $ = (id) => document.getElementById(id);

// Sets the text of the element id to text, unless it reads so already: a
// text put anew is laid out anew, even when it is the same.
export function put(id, text) {
	const e = $(id);
	if (e.textContent !== text)
		e.textContent = text;
}

// Hides the element e, one of the picture's sections or the downloads of
// all, or shows it again. In Firefox the style sheet only clips it away, as
// hiding it by visibility or inert restyles every control in it as it comes
// back (about 1 ms a picture): so it is also taken out of the accessibility
// tree here, and each control in it out of the keyboard's reach, its own
// tabindex kept to be given back.
const reachable = 'a[href], button, input, select, textarea, [tabindex]';
const tabindex = new WeakMap();
export function conceal(e, off) {
	if (e.hidden === off && e.hasAttribute('aria-hidden') === off)
		return;
	e.hidden = off;
	if (off)
		e.setAttribute('aria-hidden', 'true');
	else
		e.removeAttribute('aria-hidden');
	for (const c of e.querySelectorAll(reachable))
		if (off) {
			tabindex.set(c, c.getAttribute('tabindex'));
			c.tabIndex = -1;
		} else if (tabindex.has(c)) {
			const was = tabindex.get(c);
			tabindex.delete(c);
			if (was === null)
				c.removeAttribute('tabindex');
			else
				c.setAttribute('tabindex', was);
		}
}

// Sets the attribute name of the element e to value, unless it is so
// already, as put does a text.
export function attr(e, name, value) {
	if (e.getAttribute(name) !== value)
		e.setAttribute(name, value);
}

// A button reading text that does what; named name for a screen reader.
export function button(text, what, name, off = false) {
	const b = document.createElement('button');
	b.type = 'button';
	b.textContent = text;
	if (name)
		b.setAttribute('aria-label', name);
	b.disabled = off;
	b.addEventListener('click', what);
	return b;
}

// Fills the select id with an option for each [value, label] of choices.
export function fill(id, choices) {
	$(id).replaceChildren(...choices.map(([value, label]) => new Option(label, value)));
}

// The output options chosen, for item.
export function style(item) {
	return {
		syntax: $('syntax').value,
		order: $('order').value,
		prefix: $('labelling').value === 'TEXT' ? 'TEXT' : item.prefix,
		comment: $('comment').checked,
	};
}

// The remake options the controls show.
export function options() {
	return {
		threshold: Number($('threshold').value),
		invert: $('invert').checked,
		alpha: $('alpha').checked,
		dither: $('dither').checked,
		method: $('method').value,
		fit: $('fit').value,
		pad: Number($('pad').value),
		turn: Number($('turn').value),
		flip: $('flip').value,
	};
}

// Sets the remake controls to o; each left alone where it says so already,
// as a control set anew is styled and laid out anew, even to the same.
export function setoptions(o) {
	const set = (id, prop, v) => {
		if ($(id)[prop] !== v)
			$(id)[prop] = v;
	};
	set('threshold', 'value', String(o.threshold));
	set('threshold-value', 'value', String(o.threshold));
	set('invert', 'checked', o.invert);
	set('alpha', 'checked', o.alpha);
	set('dither', 'checked', o.dither);
	set('method', 'value', o.method ?? 'floyd');
	set('fit', 'value', o.fit);
	set('pad', 'value', String(o.pad));
	set('turn', 'value', String(o.turn ?? 0));
	set('flip', 'value', o.flip ?? 'none');
}

// Calls f once the next frame is on the screen and the page has nothing
// more pressing to do (within a tenth of a second): for what a person does
// not look at first, a thumbnail or a picture's blob: URL, which would
// otherwise delay the frame that shows the listing.
export function afterframe(f) {
	requestAnimationFrame(() => (typeof requestIdleCallback === 'function' ? requestIdleCallback(f, { timeout: 100 }) : setTimeout(f)));
}
