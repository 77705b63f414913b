// What a BMP's whole header says, and what in it the console tool cannot
// tell its user: the tool reads only the signature, the offset and the width.
import { widest } from './remake.mjs';

const methods = ['none', 'RLE8', 'RLE4', 'bit fields', 'JPEG', 'PNG', 'alpha bit fields'];

// The header of bytes, a BMP: { offset, hsize, width, height, topdown, bpp,
// compression, palette: [[r, g, b], ...] }, or null when it is too short to say.
export function readbmp(bytes) {
	const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
	if (bytes.length < 26 || bytes[0] !== 0x42 || bytes[1] !== 0x4d)
		return null;
	const offset = v.getUint32(10, true);
	const hsize = v.getUint32(14, true);
	let width, height, bpp, compression = 0, used = 0, entry = 4;
	if (hsize === 12) {
		width = v.getInt16(18, true);
		height = v.getInt16(20, true);
		bpp = v.getUint16(24, true);
		entry = 3;
	} else {
		if (bytes.length < 34)
			return null;
		width = v.getInt32(18, true);
		height = v.getInt32(22, true);
		bpp = v.getUint16(28, true);
		compression = v.getUint32(30, true);
		used = bytes.length >= 50 ? v.getUint32(46, true) : 0;
	}
	const palette = [];
	if (bpp <= 8) {
		const n = Math.min(used || 1 << bpp, 256);
		for (let k = 0, at = 14 + hsize; k < n && at + 3 <= bytes.length; k++, at += entry)
			palette.push([bytes[at + 2], bytes[at + 1], bytes[at]]);
	}
	return { offset, hsize, width, height: Math.abs(height), topdown: height < 0, bpp, compression, palette };
}

// What is wrong with the BMP bytes for the tool, in plain words, given the
// grid of the listing the tool made of it (readback.mjs's pixels): a list of
// { code, text }, empty when nothing is.
export function problems(bytes, grid) {
	const h = readbmp(bytes);
	const out = [];
	const say = (code, text) => out.push({ code, text });
	if (bytes[0] !== 0x42 || bytes[1] !== 0x4d)
		say('notbmp', 'The file does not begin with the letters BM, so it is no BMP, whatever its name says; if it is a picture of another kind, remake it.');
	if (!h)
		return out;
	if (h.compression !== 0 && h.compression !== 3) {
		say('compressed', `The pixels are compressed (${methods[h.compression] ?? `method ${h.compression}`}): dbpix reads one uncompressed byte a pixel, so this listing holds the compressed bytes, not the picture.`);
	} else if (h.bpp !== 8) {
		say('depth', `The picture has ${h.bpp} bits a pixel: dbpix reads 8, one byte a pixel, so this listing is of the packed bytes, not the picture.`);
	}
	if (h.width > widest)
		say('wide', `The picture is ${h.width} pixels wide: dbpix reads at most ${widest}, and takes this width as ${h.width << 16 >> 16}.`);
	if (h.topdown)
		say('topdown', 'The file stores its rows top first (a negative height): the listing is upside down, the picture\'s top row at TEXT9.');
	const eight = h.bpp === 8 && h.compression === 0;
	if (eight && h.width % 4 !== 0 && h.width > 0 && h.width <= widest) {
		const stride = Math.ceil(h.width / 4) * 4;
		say('stride', `The width, ${h.width}, is not a multiple of 4: the file pads each row to ${stride} bytes and dbpix reads that padding as pixels, so the rows drift sideways.`);
	}
	if (h.height < 10)
		say('short', `The picture is ${h.height} ${h.height === 1 ? 'row' : 'rows'} high: dbpix always reads ten, so ${10 - h.height} more are read past its pixels, as 1 where the file ends.`);
	else if (h.height > 10)
		say('tall', `The picture is ${h.height} rows high: dbpix reads ten, the ${h.topdown ? 'top' : 'bottom'} ten, and leaves the other ${h.height - 10} out.`);
	if (eight && h.width > 0 && h.width <= widest && bytes.length < h.offset + 10 * h.width && h.height >= 10)
		say('ends', 'The file ends before ten rows of pixels: every pixel after its end is read as 1.');
	// Pixels read past the end are 1s of no colour at all.
	if (eight && grid && !out.some((p) => p.code === 'ends' || p.code === 'short')) {
		let ones = 0;
		for (let k = 0; k < grid.bits.length; k++)
			ones += grid.bits[k];
		if (2 * ones > grid.bits.length)
			say('ink0', 'Most of the pixels are 1: the background is probably not at palette index 0, and the ink is; dbpix writes 0 for index 0 alone.');
	}
	return out;
}
