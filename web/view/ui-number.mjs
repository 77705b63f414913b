// Number fields that keep what is typed: a whole number in range taken as
// it is typed, anything else left alone while the field has the focus, and
// refused in words beside it when the person is done, the field as typed.

// The words beside input saying why what it holds is refused, made once.
function why(input) {
	let s = document.getElementById(`${input.id}-why`);
	if (!s) {
		s = Object.assign(document.createElement('span'), { id: `${input.id}-why`, className: 'refused' });
		s.setAttribute('role', 'alert');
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
// comes to hold, at once as it is typed; on a change (Enter, the focus
// leaving, the arrows), anything else is refused in words beside it, the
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
	// While typing, only a number in range is taken: '' and '-' wait.
	input.addEventListener('input', () => {
		if (input.value !== '' && input.validity.valid)
			read(false);
	});
	input.addEventListener('change', () => read(true));
}

// The number the field input last took, or fallback when none: what it
// holds half typed is not yet a number.
export function taken(input, fallback = null) {
	const s = input.dataset.taken ?? input.value;
	return s === '' || !Number.isFinite(Number(s)) ? fallback : Number(s);
}
