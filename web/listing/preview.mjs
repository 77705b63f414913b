// The ten rows a listing holds, drawn as large pixels: the first row written,
// TEXT9, at the bottom, as it is in the picture.

// Draws grid (ten rows of width bits, in the order written, as readback.mjs's
// pixels gives them) on canvas, one canvas pixel a picture pixel, to be shown
// scaled up; size each on screen.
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

// A canvas of the first columns (at most cols) of grid, drawn as draw does,
// size screen pixels a pixel.
export function thumbnail(grid, cols, size) {
	const w = Math.min(grid.width, cols);
	const bits = new Uint8Array(10 * w);
	for (let y = 0; y < 10; y++)
		bits.set(grid.bits.subarray(y * grid.width, y * grid.width + w), y * w);
	const canvas = document.createElement('canvas');
	draw(canvas, { width: w, bits }, size);
	return canvas;
}
