"""tagwcl --preview: graphics drawn dot for dot. Each bitmap of the table is
written by hand in every form the label languages have for it, drawn, made
pixels by an SVG rasteriser (rsvg-convert, one pixel a printer dot) and
compared dot for dot with the bitmap."""

import base64
import binascii
import subprocess
import unittest
import zlib

from PIL import Image

from harness import ClientTestCase

# Bitmaps as rows of "X" (black) and "." (white), whole bytes wide.
FRAME = ["XXXXXXXXXXXXXXXX",
         "X..............X",
         "X.XXXX....XXXX.X",
         "X.XXXX....XXXX.X",
         "X..............X",
         "XXXXXXXXXXXXXXXX"]
# Bytes that end a command or a line in the label text: "^" 5E, "~" 7E,
# line feed 0A and carriage return 0D, as raw bits.
AWKWARD = [".X.XXXX..XXXXXX.",
           "....X.X.....XX.X",
           "XXXXXXXX........"]
# AWKWARD with black and white swapped: EPL's raw bits of it are AWKWARD's.
INVERSE = [row.translate(str.maketrans("X.", ".X")) for row in AWKWARD]
# 20 bytes a row: room for the repeat letters of 20 and more digits.
WIDE = ["X" * 160,
        "X" * 80 + "." * 80,
        "X" * 80 + "." * 80,
        "." * 156 + "XXXX",
        "X" * 4 + "." * 156]

LABEL = (200, 40)  # dots
ORIGIN = (10, 7)


def row_bytes(row):
    return bytes(int(row[at:at + 8].replace("X", "1").replace(".", "0"), 2)
                 for at in range(0, len(row), 8))


def packed(bitmap):
    return b"".join(row_bytes(row) for row in bitmap)


def magnified(bitmap, across, high):
    return [("".join(dot * across for dot in row)) for row in bitmap for _ in range(high)]


def zb64(bitmap, compressed):
    """The :Z64: or :B64: form with the CRC of its base64 text."""
    data = packed(bitmap)
    text = base64.b64encode(zlib.compress(data) if compressed else data)
    return b":%s:%s:%04X" % (b"Z64" if compressed else b"B64", text, binascii.crc_hqx(text, 0))


