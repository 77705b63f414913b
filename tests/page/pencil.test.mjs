// The pencil on the preview, as a person uses it, in both browsers: pixels
// set and cleared by clicks, drags and keys, columns inserted and deleted,
// every edit undone and redone; each time the BMP downloaded is what the
// native tool gives the expected rows of, and the page's listing is the
// native tool's listing of that BMP.
import assert from 'node:assert/strict';
import { choose, download, drawn, everybrowser, examples, fill, fixtures, kinds, messages, native, open, preview, put, rowsof, test, text, violations } from './browser.mjs';

const browsers = everybrowser();

const glyph = `${examples}/glyph.bmp`;
const hi = rowsof(native(glyph).listing); // top row first

// The rows of the BMP the page offers for the picture shown, as the native
// tool reads them, checked against the page's own listing of it.
async function rows(t) {
	const bmp = await download(t, '#getbmp');
	const n = native(put('edited.bmp', bmp.bytes));
	assert.equal(n.status, 0);
	assert.deepEqual((await download(t, '#gettxt')).bytes, n.listing);
	return rowsof(n.listing);
}

// The place on the screen of the pixel x, y of the preview (the top row 0),
// scrolled into sight once the page has brought into view what it is to.
async function spot(t, x, y) {
	await drawn(t);
	const r = await t.p.$eval('#preview', (c) => {
		c.scrollIntoView({ block: 'center', inline: 'nearest' }); // as a person scrolls to it
		const b = c.getBoundingClientRect();
		return { left: b.left, top: b.top, w: b.width / c.width, h: b.height / 10 };
	});
	return [r.left + (x + 0.5) * r.w, r.top + (y + 0.5) * r.h];
}

// Clicks the pixel x, y of the preview.
async function click(t, x, y) {
	await t.p.mouse.click(...(await spot(t, x, y)));
}

// Drags over the preview from the pixel x0, y0 to x1, y1.
async function drag(t, [x0, y0], [x1, y1]) {
	await t.p.mouse.move(...(await spot(t, x0, y0)));
	await t.p.mouse.down();
	await t.p.mouse.move(...(await spot(t, x1, y1)), { steps: 3 });
	await t.p.mouse.up();
}

// Presses each key of keys with the preview focused; 'Control+z' holds
// Control, 'Meta+Shift+z' Meta (Cmd, as a Mac sends it) and Shift.
async function keys(t, ...list) {
	await t.p.focus('#scroll');
	for (const k of list) {
		const mods = k.length > 1 ? k.split('+') : [k], key = mods.pop();
		for (const m of mods)
			await t.p.keyboard.down(m);
		await t.p.keyboard.press(key);
		for (const m of mods.reverse())
			await t.p.keyboard.up(m);
	}
}

// The rows rs with the pixel x, y set to v, or flipped.
function set(rs, x, y, v = null) {
	return rs.map((r, k) => (k === y ? r.slice(0, x) + (v ?? (r[x] === '1' ? '0' : '1')) + r.slice(x + 1) : r));
}

// The rows rs w columns wide, blank columns added or cut on the right.
function width(rs, w) {
	return rs.map((r) => r.padEnd(w, '0').slice(0, w));
}

