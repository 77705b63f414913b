// Every frame of an animated GIF, PNG or WebP a picture of its own, each
// frame whole as it is shown (Pillow's frames, the same files), in the
// browsers that can give them; where a browser cannot, the first frame and a
// message saying so.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { choose, download, everybrowser, kinds, made, messages, native, open, pagefile, patience, put, rowsof, sh, test } from './browser.mjs';

const browsers = everybrowser();

// Three frames: the glyph, a box drawn over it (a frame smaller than the
// picture, the one before kept under it), and the glyph in negative.
const gif = made('anim.gif', 'convert -delay 10 -dispose none ok.pbm -page +3+2 -size 5x4 xc:black -page +0+0 \\( ok.pbm -negate \\) GIF:-');
const pil = (format) => made(`anim.${format}`, `/usr/bin/python3 -c "import sys; from PIL import Image, ImageOps; a = Image.open('ok.pbm').convert('RGB'); b = a.copy(); b.paste((0, 0, 0), (3, 2, 8, 6)); a.save(sys.stdout.buffer, '${format.toUpperCase()}', save_all=True, append_images=[b, ImageOps.invert(a)], duration=100, lossless=True)"`);

// Animations Pillow writes, three frames of 16 x 10 on a white ground with
// two bars of ink, each frame a box more: Pillow writes only what changed,
// so the later frames are smaller than the picture. P frames are palette
// indices (0 white, 1 black, 2 the transparent one), RGBA frames colours.
const animation = (name, frames, save) => made(name, `/usr/bin/python3 -c "
import sys
from PIL import Image
W, H = 16, 10
pal = [255, 255, 255, 0, 0, 0, 255, 0, 0] + [0] * (3 * 253)
K, T = (0, 0, 0, 255), (0, 0, 0, 0)
def frame(mode, boxes):
    im = Image.new(mode, (W, H), 0 if mode == 'P' else (255, 255, 255, 255))
    if mode == 'P':
        im.putpalette(pal)
    for x0, y0, x1, y1, c in boxes:
        for y in range(y0, y1):
            for x in range(x0, x1):
                im.putpixel((x, y), c)
    return im
bars = lambda c: [(2, 1, 6, 9, c), (9, 1, 13, 9, c)]
f = [${frames}]
f[0].save(sys.stdout.buffer, save_all=True, append_images=f[1:], duration=100, ${save})"`);
const files = [
	['GIF', gif],
	['PNG', pil('png')],
	['WebP', pil('webp')],
	['GIF, each frame disposed to the background, a transparent index', animation('background.gif',
		"frame('P', bars(1)), frame('P', bars(1) + [(4, 3, 11, 7, 2), (6, 4, 9, 6, 1)]), frame('P', bars(1) + [(0, 0, 3, 3, 1)])",
		"format='GIF', disposal=[1, 2, 1], transparency=2, optimize=False")],
	['GIF, a frame disposed to the one before', animation('previous.gif',
		"frame('P', bars(1)), frame('P', bars(1) + [(0, 7, 16, 10, 1)]), frame('P', bars(1) + [(6, 0, 9, 10, 1)])",
		"format='GIF', disposal=[1, 3, 1], transparency=2, optimize=False")],
	['PNG, disposed to the background, blended over', animation('over.png',
		"frame('RGBA', bars(K)), frame('RGBA', bars(K) + [(0, 7, 8, 10, K)]), frame('RGBA', bars(K) + [(0, 7, 8, 10, T), (12, 0, 16, 3, K)])",
		"format='PNG', disposal=[0, 1, 0], blend=[0, 1, 1], default_image=False")],
	['PNG, disposed to the one before, its source put over what was there', animation('source.png',
		"frame('RGBA', bars(K)), frame('RGBA', bars(K) + [(3, 3, 12, 6, T), (0, 8, 4, 10, K)]), frame('RGBA', bars(K) + [(0, 0, 16, 1, K)])",
		"format='PNG', disposal=[0, 2, 0], blend=[0, 0, 0], default_image=False")],
];

// Each frame's rows as Pillow gives them, top first, '1' for a dark pixel
// once laid on white, as the page takes a transparent one for the ground.
function frames(file) {
	return JSON.parse(sh('/usr/bin/python3', ['-c', `import sys, json
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
grey = lambda r, g, b, a: (0.299 * r + 0.587 * g + 0.114 * b) * a / 255 + 255 * (1 - a / 255)
print(json.dumps([[''.join('1' if grey(*f.getpixel((x, y))) < 128 else '0' for x in range(f.width)) for y in range(f.height)]
    for f in (g.convert('RGBA') for g in ImageSequence.Iterator(im))]))`, file]).toString());
}

const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));

// The page in the browser kind, or in Chromium with no ImageDecoder, as
// Safari has none: there the page decodes a GIF's and a PNG's frames itself.
async function page(kind) {
	if (kind !== 'chromium, no ImageDecoder')
		return open(browsers[kind]);
	const b = browsers.chromium;
	const p = await b.browser.newPage();
	await p.evaluateOnNewDocument(() => delete window.ImageDecoder);
	await p.goto(pathToFileURL(pagefile).href);
	await p.waitForSelector('#files');
	return { p, b, errors: [], requests: [] };
}

for (const kind of [...kinds, 'chromium, no ImageDecoder'])
	for (const [what, file] of files)
		test(`${kind}: an animated ${what}, every frame a picture of its own`, async () => {
			const t = await page(kind);
			const want = frames(file);
			assert.equal(want.length, 3);
			await choose(t, file);
			const name = file.split('/').pop(), stem = name.replace(/\.\w+$/, '');
			if (name.endsWith('.webp') && !(await t.p.evaluate(() => typeof ImageDecoder !== 'undefined'))) {
				assert.deepEqual(await messages(t), [`${name}: it holds 3 frames, and this browser gives only the first: that one was taken.`]);
				assert.deepEqual(await names(t), [stem]);
				assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), want[0]);
				await t.p.close();
				return;
			}
			assert.deepEqual(await messages(t), []);
			assert.deepEqual(await names(t), [1, 2, 3].map((k) => `${stem}-${k}`));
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
			assert.deepEqual(all.match(/^\w+9:/gm), [1, 2, 3].map((k) => `${stem}_${k}_ROW9:`));
			assert.deepEqual(t.errors, []);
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
