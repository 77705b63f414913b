// The ten rows a listing holds, drawn as large pixels: the first row written,
// TEXT9, at the bottom, as it is in the picture.

// The pixels of the listing bytes as the tool writes them: { width, bits },
// bits 1 for each "1", row by row in the order written.
export function pixels(listing) {
	const bits = new Uint8Array(listing.length);
	let n = 0, row = -1, width = 0, digits = false;
	for (let k = 0; k < listing.length; k++) {
		const c = listing[k];
		if (c === 0x3a) { // the colon of a label
			row++;
			if (row === 1)
				width = n;
		} else if (c === 0x25) {
			digits = true;
		} else if (c === 0x0d) {
			digits = false;
		} else if (digits) {
			bits[n++] = c === 0x31 ? 1 : 0;
		}
	}
	if (row < 1)
		width = n;
	return { width, bits: bits.subarray(0, n) };
}

// Draws rows (ten rows of width bits, in the order written) on canvas, one
// canvas pixel a picture pixel, to be shown scaled up; size each on screen.
export function draw(canvas, { width, bits }, size) {
	canvas.width = Math.max(width, 1);
	canvas.height = 10;
	const g = canvas.getContext('2d');
	const img = g.createImageData(canvas.width, 10);
	const px = new Uint32Array(img.data.buffer);
	const ink = 0xff302010, paper = 0xffeef8ff; // ABGR: dark blue ink, pale paper
	px.fill(paper);
	for (let y = 0; y < 10; y++) {
		const from = y * width, to = (9 - y) * canvas.width;
		for (let x = 0; x < width && from + x < bits.length; x++)
			if (bits[from + x])
				px[to + x] = ink;
	}
	g.putImageData(img, 0, 0);
	canvas.style.width = `${width * size}px`;
	canvas.style.height = `${10 * size}px`;
	canvas.style.backgroundSize = `${size}px ${size}px`;
}