// Each case: what it is, what is done, and the rows it gives from hi.
const cases = [
	['a click sets a blank pixel, another clears it again', async (t) => {
		await click(t, 5, 0);
		assert.deepEqual(await rows(t), set(hi, 5, 0, '1'));
		await click(t, 5, 0);
	}, hi],
	['a click on ink clears it', (t) => click(t, 2, 2), set(hi, 2, 2, '0')],
	['a drag along a row sets every pixel on the way', (t) => drag(t, [0, 9], [15, 9]), hi.map((r, y) => (y === 9 ? '1'.repeat(16) : r))],
	['a drag from ink clears', (t) => drag(t, [2, 1], [2, 8]), hi.map((r) => set([r], 2, 0, '0')[0])],
	['the arrow keys and Space', (t) => keys(t, 'Home', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', ' ', 'ArrowUp', ' '),
		set(set(hi, 5, 2), 5, 1)],
	['a column inserted by its button, the width padded to 24', async (t) => {
		await keys(t, 'Home', 'ArrowRight');
		await t.p.click('#insert');
	}, width(hi.map((r) => `${r[0]}0${r.slice(1)}`), 24)],
	['a column inserted by Insert, two deleted by Delete and the button', async (t) => {
		await keys(t, 'Home', 'Insert', 'Delete', 'Delete');
		await t.p.click('#delete');
	}, width(hi.map((r) => r.slice(2)), 16)],
	['eight columns deleted: eight wide', (t) => keys(t, 'End', ...Array(8).fill('Delete')), hi.map((r) => r.slice(0, 8))],
	// A column just past the right edge, once columns are deleted: blank, not
	// the first pixel of the next row, and inked by a click there.
	['three columns deleted, then a click just past the edge, above a row that begins with ink', async (t) => {
		await click(t, 0, 3);
		await keys(t, 'End', 'Delete', 'Delete', 'Delete');
		await click(t, 13, 2);
	}, width(set(set(hi, 0, 3, '1').map((r) => r.slice(0, 13)), 13, 2, '1'), 16)],
	['three columns deleted, then a click at the right of the padding: the picture widened to it', async (t) => {
		await keys(t, 'End', 'Delete', 'Delete', 'Delete');
		await click(t, 15, 5);
	}, set(width(hi.map((r) => r.slice(0, 13)), 16), 15, 5, '1')],
	['a click that widened the picture, undone: its width as it was, the padding said so', async (t) => {
		await keys(t, 'End', 'Delete', 'Delete', 'Delete');
		await click(t, 15, 5);
		await t.p.click('#undo');
		// Column 14 is padding again, not a column of the picture.
		await keys(t, 'Home', ...Array(13).fill('ArrowRight'), 'Delete');
		assert.deepEqual(await messages(t), ['glyph: column 14 is blank padding, up to a multiple of the width it is padded to; it goes when the picture is narrower.']);
	}, width(hi.map((r) => r.slice(0, 13)), 16)],
	// A pixel set first, so that the undo leaves an edit and a BMP to download.
	['a column inserted inside the picture, undone: no column of it lost', async (t) => {
		await click(t, 15, 0);
		await keys(t, 'Home', 'ArrowRight', 'ArrowRight', 'Insert');
		assert.deepEqual(await rows(t), width(set(hi, 15, 0, '1').map((r) => `${r.slice(0, 2)}0${r.slice(2)}`), 24));
		await t.p.click('#undo');
	}, set(hi, 15, 0, '1')],
	['a column of ink deleted, undone: its pixels back', async (t) => {
		await click(t, 15, 0);
		await keys(t, 'Home', 'ArrowRight', 'Delete');
		assert.deepEqual(await rows(t), width(set(hi, 15, 0, '1').map((r) => r[0] + r.slice(2)), 16));
		await t.p.click('#undo');
	}, set(hi, 15, 0, '1')],
	['an edit undone, then a new one: Redo no longer offered, and Ctrl+Y puts nothing back', async (t) => {
		await click(t, 5, 0);
		await t.p.click('#undo');
		assert.equal(await t.p.$eval('#redo', (b) => b.disabled), false);
		await click(t, 6, 0);
		assert.equal(await t.p.$eval('#redo', (b) => b.disabled), true);
		await keys(t, 'Control+y');
	}, set(hi, 6, 0, '1')],
	['edits undone and redone by key and button', async (t) => {
		await click(t, 7, 0);
		await click(t, 8, 0);
		await keys(t, 'Home', 'Delete', 'Control+z', 'Control+z');
		await t.p.click('#undo');
		await t.p.click('#redo');
	}, set(hi, 7, 0, '1')],
	// A Mac's Cmd is Meta, where a PC has Ctrl: both undo and redo.
	['edits undone by Cmd+Z as a Mac sends it, redone by Cmd+Shift+Z and Ctrl+Y', async (t) => {
		await click(t, 7, 0);
		await click(t, 8, 0);
		await keys(t, 'Meta+z');
		assert.deepEqual(await rows(t), set(hi, 7, 0, '1'));
		await keys(t, 'Meta+z', 'Meta+Shift+z', 'Meta+Shift+z', 'Control+z', 'Control+z', 'Control+y');
		assert.deepEqual(await rows(t), set(hi, 7, 0, '1'));
		await keys(t, 'Control+Shift+z');
	}, set(set(hi, 7, 0, '1'), 8, 0, '1')],
];

for (const kind of kinds) {
	for (const [what, act, want] of cases)
		test(`${kind}: ${what}`, async () => {
			const t = await open(browsers[kind]);
			await choose(t, glyph);
			await act(t);
			assert.deepEqual(await rows(t), want);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

	test(`${kind}: every edit undone gives back the BMP opened, byte for byte; redone, the edits again`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, glyph);
		await click(t, 0, 0);
		await drag(t, [0, 9], [3, 9]);
		await keys(t, 'Home', 'Insert');
		const edited = await rows(t);
		assert.deepEqual(edited, width(set(hi, 0, 0, '1').map((r, y) => `0${y === 9 ? `1111${r.slice(4)}` : r}`), 24));
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), false);
		for (let k = 0; k < 3; k++)
			await t.p.click('#undo');
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), true);
		assert.equal(await t.p.$eval('#bmp-row', (e) => e.hidden), true); // the BMP as opened again
		assert.deepEqual((await download(t, '#gettxt')).bytes, native(glyph).listing);
		for (let k = 0; k < 3; k++)
			await t.p.click('#redo');
		assert.equal(await t.p.$eval('#redo', (b) => b.disabled), true);
		assert.deepEqual(await rows(t), edited);
		assert.deepEqual(await violations(t), []);
		// The file of every picture follows.
		const all = (await download(t, '#getall')).bytes.toString('latin1');
		assert.equal(all, native(put('edited.bmp', (await download(t, '#getbmp')).bytes)).listing.toString('latin1').replace(/^TEXT/gm, 'glyph_ROW'));
		await t.p.close();
	});

	test(`${kind}: a blank picture of 20 columns, drawn on; a text, edited, keeps its edits until a new text is typed`, async () => {
		const t = await open(browsers[kind]);
		await fill(t, '#blank-width', '20');
		await t.p.click('#blank');
		const blank = width(Array(10).fill(''), 24);
		assert.deepEqual(await rows(t), blank);
		await drag(t, [19, 0], [19, 9]);
		assert.deepEqual(await rows(t), blank.map((r) => set([r], 19, 0, '1')[0]));
		// A text: drawn, then edited.
		await t.p.type('#text', 'Hi');
		const hi2 = await rows(t);
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), true); // typing is no edit
		await click(t, 11, 0);
		const edited = set(hi2, 11, 0, '1');
		assert.deepEqual(await rows(t), edited);
		await t.p.click('#list li:nth-child(1) .pick');
		await t.p.click('#list li:nth-child(2) .pick');
		assert.deepEqual(await rows(t), edited);
		await t.p.type('#text', '!');
		const typed = await rows(t);
		assert.equal(typed[0][11], '0');
		await t.p.click('#undo');
		assert.deepEqual(await rows(t), edited);
		await t.p.close();
	});
}

