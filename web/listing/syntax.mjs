// The tool's listing in another assembler's spelling, with the pixels of each
// byte in the other order, under other labels. The defaults give the tool's
// own bytes.

// Each syntax: how a DB line of the digits d is written, after the indent.
export const syntaxes = {
	asis: (d) => `DB %${d}`,
	byte: (d) => `.byte %${d}`,
	acme: (d) => `!byte %${d}`,
	suffix: (d) => `DB ${d}b`,
};

// Whether p can start a label in every assembler named: a letter or an
// underscore, then letters, digits and underscores.
export function goodprefix(p) {
	return /^[A-Za-z_][A-Za-z0-9_]*$/.test(p);
}

// The label prefix made of a file's name without its extension: A (of A.bmp)
// gives A_ROW, as the font example's Makefile does; a.b (of a.b.bmp) a_b_ROW.
export function nameprefix(name) {
	let p = name.replace(/[^A-Za-z0-9_]/g, '_');
	if (!/^[A-Za-z_]/.test(p))
		p = `_${p}`;
	return `${p}_ROW`;
}

// The listing text, as the tool writes it, with the DB lines in syntax, the
// first pixel of each in the bottom bit when order is 'lsb', TEXT replaced
// by prefix in its labels, and with comment a comment after each DB line
// that draws its pixels, first pixel first: ; .##..##.
export function restyle(text, { syntax = 'asis', order = 'msb', prefix = 'TEXT', comment = false } = {}) {
	if (syntax === 'asis' && order === 'msb' && prefix === 'TEXT' && !comment)
		return text;
	const line = syntaxes[syntax];
	const draw = comment ? (d) => ` ; ${d.replaceAll('1', '#').replaceAll('0', '.')}` : () => '';
	return text
		.replace(/^TEXT(?=\d:)/gm, () => prefix)
		.replace(/^    DB %([01]+)/gm, (_, d) => `    ${line(order === 'lsb' ? [...d].reverse().join('') : d)}${draw(d)}`);
}
