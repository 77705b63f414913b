// What the font table's tests share, under Node and in the browsers: the
// reference glyphs netpbm's pbmtext draws, the four assemblers with a
// program each that puts the table where a test finds it, and the lookup
// a program makes through the table.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { scratch } from './scratch.mjs';

export { scratch };


// The BDF pcf2bdf makes of the PCF file pcf.
export function bdfof(pcf) {
	const f = path.join(scratch(), `${path.basename(pcf).replace(/\.pcf(\.gz)?$/, '')}.bdf`);
	execFileSync('pcf2bdf', ['-o', f, pcf]);
	return f;
}

// The rows (top first, '0' and '1') netpbm's pbmtext draws of the one
// character c in the BDF file bdf, put on ten rows as the page puts a font:
// centred when it fits, else its descent kept and its top rows cut.
export function pbmglyph(bdf, c) {
	const f = fs.readFileSync(bdf, 'latin1');
	const ascent = Number(/^FONT_ASCENT (\d+)/m.exec(f)[1]), descent = Number(/^FONT_DESCENT (\d+)/m.exec(f)[1]);
	const h = ascent + descent;
	const base = h <= 10 ? Math.floor((10 - h) / 2) + ascent : 10 - descent;
	const pbm = execFileSync('pbmtext', ['-wchar', '-font', bdf, '-nomargins'], { input: c, env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'] });
	const head = /^P4\s+(\d+)\s+(\d+)\s/.exec(pbm.toString('latin1'));
	const w = Number(head[1]), ht = Number(head[2]), start = head[0].length, stride = Math.ceil(w / 8);
	const rows = [];
	for (let y = 0; y < 10; y++) {
		const r = y - (base - ascent);
		let s = '';
		for (let x = 0; x < w; x++)
			s += r >= 0 && r < ht ? (pbm[start + r * stride + (x >> 3)] >> (7 - (x & 7))) & 1 : 0;
		rows.push(s);
	}
	return rows;
}

// The assemblers, each with its syntax and a program that puts the table's
// address, the widths' and the first code at 8000h, then the font.
export const assemblers = [
	['pasmo', 'asis', 'font.txt', 'prog.asm', (w) => `\torg 8000h\n\tdw FONT_TABLE\n\tdw ${w}\n\tdw FONT_FIRST\n\tinclude "font.txt"\n`, ['pasmo', '--bin', 'prog.asm', 'prog.bin']],
	['64tass', 'byte', 'font.inc', 'prog.s', (w) => `\t* = $8000\n\t.word FONT_TABLE\n\t.word ${w}\n\t.word FONT_FIRST\n\t.include "font.inc"\n`, ['64tass', '-q', '-b', '-o', 'prog.bin', 'prog.s']],
	['acme', 'acme', 'font.inc', 'prog.s', (w) => `\t* = $8000\n\t!word FONT_TABLE\n\t!word ${w}\n\t!word FONT_FIRST\n\t!source "font.inc"\n`, ['acme', '-f', 'plain', '-o', 'prog.bin', 'prog.s']],
	['nasm', 'suffix', 'font.inc', 'prog.asm', (w) => `\torg 8000h\n\tdw FONT_TABLE\n\tdw ${w}\n\tdw FONT_FIRST\n%include "font.inc"\n`, ['nasm', '-f', 'bin', '-o', 'prog.bin', 'prog.asm']],
];

// The program assembled by assembler a with the font table text: its bytes,
// loaded at 8000h.
export function assemble([, , inc, prog, source, cmd], text, widths) {
	const d = scratch();
	fs.writeFileSync(path.join(d, inc), text);
	fs.writeFileSync(path.join(d, prog), source(widths ? 'FONT_WIDTHS' : 0));
	execFileSync(cmd[0], cmd.slice(1), { cwd: d, stdio: ['ignore', 'pipe', 'pipe'] });
	return fs.readFileSync(path.join(d, 'prog.bin'));
}

// The glyph of code in the program bin, as a program finds it: the table's
// entry for the code, the ten rows of bytes at the address it holds (the
// bottom row first, each row bytes bytes), and its width from the widths.
// { rows (top first), width }, or null where the entry is 0.
export function lookup(bin, code, bytes) {
	const word = (a) => bin.readUInt16LE(a - 0x8000);
	const first = word(0x8004);
	const at = word(word(0x8000) + 2 * (code - first));
	if (at === 0)
		return null;
	const rows = [];
	for (let r = 0; r < 10; r++) {
		let s = '';
		for (let k = 0; k < bytes; k++)
			s += bin[at - 0x8000 + r * bytes + k].toString(2).padStart(8, '0');
		rows.unshift(s);
	}
	return { rows, width: word(0x8002) ? bin[word(0x8002) - 0x8000 + code - first] : null };
}

