// A picture file's own structure checked before the browser decodes it, as
// one browser turns a damaged file into pixels without a word where another
// refuses it: PNG chunks and their CRCs, GIF blocks, JPEG markers, the WebP
// RIFF size. Also how many frames the file holds, from the same walk, and
// what was taken that a strict reading would not (notes in words).

// The CRC-32 of PNG chunks, a table of the bytes' remainders.
const table = new Uint32Array(256).map((_, n) => {
	let c = n;
	for (let k = 0; k < 8; k++)
		c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
	return c;
});

// The CRC-32 of b from from to to.
export function crc(b, from, to) {
	let c = 0xffffffff;
	for (let k = from; k < to; k++)
		c = table[(c ^ b[k]) & 0xff] ^ (c >>> 8);
	return (c ^ 0xffffffff) >>> 0;
}

// Whether the bytes at k spell s.
const at = (b, s, k = 0) => b.length >= k + s.length && [...s].every((c, i) => b[k + i] === c.charCodeAt(0));

// The kind of picture b holds, by its first bytes: 'png', 'gif', 'jpeg',
// 'webp', or null for any other.
export function kind(b) {
	if (at(b, '\x89PNG'))
		return 'png';
	if (at(b, 'GIF8'))
		return 'gif';
	if (b.length >= 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff)
		return 'jpeg';
	if (at(b, 'RIFF') && at(b, 'WEBP', 8))
		return 'webp';
	return null;
}

// A PNG's chunks: { frames, notes }, or throws an Error saying what is
// wrong. The frames are the fcTL chunks found: the count acTL claims is only
// a claim, and a wrong one is said.
function png(b) {
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	if (!at(b, '\x89PNG\r\n\x1a\n'))
		throw new Error('its signature is not the 8 bytes every PNG begins with (was it copied as text?)');
	let claimed = null, found = 0, idat = false;
	for (let k = 8, n = 0; ; n++) {
		if (k + 8 > b.length)
			throw new Error(`it ends at byte ${b.length}, before its IEND chunk`);
		const len = v.getUint32(k), type = String.fromCharCode(...b.subarray(k + 4, k + 8));
		if (!/^[A-Za-z]{4}$/.test(type))
			throw new Error(`the chunk at byte ${k} has no name of four letters`);
		if (n === 0 && (type !== 'IHDR' || len !== 13))
			throw new Error('it does not begin with its IHDR chunk');
		if (len > 0x7fffffff || k + 12 + len > b.length)
			throw new Error(`it ends at byte ${b.length}, inside its ${type} chunk at byte ${k} of ${len} bytes`);
		if (crc(b, k + 4, k + 8 + len) !== v.getUint32(k + 8 + len))
			throw new Error(`the ${type} chunk at byte ${k} fails its CRC check: its bytes are not the ones written`);
		if (type === 'IDAT')
			idat = true;
		if (type === 'acTL' && len >= 8)
			claimed = v.getUint32(k + 8);
		if (type === 'fcTL')
			found++;
		if (type === 'IEND') {
			if (!idat)
				throw new Error('it holds no pixels (no IDAT chunk)');
			const notes = [];
			if (claimed !== null && claimed !== found)
				notes.push(`its acTL chunk claims ${claimed} ${claimed === 1 ? 'frame' : 'frames'} where it holds ${found}`);
			return { frames: claimed === null ? 1 : Math.max(found, 1), notes };
		}
		k += 12 + len;
	}
}

// The LZW code sizes a GIF's pixels may begin with: the format has none
// below 2, and from 12 the first code (the clear code, one bit wider) is
// already past the 12 bits an LZW code has in a GIF.
const lzw = { least: 2, most: 11 };

