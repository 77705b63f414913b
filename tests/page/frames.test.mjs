// Every frame of an animated GIF, PNG or WebP a picture of its own, each
// frame whole as it is shown (Pillow's frames, the same files), in the
// browsers that can give them; where a browser cannot, the first frame and a
// message saying so.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { choose, download, everybrowser, kinds, made, messages, native, open, pagefile, patience, put, rowsof, sh } from './browser.mjs';

const browsers = everybrowser();

// Three frames: the glyph, a box drawn over it (a frame smaller than the
// picture, the one before kept under it), and the glyph in negative.
const gif = made('anim.gif', 'convert -delay 10 -dispose none ok.pbm -page +3+2 -size 5x4 xc:black -page +0+0 \\( ok.pbm -negate \\) GIF:-');
const pil = (format) => made(`anim.${format}`, `/usr/bin/python3 -c "import sys; from PIL import Image, ImageOps; a = Image.open('ok.pbm').convert('RGB'); b = a.copy(); b.paste((0, 0, 0), (3, 2, 8, 6)); a.save(sys.stdout.buffer, '${format.toUpperCase()}', save_all=True, append_images=[b, ImageOps.invert(a)], duration=100, lossless=True)"`);
const files = [['GIF', gif], ['PNG', pil('png')], ['WebP', pil('webp')]];

// Each frame's rows as Pillow gives them, top first, '1' for a dark pixel.
function frames(file) {
	return JSON.parse(sh('/usr/bin/python3', ['-c', `import sys, json
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
print(json.dumps([[''.join('1' if f.getpixel((x, y)) < 128 else '0' for x in range(f.width)) for y in range(f.height)]
    for f in (g.convert('L') for g in ImageSequence.Iterator(im))]))`, file]).toString());
}

const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));

for (const kind of kinds)
	for (const [what, file] of files)
		test(`${kind}: an animated ${what}, every frame a picture of its own`, async () => {
			const t = await open(browsers[kind]);
			const want = frames(file);
			assert.equal(want.length, 3);
			await choose(t, file);
			const ext = file.split('.').pop();
			if (!(await t.p.evaluate(() => typeof ImageDecoder !== 'undefined'))) {
				assert.deepEqual(await messages(t), [`anim.${ext}: it holds 3 frames, and this browser gives only the first: that one was taken.`]);
				assert.deepEqual(await names(t), ['anim']);
				await t.p.close();
				return;
			}
			assert.deepEqual(await messages(t), []);
			assert.deepEqual(await names(t), ['anim-1', 'anim-2', 'anim-3']);
			for (let k = 0; k < 3; k++) {
				await t.p.click(`#list li:nth-child(${k + 1}) .pick`);
				const bmp = await download(t, '#getbmp');
				const txt = await download(t, '#gettxt');
				assert.deepEqual(txt.bytes, native(put('frame.bmp', bmp.bytes)).listing);
				assert.deepEqual(rowsof(txt.bytes), want[k], `frame ${k + 1}`);
			}
			// One file, each frame under its own labels.
			await t.p.select('#labelling', 'own');
			const all = (await download(t, '#getall')).bytes.toString('latin1');
			assert.deepEqual(all.match(/^\w+9:/gm), ['anim_1_ROW9:', 'anim_2_ROW9:', 'anim_3_ROW9:']);
			await t.p.close();
		});

test('chromium without ImageDecoder: the first frame, and a message that only it was taken', async () => {
	const b = browsers.chromium;
	const p = await b.browser.newPage();
	await p.evaluateOnNewDocument(() => delete window.ImageDecoder);
	await p.goto(pathToFileURL(pagefile).href);
	await p.waitForSelector('#files', { timeout: patience });
	const t = { p, b, errors: [], requests: [] };
	await choose(t, gif);
	assert.deepEqual(await messages(t), ['anim.gif: it holds 3 frames, and this browser gives only the first: that one was taken.']);
	assert.deepEqual(await names(t), ['anim']);
	assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), frames(gif)[0]);
	await t.p.close();
});

// An APNG whose acTL claims a million frames (its CRC made anew): the
// claim said, and no more than the three frames it holds taken, each as
// Pillow reads it; Chromium's decoder, finding the claim false, gives the
// first alone, as a browser without ImageDecoder does.
const claims = made('claims.png', `/usr/bin/python3 -c "import sys, struct, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
k = b.index(b'acTL') - 4
b[k + 8:k + 12] = struct.pack('>I', 1000000)
b[k + 16:k + 20] = struct.pack('>I', zlib.crc32(bytes(b[k + 4:k + 16])))
sys.stdout.buffer.write(b)" ${files[1][1]}`);
for (const kind of kinds)
	test(`${kind}: an APNG whose acTL claims 1000000 frames, the claim said`, async () => {
		const t = await open(browsers[kind]);
		await choose(t, claims);
		const claim = 'claims.png: its acTL chunk claims 1000000 frames where it holds 3';
		const want = frames(files[1][1]);
		const got = await names(t);
		if (got.length === 1) {
			assert.deepEqual(await messages(t), [`${claim}; it holds 3 frames, and this browser gives only the first: that one was taken.`]);
			assert.deepEqual(got, ['claims']);
		} else {
			assert.deepEqual(await messages(t), [`${claim}.`]);
			assert.deepEqual(got, ['claims-1', 'claims-2', 'claims-3']);
		}
		for (let k = 0; k < got.length; k++) {
			await t.p.click(`#list li:nth-child(${k + 1}) .pick`);
			assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), want[k], `frame ${k + 1}`);
		}
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});
