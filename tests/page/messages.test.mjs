// Where the page speaks: a message next to the control that caused it,
// announced and within the window; and a sentence in plain words of what was
// made, above what the tool printed, which stays as the native tool's.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe } from 'node:test';
import { choose, examples, fixtures, made, messages, native, open, put, start, test, text, until } from './browser.mjs';

// glyph.bmp with its width field set to v.
function width(v) {
	const g = Buffer.from(fs.readFileSync(`${examples}/glyph.bmp`));
	g.writeUInt32LE(v, 18);
	return put('zero.bmp', g);
}

// Types s into the box for pasted listings, as a person does.
async function type(t, s) {
	await t.p.$eval('#pasted', (e) => (e.value = ''));
	await t.p.type('#pasted', s);
}

// Each case: what is loaded first, what is then done, the message, and the
// control it is beside.
const cases = [
	['Remake on a 32767-wide BMP', async (t) => {
		await choose(t, made('wide.bmp', 'pbmmake -white 32767 10 | ppmtobmp -bpp 8'));
	}, (t) => t.p.click('#remake'), /^wide: /, '#remake'],
	['Draw it on text that is no listing', async (t) => {
		await choose(t, `${examples}/glyph.bmp`, `${fixtures}/glyph13.bmp`);
		await type(t, 'hello');
	}, (t) => t.p.click('#draw'), /^pasted: not a listing: line 1: "hello" is neither a label nor a DB line\.$/, '#draw'],
	['an option that would make the picture too wide', async (t) => {
		await t.p.select('#pad', '4');
		await t.p.$eval('#every', (e) => e.click()); // pad 4 for the picture opened next
		await choose(t, made('w.png', 'pbmmake 32761 10 | pnmtopng'));
	}, (t) => t.p.select('#pad', '8'), /^w: 32761 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8\.$/, '#pad'],
	['a prefix another picture has', async (t) => {
		await choose(t, `${examples}/glyph.bmp`, `${fixtures}/glyph12.bmp`);
	}, async (t) => {
		const input = await t.p.$('#list li:nth-child(2) input');
		await input.click({ count: 3 });
		await input.type('glyph_ROW');
		await t.p.keyboard.press('Tab');
	}, /^glyph_ROW: already the labels of glyph/, '#list li:nth-child(2) input'],
	['a file that is no picture', async (t) => {
		await choose(t, `${examples}/glyph.bmp`);
	}, (t) => choose(t, put('empty.png', '')), /^empty\.png: the file is empty\.$/, '#files'],
];

// What the page says first of each file, in words.
const said = [
	['glyph.bmp', () => `${examples}/glyph.bmp`, 'dbpix read this BMP as it is and wrote ten labelled rows of 2 DB lines each.'],
	['glyph13.bmp', () => `${fixtures}/glyph13.bmp`,
		'dbpix read this BMP as it is and wrote ten labelled rows of 2 DB lines each. It cannot tell you one thing about the file: see below.'],
	['a width of 0', () => width(0), 'dbpix read this BMP as it is and wrote ten labels and no DB lines, as the width it read is not above 0.'],
	['no BMP', () => put('nobmp.bmp', Buffer.from('BX and then some bytes')),
		'dbpix refused the file: it does not begin with the letters BM, as every BMP does.'],
	['ok.png', () => `${fixtures}/ok.png`,
		'The picture, 16 × 10 pixels, was made into a BMP 16 pixels wide and ten high, and dbpix wrote ten labelled rows of 2 DB lines each. Made with the options as they first are.'],
	['a listing', () => put('glyph.inc', native(`${examples}/glyph.bmp`).listing),
		'The listing was drawn as a picture 16 pixels wide and ten high, and from that dbpix wrote ten labelled rows of 2 DB lines each.'],
];

for (const kind of ['chromium', 'firefox'])
	describe(kind, { skip: kind === 'firefox' && !fs.existsSync('/usr/bin/firefox-esr') && 'no firefox-esr' }, () => {
		let b;
		before(async () => (b = await start(kind)));
		after(() => b?.browser.close());

		for (const [what, setup, act, want, control] of cases)
			test(`${what}: the message beside the control, announced, in the window`, async () => {
				const t = await open(b);
				await t.p.setViewport({ width: 800, height: 600 });
				await setup(t);
				await act(t);
				await until(t, 'a message', () => document.querySelectorAll('#messages p').length > 0);
				const m = await messages(t);
				assert.equal(m.length, 1);
				assert.match(m[0], want);
				const got = await t.p.evaluate((sel) => {
					const box = document.getElementById('messages');
					const c = document.querySelector(sel);
					const r = box.getBoundingClientRect();
					// Beside it: the next thing after the control's paragraph, or in its entry.
					const at = c.closest('li') ?? c.closest('p');
					const beside = at.tagName === 'LI' ? at.contains(box) : at.nextElementSibling?.contains(box);
					return { top: r.top, bottom: r.bottom, height: innerHeight, beside, live: box.getAttribute('role') };
				}, control);
				assert.equal(got.beside, true);
				assert.equal(got.live, 'alert');
				assert.ok(got.top >= 0 && got.bottom <= got.height, `the message is from ${got.top} to ${got.bottom} in a window ${got.height} high`);
				assert.deepEqual(t.errors, []);
				await t.p.close();
			});

		for (const [what, file, sentence] of said)
			test(`${what}: said first in words, above what the tool printed`, async () => {
				const t = await open(b);
				const f = file();
				await choose(t, f);
				assert.equal(await text(t, '#said'), sentence);
				assert.equal(await t.p.$eval('#said', (e) => e.offsetParent !== null &&
					Boolean(e.compareDocumentPosition(document.getElementById('report')) & Node.DOCUMENT_POSITION_FOLLOWING)), true);
				if (/\.bmp$/.test(f))
					assert.equal(await text(t, '#report'), native(f).stdout);
				await t.p.close();
			});
	});
