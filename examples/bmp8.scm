; GIMP batch script: (bmp8 "drawing.png" "pic.bmp" "dark" "scale" 8) turns
; a drawing into an uncompressed 8-bit BMP that dbpix reads: the background
; is palette index 0 and the ink index 1, ten rows high and padded with
; background on the right to a multiple of 8 pixels wide (of pad).
;
; ink: "dark" for dark ink on a light or transparent background, "light" for
; light ink on a dark or transparent one.
; height: "scale" scales the drawing to ten rows, keeping its proportions;
; "crop" keeps its top ten rows, filling out with background below.
;
; From a shell, with this file's path:
;   gimp -i -b '(begin (load "bmp8.scm") (bmp8 "drawing.png" "pic.bmp" "dark" "scale" 8))' -b '(gimp-quit 0)'
(define (bmp8 in out ink height pad)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (dark (string=? ink "dark"))
         (cmap (make-vector 768 0))
         (layer 0))
    (if (not (or dark (string=? ink "light")))
        (error "bmp8: ink is \"dark\" or \"light\", not" ink))
    (if (not (or (string=? height "scale") (string=? height "crop")))
        (error "bmp8: height is \"scale\" or \"crop\", not" height))
    (if (not (and (integer? pad) (> pad 0)))
        (error "bmp8: pad is a whole number of pixels, not" pad))
    ; Transparency becomes the background.
    (gimp-context-set-background (if dark '(255 255 255) '(0 0 0)))
    (set! layer (car (gimp-image-flatten image)))
    (if (not (= (car (gimp-image-base-type image)) RGB))
        (gimp-image-convert-rgb image))
    ; The black-and-white palette is black first: dark ink is inverted, so
    ; that the background becomes index 0.
    (if dark (gimp-drawable-invert layer FALSE))
    (if (string=? height "scale")
        (begin
          (gimp-context-set-interpolation INTERPOLATION-NONE)
          (gimp-image-scale image
                            (max 1 (round (/ (* 10 (car (gimp-image-width image)))
                                             (car (gimp-image-height image)))))
                            10)))
    ; Ten rows, and blank columns up to a multiple of pad, in the background.
    (gimp-context-set-background '(0 0 0))
    (gimp-image-resize image
                       (* pad (quotient (+ (car (gimp-image-width image)) pad -1) pad)) 10 0 0)
    (set! layer (car (gimp-image-flatten image)))
    (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-MONO
                                2 FALSE FALSE "")
    ; GIMP writes an indexed picture of two colours as 1 bit a pixel: a
    ; palette of 256 entries makes it write 8. Index 0 white and 1 black, so
    ; the picture looks as drawn in dark ink.
    (vector-set! cmap 0 255)
    (vector-set! cmap 1 255)
    (vector-set! cmap 2 255)
    (gimp-image-set-colormap image 768 cmap)
    (file-bmp-save2 RUN-NONINTERACTIVE image layer out out 0 0 0)
    (gimp-image-delete image)))
