// Every number field of the page typed into as a person does, in both
// browsers: clicked, all of it selected, Backspace, digits, a minus sign.
// A field keeps what is typed while it has the focus; a whole number in
// range is taken, and gives the listing that the same number set at once
// gives; anything else is refused in words beside the field, which keeps
// what the person typed, and the listing stays as it was.
import assert from 'node:assert/strict';
import { download, everybrowser, fill, kinds, open, test } from './browser.mjs';

const browsers = everybrowser();

// The listing the page shows for the picture shown. (Not downloaded: a
// download takes the focus from Firefox's page, and with it the blur that
// ends a person's typing.)
async function listing(t) {
	return t.p.$eval('#listing', (e) => e.textContent);
}

// The words beside the field sel, and whether it is marked wrong.
async function refusal(t, sel) {
	return t.p.$eval(sel, (e) => ({
		words: document.getElementById(`${e.id}-why`)?.textContent ?? '',
		invalid: e.getAttribute('aria-invalid') === 'true',
	}));
}

// What the field sel holds, and whether what is in it is no number at all
// (a lone minus sign shows but is no value).
async function holds(t, sel) {
	return t.p.$eval(sel, (e) => ({ value: e.value, bad: e.validity.badInput }));
}

// Sets the field sel to v at once, as a script would: the answer a person's
// typing must give.
async function setnow(t, sel, v) {
	await t.p.$eval(sel, (e, s) => {
		e.value = s;
		e.dispatchEvent(new Event('input', { bubbles: true }));
		e.dispatchEvent(new Event('change', { bubbles: true }));
	}, v);
}

// A line of text in a font of the system, whose size and threshold fields
// then show.
async function outline(t) {
	await t.p.select('#font', 'system');
	await fill(t, '#fontname', 'DejaVu Sans');
}

// The text fields: what is set up first, the field, what is typed after
// clearing it, and what the field must then hold.
const taken = [
	['Size in pixels cleared, then 14', outline, '#fontsize', '14'],
	['Threshold cleared, then 90', outline, '#textthreshold', '90'],
	['Letter spacing -1', null, '#spacing', '-1'],
	['Letter spacing 3, the field never refilled on the way', null, '#spacing', '3'],
	['Rows above the baseline 6', null, '#baseline', '6'],
	['Rows above the baseline emptied: the font\'s own', null, '#baseline', ''],
];

// Refused: the field, what is typed, what it then holds, the words beside it.
const refused = [
	['Size in pixels 500', outline, '#fontsize', '500', { value: '500', bad: false }, 'Size in pixels: 500 is not a whole number from 1 to 100.'],
	['Size in pixels left empty', outline, '#fontsize', '', { value: '', bad: false }, 'Size in pixels: empty; type a whole number from 1 to 100.'],
	['Letter spacing a lone minus sign', null, '#spacing', '-', { value: '', bad: true }, 'Letter spacing: not a number; type a whole number from -20 to 100.'],
	['Letter spacing -21', null, '#spacing', '-21', { value: '-21', bad: false }, 'Letter spacing: -21 is not a whole number from -20 to 100.'],
	['Threshold 0', outline, '#textthreshold', '0', { value: '0', bad: false }, 'Threshold: 0 is not a whole number from 1 to 255.'],
	['Rows above the baseline 1.5', null, '#baseline', '1.5', { value: '1.5', bad: false }, 'Rows above the baseline: 1.5 is not a whole number from 0 to 100.'],
];

