// The ten rows a listing holds, drawn as large pixels: the first row written,
// TEXT9, at the bottom, as it is in the picture.

// The pixels of the listing bytes as the tool writes them: { width, bits },
// bits 1 for each "1", the ten rows one after another in the order written.
export function pixels(listing) {
	const bits = new Uint8Array(listing.length);
	const n = listing.length;
	let got = 0;
	// After each % the digits of a DB line, up to its end.
	for (let k = listing.indexOf(0x25); k >= 0; k = listing.indexOf(0x25, k)) {
		for (k++; k < n && listing[k] !== 0x0d; k++)
			bits[got++] = listing[k] & 1;
	}
	return { width: Math.floor(got / 10), bits: bits.subarray(0, got) };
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
