// The pencil's history on its own: each edit, undone and redone, against
// rows worked out here as strings ('0' and '1', top row first), so that a
// wrong column, a wrong width or a stale redo shows as a wrong row.
import assert from 'node:assert/strict';
import { test } from 'node:test';

const { Pencil, rows: ten } = await import(`${process.env.DBPIX_WEB}/model/pencil.mjs`);

// A pencil holding rows (top first, each as wide).
function of(rs) {
	const w = rs[0].length;
	return new Pencil(w, Uint8Array.from(rs.join(''), (c) => Number(c)));
}

// The rows p holds, top first.
function rowsof(p) {
	const out = [];
	for (let y = 0; y < ten; y++)
		out.push([...p.bits.subarray(y * p.width, (y + 1) * p.width)].join(''));
	assert.equal(p.bits.length, p.width * ten, 'the bits are ten rows of the width');
	return out;
}

// Ten rows, each column of a different pattern, so that a column moved,
// lost or taken from the next row shows: row y has ink where (x + y) % 3 is 0.
const pattern = (w) => Array.from({ length: ten }, (_, y) => Array.from({ length: w }, (_, x) => ((x + y) % 3 === 0 ? '1' : '0')).join(''));
const start = pattern(7);

// The rows rs with the pixel x, y set to v, widened to x + 1 when past them.
function set(rs, x, y, v) {
	const w = Math.max(rs[0].length, x + 1);
	return rs.map((r, k) => {
		const s = r.padEnd(w, '0');
		return k === y ? s.slice(0, x) + v + s.slice(x + 1) : s;
	});
}

// Each case: what it is, what is done to a pencil of start, and the rows
// after it, after one undo, and after the redo of that undo.
const cases = [
	['a pixel set in the picture', (p) => p.put(1, 4, 1), set(start, 1, 4, '1'), start],
	['a pixel past the right edge widens the picture to it, nothing else set', (p) => p.put(9, 3, 1), set(start, 9, 3, '1'), start],
	// Row 3's first pixel is ink: read in its place, the column just past the
	// edge of row 2 would look inked already, and nothing would change.
	['the column just past the right edge of a row is blank, and inked by a click there', (p) => {
		assert.equal(p.get(7, 2), 0);
		assert.equal(p.put(7, 2, 1), true);
	}, set(start, 7, 2, '1'), start],
	['a stroke past the edge, undone, gives the width back', (p) => {
		p.begin();
		p.put(6, 0, 1);
		p.put(8, 1, 1);
		p.put(11, 2, 1);
		p.end();
	}, set(set(set(start, 6, 0, '1'), 8, 1, '1'), 11, 2, '1'), start],
	['a column inserted in the middle', (p) => p.insert(3), start.map((r) => `${r.slice(0, 3)}0${r.slice(3)}`), start],
	['two columns inserted at the left', (p) => p.insert(0, 2), start.map((r) => `00${r}`), start],
	['a column deleted, its pixels put back by undo', (p) => assert.equal(p.remove(3), true), start.map((r) => r.slice(0, 3) + r.slice(4)), start],
	['the last two columns deleted', (p) => assert.equal(p.remove(5, 2), true), start.map((r) => r.slice(0, 5)), start],
	['a whole picture replaced', (p) => p.replace(4, new Uint8Array(40).fill(1)), Array(ten).fill('1111'), start],
];

for (const [what, act, after, undone] of cases)
	test(what, () => {
		const p = of(start);
		act(p);
		assert.deepEqual(rowsof(p), after, 'after the edit');
		assert.equal(p.undo(), true);
		assert.deepEqual(rowsof(p), undone, 'undone');
		assert.equal(p.redo(), true);
		assert.deepEqual(rowsof(p), after, 'redone');
		assert.equal(p.redo(), false, 'nothing more to redo');
	});

test('a new edit after an undo leaves nothing to redo', () => {
	const p = of(start);
	p.put(0, 1, 1);
	p.undo();
	p.put(1, 0, 1);
	assert.equal(p.undone.length, 0);
	assert.equal(p.redo(), false, 'the edit undone is not redone over the new one');
	assert.deepEqual(rowsof(p), set(start, 1, 0, '1'));
	assert.equal(p.undo(), true);
	assert.deepEqual(rowsof(p), start);
	assert.equal(p.undo(), false);
});

test('every kind of edit, one after another, undone back to the start and redone', () => {
	const p = of(start);
	const seen = [rowsof(p)];
	const steps = [
		() => p.put(8, 9, 1),
		() => p.insert(2),
		() => p.remove(0),
		() => p.put(3, 3, 1 - p.get(3, 3)),
		() => p.remove(p.width - 1),
		() => p.insert(p.width, 3),
	];
	for (const step of steps) {
		step();
		seen.push(rowsof(p));
	}
	for (let k = steps.length - 1; k >= 0; k--) {
		assert.equal(p.undo(), true);
		assert.deepEqual(rowsof(p), seen[k], `undone to step ${k}`);
	}
	for (let k = 1; k <= steps.length; k++) {
		assert.equal(p.redo(), true);
		assert.deepEqual(rowsof(p), seen[k], `redone to step ${k}`);
	}
});

// Replacements in a row are one edit only when of the same kind: a line
// retyped is undone at once, but not together with an options change.
const replacements = [
	['two of the same kind are one edit', ['text', 'text'], 1],
	['an options change and a text', ['options', 'text'], 2],
	['a text and an options change', ['text', 'options'], 2],
	['options, options, text', ['options', 'options', 'text'], 2],
];
for (const [what, kinds, edits] of replacements)
	test(`replacements: ${what}`, () => {
		const p = of(start);
		p.put(1, 0, 1); // an edit first, so that a text replaces as an edit
		const before = rowsof(p);
		kinds.forEach((kind, k) => p.replace(k + 1, new Uint8Array((k + 1) * ten).fill(1), kind));
		for (let k = 0; k < edits; k++)
			assert.equal(p.undo(), true);
		assert.deepEqual(rowsof(p), before, `${edits} undos reach the picture before the replacements`);
		if (edits > 1) {
			p.redo();
			assert.equal(p.width, kinds.findLastIndex((k) => k !== kinds[kinds.length - 1]) + 1, 'one undo less stops at the last of the other kind');
		}
	});
