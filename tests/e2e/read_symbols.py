"""Reads a rasterised label for the preview tests; runs under the Python that
has Debian's python3-zxing-cpp and python3-pil (the system's /usr/bin/python3).

  read_symbols.py decode PICTURE...       the symbols zxing-cpp finds in each
                                          picture, as JSON [[[format, text], ...], ...]
  read_symbols.py runs PICTURE Y          dark and light run lengths along dot
                                          row Y, from the first dark dot on
  read_symbols.py grid PICTURE X Y W H COLUMNS ROWS
                                          the modules of a block at X,Y, each W
                                          x H dots, sampled at their centres:
                                          one string of 0 and 1 per row
"""

import json
import sys

import PIL.Image
import PIL.ImageOps


def dark(picture, x, y):
    return picture.getpixel((x, y)) < 128


def decode(picture):
    import zxingcpp
    # zxing-cpp finds small matrix symbols on a large label only when they
    # fill most of the picture: the drawn part with a quiet zone around it.
    box = PIL.ImageOps.invert(picture).getbbox()
    margin = 20
    picture = picture.crop((box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin))
    return [[str(found.format).split(".")[-1], found.text]
            for found in zxingcpp.read_barcodes(picture)]


def runs(picture, y):
    x = 0
    while x < picture.width and not dark(picture, x, y):
        x += 1
    lengths = []
    while x < picture.width:
        colour = dark(picture, x, y)
        start = x
        while x < picture.width and dark(picture, x, y) == colour:
            x += 1
        lengths.append(x - start)
    return lengths[:-1] if len(lengths) % 2 == 0 else lengths


def grid(picture, left, top, width, height, columns, rows):
    return ["".join("1" if dark(picture, left + c * width + width // 2, top + r * height + height // 2)
                    else "0" for c in range(columns)) for r in range(rows)]


def main():
    if sys.argv[1] == "decode":
        print(json.dumps([decode(PIL.Image.open(path).convert("L")) for path in sys.argv[2:]]))
        return
    picture = PIL.Image.open(sys.argv[2]).convert("L")
    numbers = [int(value) for value in sys.argv[3:]]
    if sys.argv[1] == "runs":
        print(json.dumps(runs(picture, *numbers)))
    else:
        print(json.dumps(grid(picture, *numbers)))


if __name__ == "__main__":
    main()
