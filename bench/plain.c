/* The yardstick: the listing made the plain way, one stdio call for every
 * byte read and another for every digit written. plain in.bmp out.txt */
#include <stdio.h>

int main(int argc, char *argv[])
{
	FILE *in, *out;
	short xsize, x, y;

	if (argc != 3 || !(in = fopen(argv[1], "rb")) || !(out = fopen(argv[2], "wb")))
		return 1;
	fseek(in, 18, SEEK_SET);
	xsize = (short)getc(in);
	xsize = (short)(xsize | getc(in) << 8);
	fseek(in, 10, SEEK_SET);
	x = (short)getc(in);
	fseek(in, (unsigned short)(x | getc(in) << 8), SEEK_SET);
	for (y = 0; y < 10; y++) {
		fprintf(out, "\r\nTEXT%i:", 9 - y);
		for (x = 0; x < xsize; x++) {
			if ((x & 7) == 0)
				fputs("\r\n    DB %", out);
			putc(getc(in) != 0 ? '1' : '0', out);
		}
	}
	return fclose(out) != 0;
}
