// The bytes a listing holds, on their own: one a DB line, its digits read as
// a binary number (a short last line of a row is a smaller number), for an
// assembler's incbin or for a program that loads them.

// The bytes of the listing bytes as the tool writes them, the first pixel of
// each in its top bit, or in its bottom bit when order is 'lsb'.
export function binary(listing, order = 'msb') {
	const out = [];
	const n = listing.length;
	for (let k = listing.indexOf(0x25); k >= 0; k = listing.indexOf(0x25, k)) {
		let v = 0, bit = 0;
		for (k++; k < n && listing[k] !== 0x0d; k++, bit++)
			v = order === 'lsb' ? v | ((listing[k] & 1) << bit) : (v << 1) | (listing[k] & 1);
		out.push(v);
	}
	return Uint8Array.from(out);
}
