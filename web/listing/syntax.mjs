// The tool's listing in another assembler's spelling, with the pixels of each
// byte in the other order, under other labels. The defaults give the tool's
// own bytes.
//
// One entry a syntax: what the page offers (label), how a byte of binary
// digits is written (byte directive, then pre, the digits, post), the
// directive of a word and how a name is given a value (equ, for the tables
// of a font), and what else the reader takes for a byte directive (reads). readback.mjs reads every
// entry's spellings; a new assembler is one entry here.
export const syntaxes = [
	{ key: 'asis', label: 'as it is: DB % (Z80: pasmo, z80asm, GNU as)', byte: 'DB', pre: '%', post: '', word: 'DW', equ: 'EQU', reads: ['defb'] },
	{ key: 'byte', label: '.byte (6502: ca65, xa, 64tass, dasm)', byte: '.byte', pre: '%', post: '', word: '.word', equ: '=', reads: ['.db'] },
	{ key: 'acme', label: '!byte (6502: acme)', byte: '!byte', pre: '%', post: '', word: '!word', equ: '=', reads: [] },
	{ key: 'suffix', label: 'binary with a b suffix (x86: nasm, yasm, fasm)', byte: 'DB', pre: '', post: 'b', word: 'dw', equ: 'equ', reads: [] },
];

// The entry of the syntax keyed key.
export function syntaxof(key) {
	const s = syntaxes.find((e) => e.key === key);
	if (!s)
		throw new Error(`no syntax ${key}`);
	return s;
}

// How a DB line of the digits d is written in the syntax keyed key, after
// the indent.
export function dataline(key, d) {
	const s = syntaxof(key);
	return `${s.byte} ${s.pre}${d}${s.post}`;
}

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
	const s = syntaxof(syntax);
	const draw = comment ? (d) => ` ; ${d.replaceAll('1', '#').replaceAll('0', '.')}` : () => '';
	return text
		.replace(/^TEXT(?=\d:)/gm, () => prefix)
		.replace(/^    DB %([01]+)/gm, (_, d) => `    ${s.byte} ${s.pre}${order === 'lsb' ? [...d].reverse().join('') : d}${s.post}${draw(d)}`);
}
