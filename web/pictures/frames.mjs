// Every frame of an animated GIF, PNG or WebP, as the browser's ImageDecoder
// gives them, each whole as it is shown; where a browser has none, only the
// first frame can be had, from decode.mjs.
import { kind } from './check.mjs';
import { rgba } from './decode.mjs';

const types = { gif: 'image/gif', png: 'image/png', webp: 'image/webp' };

// The frames of the picture in bytes, each { data (RGBA), width, height }, or
// null when this browser cannot give them.
export async function allframes(bytes) {
	const type = types[kind(bytes)];
	if (!type || typeof ImageDecoder === 'undefined' || !(await ImageDecoder.isTypeSupported(type)))
		return null;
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
