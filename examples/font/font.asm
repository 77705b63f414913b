; Shows the glyph B at the top left of a screen of 32 bytes a line, one bit
; a pixel, top row first.
;
; Each glyph's rows lie bottom row first: GLYPH_B_ROW9, the bottom row, has
; the lowest address and GLYPH_B_ROW0, the top row, the highest,
; GLYPH_B_ROW9 + 9 for a glyph 8 pixels wide. So the copy starts at
; GLYPH_B_ROW0 and steps down.
        org 8000h
screen  equ 4000h

show:   ld hl,GLYPH_B_ROW0
        ld de,screen
        ld b,10
row:    ld a,(hl)
        ld (de),a
        dec hl
        push bc
        ex de,hl
        ld bc,32
        add hl,bc
        ex de,hl
        pop bc
        djnz row
        ret

; Every listing in glyphs/, one after the other: each begins with a line
; break and ends without one, so they join as they are.
        include "glyphs.inc"
