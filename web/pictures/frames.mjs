// Every frame of an animated GIF, PNG or WebP, as the browser's ImageDecoder
// gives them, each whole as it is shown; where a browser has none (Safari's
// WebKit), a GIF's and a PNG's frames decoded here, and of a WebP only the
// first frame can be had, from decode.mjs.
import { apngparts, compose } from './apng.mjs';
import { kind } from './check.mjs';
import { rgba } from './decode.mjs';
import { gifframes } from './gif.mjs';

const types = { gif: 'image/gif', png: 'image/png', webp: 'image/webp' };

// The frames of the picture in bytes, each { data (RGBA), width, height }, or
// null when this browser cannot give them.
export async function allframes(bytes) {
	const type = types[kind(bytes)];
	if (!type)
		return null;
	if (typeof ImageDecoder === 'undefined' || !(await ImageDecoder.isTypeSupported(type)))
		return ours(bytes, type);
	const d = new ImageDecoder({ data: bytes, type, premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
	try {
		await d.tracks.ready;
		await d.completed;
		const out = [];
		for (let k = 0; k < d.tracks.selectedTrack.frameCount; k++) {
			out.push(rgba((await d.decode({ frameIndex: k })).image));
		}
		return out;
	} catch {
		return null;
	} finally {
		d.close();
	}
}

// Each frame's PNG decoded by the browser, as a still picture is.
async function still(png) {
	return rgba(await createImageBitmap(new Blob([png], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' }));
}

// The frames of a GIF or an animated PNG decoded here, or null for a WebP.
async function ours(bytes, type) {
	if (type === 'image/gif')
		return gifframes(bytes);
	if (type === 'image/png')
		return compose(apngparts(bytes), still);
	return null;
}
