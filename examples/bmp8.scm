; GIMP batch script: (bmp8 "drawing.png" "pic.bmp") turns a drawing of dark
; ink on a light background into an uncompressed 8-bit BMP that dbpix reads:
; the background is palette index 0 and the ink index 1. GIMP writes an
; indexed picture of two colours as 1 bit a pixel, so the palette is filled
; to 256 entries, which makes it write 8.
(define (bmp8 in out)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (layer (car (gimp-image-flatten image)))
         (cmap (make-vector 768 0)))
    (if (not (= (car (gimp-image-base-type image)) RGB))
        (gimp-image-convert-rgb image))
    ; The black-and-white palette is black first: invert, so that the
    ; background becomes index 0.
    (gimp-drawable-invert layer FALSE)
    (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-MONO
                                2 FALSE FALSE "")
    ; Index 0 white and 1 black again, so the picture looks as drawn.
    (vector-set! cmap 0 255)
    (vector-set! cmap 1 255)
    (vector-set! cmap 2 255)
    (gimp-image-set-colormap image 768 cmap)
    (file-bmp-save2 RUN-NONINTERACTIVE image layer out out 0 0 0)
    (gimp-image-delete image)))