def gf(form, bitmap, data):
    size = len(packed(bitmap))
    return b"^GF%s,%d,%d,%d,%s" % (form, size if form != b"B" else len(data), size,
                                   len(bitmap[0]) // 8, data)


def zpl(body):
    return b"^XA^PW%d^LL%d^FO%d,%d%s^FS^XZ" % (LABEL + ORIGIN + (body,))


def epl_gw(bitmap):
    # A 0 bit is a black dot in EPL.
    data = bytes(255 - byte for byte in packed(bitmap))
    return (b"N\nq%d\nQ%d,16\nGW%d,%d,%d,%d,%s\nP1\n"
            % (LABEL + ORIGIN + (len(bitmap[0]) // 8, len(bitmap), data)))


CASES = [
    ("hex", "-zpl", zpl(gf(b"A", FRAME, packed(FRAME).hex().upper().encode())), FRAME),
    ("hex in lines, lower case", "-zpl",
     zpl(gf(b"A", FRAME, b"\n".join(row_bytes(r).hex().encode() for r in FRAME))), FRAME),
    ("hex with repeat letters, comma, exclamation mark and colon", "-zpl",
     zpl(gf(b"A", FRAME, b"!8H01\nBC3D:8H01!")), FRAME),
    ("hex with repeat letters of twenties", "-zpl",
     zpl(gf(b"A", WIDE, b"hF\ngF,:\ngY0F\nF,")), WIDE),
    ("binary, with bytes that end commands and lines", "-zpl",
     zpl(gf(b"B", AWKWARD, packed(AWKWARD))), AWKWARD),
    ("zlib in base64 with its CRC", "-zpl", zpl(gf(b"A", FRAME, zb64(FRAME, True))), FRAME),
    ("base64 with its CRC", "-zpl", zpl(gf(b"A", WIDE, zb64(WIDE, False))), WIDE),
    ("stored and recalled", "-zpl",
     b"~DGR:BOX.GRF,%d,2,%s" % (len(packed(FRAME)), packed(FRAME).hex().encode())
     + zpl(b"^XGR:BOX.GRF,1,1"), FRAME),
    ("stored without device and extension, recalled magnified", "-zpl",
     b"~DGBOX,%d,2,%s" % (len(packed(AWKWARD)), zb64(AWKWARD, True))
     + zpl(b"^XGBOX.GRF,3,2"), magnified(AWKWARD, 3, 2)),
    ("stored and moved in with ^IM", "-zpl",
     b"~DGE:ICON.GRF,%d,2,%s" % (len(packed(FRAME)), packed(FRAME).hex().encode())
     + zpl(b"^IME:ICON.GRF"), FRAME),
    ("EPL written directly, bytes that end lines among them", "-epl", epl_gw(INVERSE), INVERSE),
]


def dots(svg, folder):
    """The picture as rows of "X" and ".", one pixel a printer dot."""
    png = folder / "label.png"
    subprocess.run(["rsvg-convert", "-b", "white", "-w", str(LABEL[0]), "-h", str(LABEL[1]),
                    "-o", str(png), str(svg)], check=True, timeout=60)
    image = Image.open(png).convert("L")
    return ["".join("X" if image.getpixel((x, y)) < 128 else "." for x in range(image.width))
            for y in range(image.height)]


def expected_dots(bitmap):
    rows = [["."] * LABEL[0] for _ in range(LABEL[1])]
    for y, row in enumerate(bitmap):
        for x, dot in enumerate(row):
            rows[ORIGIN[1] + y][ORIGIN[0] + x] = dot
    return ["".join(row) for row in rows]


class GraphicsDotForDot(ClientTestCase):
    """Every form of every bitmap draws exactly its dots, and nothing else."""

    def test_each_form_draws_its_bitmap(self):
        for name, language, label, bitmap in CASES:
            with self.subTest(name):
                picture = self.folder / "label.svg"
                result = self.run_client([language, "--preview=" + str(picture)], stdin=label)
                self.assertAccepted(result)
                self.assertEqual(result.errors, b"")
                self.assertEqual(dots(picture, self.folder), expected_dots(bitmap))

    def test_damaged_or_missing_graphics_are_reported_not_drawn(self):
        z64 = zb64(FRAME, True)
        bad_crc = z64[:-4] + b"%04X" % ((int(z64[-4:], 16) + 1) % 0x10000)
        size = len(packed(FRAME))
        cases = [
            ("CRC that does not match", zpl(gf(b"A", FRAME, bad_crc)),
             b"^GF at line 1: not drawn, graphic CRC does not match\n"),
            ("letter that is no hex digit", zpl(gf(b"A", FRAME, b"FF#F")),
             b"^GF at line 1: not drawn, graphic data malformed\n"),
            ("deleted before recalled",
             b"~DGBOX,%d,2,%s\n^IDR:*.GRF\n" % (size, packed(FRAME).hex().encode())
             + zpl(b"^XGBOX,1,1"),
             b"^XG at line 3: not drawn, no graphic of that name\n"),
            ("declared larger than a bitmap holds: refused whole, not cut",
             b"~DGBOX,2000000,2,%s\n" % packed(FRAME).hex().encode() + zpl(b"^XGBOX,1,1"),
             b"~DG at line 1: not drawn, graphic too large\n"
             b"^XG at line 2: not drawn, no graphic of that name\n"),
        ]
        for name, label, report in cases:
            with self.subTest(name):
                picture = self.folder / "label.svg"
                result = self.run_client(["-zpl", "--preview=" + str(picture)], stdin=label)
                self.assertAccepted(result)
                # Standard error of a Windows program is in text mode: CR LF.
                self.assertEqual(result.errors.replace(b"\r\n", b"\n"), report)
                # Where the graphic would be (the label's red corner is elsewhere).
                box = [row[ORIGIN[0]:ORIGIN[0] + len(FRAME[0])]
                       for row in dots(picture, self.folder)[ORIGIN[1]:ORIGIN[1] + len(FRAME)]]
                self.assertEqual(box, ["." * len(FRAME[0])] * len(FRAME))


if __name__ == "__main__":
    unittest.main()
