// A picture turned by quarter turns and flipped, before it is made into
// ten rows: for a glyph drawn on its side, or mirrored for a display that
// scans the other way.

// The picture pic ({ data RGBA, width, height }) turned clockwise by turn
// quarter turns (0 to 3), then flipped: flip 'h' left for right, 'v' top for
// bottom, anything else not at all. The same pic when nothing changes.
export function orient(pic, turn = 0, flip = 'none') {
	const q = ((Number(turn) % 4) + 4) % 4;
	const h = flip === 'h', v = flip === 'v';
	if (q === 0 && !h && !v)
		return pic;
	const { width: w, height: ht } = pic;
	const src = new Uint32Array(pic.data.buffer, pic.data.byteOffset, w * ht);
	const W = q % 2 ? ht : w, H = q % 2 ? w : ht;
	const data = new Uint8ClampedArray(4 * W * H);
	const out = new Uint32Array(data.buffer);
	for (let y = 0; y < H; y++)
		for (let x = 0; x < W; x++) {
			// The pixel shown at x, y once flipped, then where the turn took it from.
			const fx = h ? W - 1 - x : x, fy = v ? H - 1 - y : y;
			const [sx, sy] = [[fx, fy], [fy, ht - 1 - fx], [w - 1 - fx, ht - 1 - fy], [w - 1 - fy, fx]][q];
			out[y * W + x] = src[sy * w + sx];
		}
	return { data, width: W, height: H };
}