// A GIF's blocks: { frames, notes }, or throws an Error saying what is
// wrong. A file that ends after a whole frame, its trailer missing, is
// taken, as every browser shows it, and said.
function gif(b) {
	if (!at(b, 'GIF87a') && !at(b, 'GIF89a'))
		throw new Error('its signature is neither GIF87a nor GIF89a');
	const end = (what) => new Error(`it ends at byte ${b.length}${what ? `, inside ${what}` : ''}, before its trailer`);
	// Skips the sub-blocks from k, up to and with the empty one.
	const blocks = (k, what) => {
		for (; ;) {
			if (k >= b.length)
				throw end(what);
			if (b[k] === 0)
				return k + 1;
			k += 1 + b[k];
		}
	};
	const colours = (flags) => (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
	if (b.length < 13)
		throw end('its screen descriptor');
	let k = 13 + colours(b[10]), frames = 0;
	for (; ;) {
		if (k >= b.length && frames > 0)
			return { frames, notes: [`it ends at byte ${b.length} without its trailer, the byte that closes a GIF: the ${frames === 1 ? 'picture before it was' : `${frames} frames before it were`} taken`] };
		if (k >= b.length)
			throw end('its header');
		const c = b[k];
		if (c === 0x3b) {
			if (frames === 0)
				throw new Error('it holds no picture');
			return { frames, notes: [] };
		}
		if (c === 0x21) {
			if (k + 2 > b.length)
				throw end('an extension');
			k = blocks(k + 2, 'an extension');
		} else if (c === 0x2c) {
			if (k + 11 > b.length)
				throw end(`the header of frame ${frames + 1}`);
			k += 10 + colours(b[k + 9]);
			if (k >= b.length)
				throw end(`frame ${frames + 1}`);
			if (b[k] < lzw.least || b[k] > lzw.most)
				throw new Error(`the pixels of frame ${frames + 1} begin with an LZW code size of ${b[k]}, where ${lzw.least} to ${lzw.most} can be read`);
			k = blocks(k + 1, `the pixels of frame ${frames + 1}`);
			frames++;
		} else {
			throw new Error(`byte ${k} holds ${c}, where a block or the trailer should begin`);
		}
	}
}

// A JPEG's markers: { frames, notes }, or throws an Error saying what is
// wrong. Zero bytes between segments are skipped, as decoders skip them,
// and said.
function jpeg(b) {
	let frame = false, scan = false, zeros = 0, first = 0;
	for (let k = 2; ;) {
		if (k < b.length && b[k] === 0) {
			const from = k;
			while (k < b.length && b[k] === 0)
				k++;
			if (k < b.length && b[k] === 0xff) {
				first ||= from;
				zeros += k - from;
				continue;
			}
			k = from;
		}
		if (k + 2 > b.length)
			throw new Error(`it ends at byte ${b.length}, before its end marker (EOI)`);
		if (b[k] !== 0xff)
			throw new Error(`byte ${k} holds ${b[k]}, where a marker should begin`);
		const m = b[k + 1];
		if (m === 0xff) { // fill
			k++;
			continue;
		}
		if (m === 0xd9) {
			if (!frame || !scan)
				throw new Error(`it ends at byte ${k} with no ${frame ? 'scan' : 'frame'} before its end marker`);
			const notes = zeros ? [`${zeros} zero ${zeros === 1 ? 'byte' : 'bytes'} between its segments, from byte ${first}, were skipped as decoders skip them`] : [];
			return { frames: 1, notes };
		}
		if (m === 0x00 || m === 0xd8 || (m >= 0xd0 && m <= 0xd7) || m === 0x01)
			throw new Error(`byte ${k} holds the marker ${m.toString(16).toUpperCase()}, out of place`);
		if (m >= 0x02 && m <= 0xbf)
			throw new Error(`byte ${k} holds the reserved marker ${m.toString(16).toUpperCase()}, where a segment should begin`);
		// JPG, the hierarchical DHP and EXP and the extensions JPG0 to JPG13:
		// one browser refuses them where another shows the file.
		if (m === 0xc8 || m === 0xde || m === 0xdf || (m >= 0xf0 && m <= 0xfd))
			throw new Error(`byte ${k} holds the marker ${m.toString(16).toUpperCase()}, of a JPEG extension that not every browser reads`);
		if (k + 4 > b.length)
			throw new Error(`it ends at byte ${b.length}, inside a marker`);
		const len = (b[k + 2] << 8) | b[k + 3];
		if (len < 2 || k + 2 + len > b.length)
			throw new Error(`it ends at byte ${b.length}, inside the segment at byte ${k} of ${len} bytes`);
		if ((m >= 0xc0 && m <= 0xcf) && m !== 0xc4 && m !== 0xc8 && m !== 0xcc)
			frame = true;
		k += 2 + len;
		if (m === 0xda) {
			if (!frame)
				throw new Error(`its scan at byte ${k - 2 - len} comes before any frame header`);
			scan = true;
			// The coded data, up to the next marker that is not a restart.
			while (k + 1 < b.length && !(b[k] === 0xff && b[k + 1] !== 0 && (b[k + 1] < 0xd0 || b[k + 1] > 0xd7)))
				k++;
			if (k + 1 >= b.length)
				throw new Error(`it ends at byte ${b.length}, inside its coded pixels, before its end marker (EOI)`);
		}
	}
}

// A WebP's RIFF size and chunks: { frames, notes }, or throws an Error
// saying what is wrong.
function webp(b) {
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	if (b.length < 12)
		throw new Error(`it ends at byte ${b.length}, inside its RIFF header`);
	const size = v.getUint32(4, true) + 8;
	if (size > b.length)
		throw new Error(`its RIFF header gives ${size} bytes and the file holds ${b.length}: it was cut short`);
	let frames = 0, image = false;
	for (let k = 12; k < size;) {
		if (k + 8 > size)
			throw new Error(`the chunk at byte ${k} does not fit in the ${size} bytes its RIFF header gives`);
		const len = v.getUint32(k + 4, true);
		const type = String.fromCharCode(...b.subarray(k, k + 4));
		if (k + 8 + len > size)
			throw new Error(`its ${type} chunk at byte ${k} of ${len} bytes runs past the ${size} bytes its RIFF header gives`);
		if (type === 'ANMF')
			frames++;
		if (type === 'VP8 ' || type === 'VP8L' || type === 'ANMF')
			image = true;
		k += 8 + len + (len & 1);
	}
	if (!image)
		throw new Error('it holds no picture (no VP8, VP8L or ANMF chunk)');
	return { frames: Math.max(frames, 1), notes: [] };
}

const walkers = { png, gif, jpeg, webp };

// What is wrong with the picture file b, in words ("a damaged PNG: ..."), or
// null when its structure is sound or it is of no kind checked here.
export function damage(b) {
	const k = kind(b);
	if (!k)
		return null;
	try {
		walkers[k](b);
		return null;
	} catch (e) {
		return `a damaged ${k === 'webp' ? 'WebP' : k.toUpperCase()} file: ${e.message}.`;
	}
}

// How many frames the sound picture file b holds (1 for a still one).
export function frames(b) {
	return look(b).frames;
}

// What the walk of the sound picture file b found: { frames, notes }, notes
// what was taken that a strict reading would refuse, each in words.
export function look(b) {
	const k = kind(b);
	return k ? walkers[k](b) : { frames: 1, notes: [] };
}