// The listing shown, as rows of '0' and '1' by label, top row first: the
// words a person reads, not the pixels drawn.
async function labelled(t) {
	const out = {};
	let at = null;
	for (const line of (await t.p.$eval('#listing', (e) => e.textContent)).split('\n'))
		if (/^\w+:$/.test(line))
			out[(at = line.slice(0, -1))] = '';
		else if (line.startsWith('    DB %'))
			out[at] += line.slice(8);
	return out;
}

for (const kind of kinds) {
	test(`${kind}: each row clicked is named by its label, as beside it and in the listing`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, glyph);
		for (let y = 0; y < 10; y++) {
			const before = await labelled(t);
			await click(t, 15, y);
			const label = await t.p.$eval('#labels', (e, k) => e.children[k].textContent, y);
			assert.equal(await text(t, '#at'), `Column 16 of 16, row ${label}: ink.`, `row ${y}`);
			const after = await labelled(t);
			const changed = Object.keys(after).filter((l) => after[l] !== before[l]);
			assert.deepEqual(changed, [label], `the listing changed under the label of row ${y}`);
			assert.equal(after[label][15], '1');
		}
		await t.p.close();
	});

	test(`${kind}: Undo offered the moment a click is an edit; Ctrl+Z and Ctrl+Y from a button, Cmd too`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, glyph);
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), true);
		await click(t, 5, 0);
		assert.equal(await t.p.$eval('#undo', (b) => b.disabled), false, 'Undo offered after the first click');
		// Downloaded: the focus on the button, the keys still undo.
		assert.deepEqual(await rows(t), set(hi, 5, 0, '1'));
		assert.equal(await t.p.evaluate(() => document.activeElement.id), 'gettxt');
		for (const [mod, key, want] of [['Control', 'z', hi], ['Control', 'y', set(hi, 5, 0, '1')], ['Meta', 'z', hi], ['Meta', 'Z', set(hi, 5, 0, '1')]]) {
			await t.p.focus('#gettxt');
			await t.p.keyboard.down(mod);
			if (key === 'Z')
				await t.p.keyboard.down('Shift');
			await t.p.keyboard.press(key);
			if (key === 'Z')
				await t.p.keyboard.up('Shift');
			await t.p.keyboard.up(mod);
			assert.deepEqual((await preview(t)).rows, want, `${mod}+${key}`);
			assert.equal(await t.p.$eval('#undo', (b) => b.disabled), want === hi, `Undo after ${mod}+${key}`);
			assert.equal(await t.p.$eval('#redo', (b) => b.disabled), want !== hi, `Redo after ${mod}+${key}`);
		}
		// In a text field the keys are the field's own.
		await fill(t, '#text', 'ab');
		await t.p.keyboard.down('Control');
		await t.p.keyboard.press('z');
		await t.p.keyboard.up('Control');
		assert.equal(await t.p.$eval('#name', (e) => e.textContent), 'text');
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

	for (const file of [glyph, `${fixtures}/glyph13.bmp`, `${fixtures}/ok.png`])
		test(`${kind}: ${file.split('/').pop()}: pixel after pixel at fixed points of the window, each read back where it was clicked`, async () => {
			const t = await open(browsers[kind]);
			await t.p.setViewport({ width: 800, height: 600 });
			await choose(t, file);
			const start = (await preview(t)).rows;
			// Where each pixel is, measured once, as a person aims once.
			const spots = [];
			for (let k = 0; k < 8; k++)
				spots.push([(3 * k) % start[0].length, k, ...(await spot(t, (3 * k) % start[0].length, k))]);
			// Its top left corner: a picture whose listing is not padded (13
			// columns) is padded once edited, and grows to the right only.
			const corner = () => t.p.$eval('#preview', (c) => JSON.stringify([c.getBoundingClientRect().left, c.getBoundingClientRect().top]));
			const box = await corner();
			let want = start;
			for (const [x, y, sx, sy] of spots) {
				await t.p.mouse.click(sx, sy);
				want = set(want, x, y);
				const got = (await preview(t)).rows;
				assert.deepEqual(width(got, start[0].length), want, `the pixel ${x}, ${y} and no other`);
				assert.ok(got.every((r) => !r.slice(start[0].length).includes('1')), 'nothing in the padding');
				assert.equal(await corner(), box, `the preview where it was after ${x}, ${y}`);
			}
			await t.p.close();
		});
}

for (const kind of kinds)
	test(`${kind}: a listing read back and a picture remade, edited; an option changed after the edit is undone back to it`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, put('glyph.txt', native(glyph).listing));
		await click(t, 15, 9);
		assert.deepEqual(await rows(t), set(hi, 15, 9, '1'));
		await choose(t, `${fixtures}/ok.png`);
		const ok = await rows(t);
		await click(t, 0, 0);
		const edited = set(ok, 0, 0);
		assert.deepEqual(await rows(t), edited);
		await t.p.click('#invert');
		assert.deepEqual(await rows(t), ok.map((r) => r.replace(/[01]/g, (d) => (d === '1' ? '0' : '1'))));
		await t.p.click('#undo');
		assert.deepEqual(await rows(t), edited);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

for (const kind of kinds)
	test(`${kind}: a column of padding deleted: said so, and nothing changes`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, glyph);
		await keys(t, 'Home', 'Insert', 'End', 'Delete');
		assert.deepEqual(await messages(t), ['glyph: column 24 is blank padding, up to a multiple of the width it is padded to; it goes when the picture is narrower.']);
		assert.deepEqual(await rows(t), width(hi.map((r) => `0${r}`), 24));
		await t.p.close();
	});