for (const kind of kinds) {
	for (const [what, setup, sel, typed] of taken)
		test(`${kind}: ${what}: kept as typed, and taken`, async () => {
			const t = await open(browsers[kind]);
			await setup?.(t);
			await fill(t, '#text', 'Hg 42');
			const before = await listing(t);
			await t.p.click(sel);
			await t.p.keyboard.down('Control');
			await t.p.keyboard.press('a');
			await t.p.keyboard.up('Control');
			await t.p.keyboard.press('Backspace');
			// Empty while it has the focus: nothing put back in it.
			assert.deepEqual(await holds(t, sel), { value: '', bad: false });
			for (let k = 1; k <= typed.length; k++) {
				await t.p.keyboard.type(typed[k - 1]);
				const now = await holds(t, sel);
				assert.equal(now.value === '' && now.bad ? '-' : now.value, typed.slice(0, k), `after typing ${typed.slice(0, k)}`);
			}
			await t.p.keyboard.press('Tab');
			assert.equal((await holds(t, sel)).value, typed);
			assert.deepEqual(await refusal(t, sel), { words: '', invalid: false });
			const got = await listing(t);
			// The same number set at once, in a page of its own.
			const u = await open(browsers[kind]);
			await setup?.(u);
			await setnow(u, sel, typed);
			await fill(u, '#text', 'Hg 42');
			assert.deepEqual(got, await listing(u));
			if (typed !== '')
				assert.notDeepEqual(got, before, 'the number typed changed the picture');
			assert.deepEqual(t.errors, []);
			await u.p.close();
			await t.p.close();
		});

	for (const [what, setup, sel, typed, kept, words] of refused)
		test(`${kind}: ${what}: refused in words beside it, the field as typed, the picture as it was`, async () => {
			const t = await open(browsers[kind]);
			await setup?.(t);
			await fill(t, '#text', 'Hg 42');
			const before = await listing(t);
			await fill(t, sel, typed);
			assert.deepEqual(await holds(t, sel), kept, 'while it has the focus');
			await t.p.keyboard.press('Tab');
			assert.deepEqual(await holds(t, sel), kept, 'once the person has left it');
			assert.deepEqual(await refusal(t, sel), { words, invalid: true });
			// Beside the field: in its paragraph, in the window.
			assert.equal(await t.p.$eval(sel, (e) => {
				const w = document.getElementById(`${e.id}-why`);
				const r = w.getBoundingClientRect();
				return e.closest('p').contains(w) && r.top >= 0 && r.bottom <= innerHeight;
			}), true);
			// Typing on in the text draws with the number last taken.
			await t.p.click('#text');
			await t.p.keyboard.press('End');
			await t.p.keyboard.type('!');
			await t.p.keyboard.press('Backspace');
			assert.deepEqual(await listing(t), before);
			assert.deepEqual(await holds(t, sel), kept, 'a redraw leaves the field as typed');
			// Put right, the words go.
			await fill(t, sel, sel === '#textthreshold' ? '128' : sel === '#fontsize' ? '10' : '0');
			await t.p.keyboard.press('Tab');
			assert.deepEqual(await refusal(t, sel), { words: '', invalid: false });
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

	test(`${kind}: Columns of a blank picture: 0 and a minus sign refused beside the field, 24 taken`, async () => {
		const t = await open(browsers[kind]);
		for (const [typed, words] of [
			['0', 'Columns of a blank picture: 0 is not a whole number from 1 to 32760.'],
			['-', 'Columns of a blank picture: not a number; type a whole number from 1 to 32760.'],
			['32761', 'Columns of a blank picture: 32761 is not a whole number from 1 to 32760.'],
		]) {
			await fill(t, '#blank-width', typed);
			await t.p.click('#blank');
			assert.deepEqual(await refusal(t, '#blank-width'), { words, invalid: true });
			assert.equal(await t.p.$eval('#picture', (e) => e.hidden), true, `no picture made of ${typed}`);
		}
		await fill(t, '#blank-width', '24');
		await t.p.click('#blank');
		assert.deepEqual(await refusal(t, '#blank-width'), { words: '', invalid: false });
		assert.equal(await t.p.$eval('#preview', (c) => c.width), 24);
		await t.p.close();
	});

	test(`${kind}: Width of a C array: -3 refused beside it, 16 taken for an array with no comment`, async () => {
		const t = await open(browsers[kind]);
		await fill(t, '#cwidth', '-3');
		await t.p.keyboard.press('Tab');
		assert.deepEqual(await refusal(t, '#cwidth'), { words: 'Width of a C array, where no comment before it gives one: -3 is not a whole number from 1 up.', invalid: true });
		assert.equal((await holds(t, '#cwidth')).value, '-3');
		// Enter, as the Tab above took the focus out of the page, the last
		// field of it.
		await fill(t, '#cwidth', '16');
		await t.p.keyboard.press('Enter');
		assert.deepEqual(await refusal(t, '#cwidth'), { words: '', invalid: false });
		// Twenty bytes: ten rows of two, the top row first, 0x80 0x01 each.
		const bytes = Array(10).fill('0x80, 0x01').join(', ');
		await fill(t, '#pasted', `const unsigned char pic[] = { ${bytes} };`);
		await t.p.click('#draw');
		assert.equal(await t.p.$eval('#preview', (c) => c.width), 16);
		const rows = (await download(t, '#gettxt')).bytes.toString('latin1').split('\r\n').filter((l) => l.startsWith('    DB'));
		assert.deepEqual(rows, Array(10).fill(['    DB %10000000', '    DB %00000001']).flat());
		await t.p.close();
	});
}
