// Number fields that keep what is typed: left alone while the field has the
// focus, a whole number in range taken when the person is done, anything
// else refused in words beside it, the field as typed.

// The words beside input saying why what it holds is refused, made once:
// at the end of its paragraph, so that words coming and going move no
// button beside the field under the pointer.
function why(input) {
	let s = document.getElementById(`${input.id}-why`);
	if (!s) {
		s = Object.assign(document.createElement('span'), { id: `${input.id}-why`, className: 'refused' });
		s.setAttribute('role', 'alert');
		const p = input.closest('p');
		if (p)
			p.append(s);
		else
			input.after(s);
		input.setAttribute('aria-describedby', s.id);
	}
	return s;
}

// The name a person knows input by: its label's words.
function named(input) {
	return input.labels?.[0]?.textContent.replace(/[:\s]+$/, '') || input.id;
}

// What input holds: { value } a number it takes, or { wrong } the words
// why not. Empty is empty's value when it has one (undefined: refused).
export function reading(input, empty = undefined) {
	const { min, max } = input;
	const range = min !== '' && max !== '' ? `a whole number from ${min} to ${max}` : min !== '' ? `a whole number from ${min} up` : 'a whole number';
	if (input.value === '' && !input.validity.badInput)
		return empty !== undefined ? { value: empty } : { wrong: `${named(input)}: empty; type ${range}.` };
	if (input.validity.badInput)
		return { wrong: `${named(input)}: not a number; type ${range}.` };
	if (!input.validity.valid)
		return { wrong: `${named(input)}: ${input.value} is not ${range}.` };
	return { value: Number(input.value) };
}

// Says beside input why it is refused, or, with no words, that it is not.
export function refuse(input, words = '') {
	why(input).textContent = words;
	input.setAttribute('aria-invalid', String(!!words));
}

// Wires the number field input: take(n) gets each whole number in range it
// comes to hold, once the person is done (Enter, the focus leaving, a step
// of the arrows); anything else is then refused in words beside it, the
// field left as the person typed it. Empty is what an empty field means,
// when it means anything (see reading). The last number taken is kept in
// the field's data-taken, for whoever reads the field while it is half typed.
export function numberfield(input, take = () => {}, empty = undefined) {
	input.dataset.taken = input.value;
	// Done: the person has left the field or pressed Enter.
	const read = (done) => {
		const r = reading(input, empty);
		if (r.wrong === undefined) {
			refuse(input);
			const s = r.value === null ? '' : String(r.value);
			if (s !== input.dataset.taken) {
				input.dataset.taken = s;
				take(r.value);
			}
		} else if (done)
			refuse(input, r.wrong);
	};
	// What is typed waits for the person to be done, as '1' on the way to
	// '14', or '-' to '-1', is not what they mean; a step of the arrows is.
	input.addEventListener('input', (e) => {
		if (!e.inputType && input.value !== '' && input.validity.valid)
			read(false);
	});
	input.addEventListener('change', () => read(true));
	input.addEventListener('blur', () => read(true));
}

// The number the field input last took, or fallback when none: what it
// holds half typed is not yet a number.
export function taken(input, fallback = null) {
	const s = input.dataset.taken ?? input.value;
	return s === '' || !Number.isFinite(Number(s)) ? fallback : Number(s);
}
