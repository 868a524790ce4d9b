"""tagwcl --preview: the label drawn as SVG instead of sent. The barcodes in
the pictures are read back with real barcode readers (zbarimg, zxing-cpp)
after an SVG rasteriser (rsvg-convert) made them pixels, or compared module
for module with what libzint's own command-line tool (zint) draws; the text
in them is measured in those pixels (PIL) against the font files measured by
FreeType through PIL, and whole labels are compared dot for dot with pictures
reviewed by eye. All of these come from tools/setup.sh."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

from harness import (LAUNCHER, RUN_SECONDS, SOURCE_ROOT, TERMINAL, ClientTestCase,
                     client_command, client_environment)

try:
    from PIL import Image, ImageChops, ImageFilter, ImageFont
except ImportError:  # tools/setup.sh installs python3-pil
    Image = None

SVG = "{http://www.w3.org/2000/svg}"
CODE39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def code39_check(data):
    """The modulo-43 check character of Code 39."""
    return CODE39[sum(CODE39.index(c) for c in data) % 43]


def ean13(data):
    """Twelve digits (padded with leading zeros) and their check digit."""
    digits = data.rjust(12, "0")
    total = sum(int(d) * (1 if i % 2 == 0 else 3) for i, d in enumerate(digits))
    return digits + str((10 - total % 10) % 10)


def rasterise(svg_path, png_path):
    """The picture at one pixel per printer dot, as rsvg-convert draws it."""
    view = ElementTree.parse(svg_path).getroot().get("viewBox").split()
    subprocess.run(["rsvg-convert", "-b", "white", "-w", view[2], "-h", view[3],
                    "-o", str(png_path), str(svg_path)], check=True, timeout=60)
    return Image.open(png_path).convert("RGB")


CHROMIUM = shutil.which("chromium")


def dark_dots(picture):
    """255 where the picture is dark, 0 elsewhere."""
    return picture.convert("L").point(lambda level: 255 if level < 128 else 0)


def screenshot(svg_path, size, folder):
    """The picture as Chromium shows it, one pixel per dot."""
    page = pathlib.Path(folder) / "page.html"
    page.write_text('<!DOCTYPE html><body style="margin:0"><img src="%s" width="%d" '
                    'height="%d" style="display:block"></body>' % (svg_path.name, *size))
    png = pathlib.Path(folder) / "browser.png"
    subprocess.run([CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu",
                    "--hide-scrollbars", "--force-device-scale-factor=1",
                    "--window-size=%d,%d" % size, "--screenshot=" + str(png), page.as_uri()],
                   check=True, timeout=120, capture_output=True)
    return Image.open(png).convert("RGB")


def ink_columns(picture, top, bottom):
    """The first and one past the last column with a dark dot in rows top to
    bottom (exclusive); the grey note in the corner is not dark."""
    gray = picture.convert("L").crop((0, top, picture.width, bottom))
    box = gray.point(lambda level: 255 if level < 128 else 0).getbbox()
    return (box[0], box[2]) if box else None


# The faces the build draws with (lib/preview/CMakeLists.txt), measured here
# by FreeType through PIL: an oracle outside the program's generated tables.
PROPORTIONAL_FONT = os.environ.get(
    "DW_PROPORTIONAL_FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf")
MONOSPACE_FONT = os.environ.get(
    "DW_MONOSPACE_FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf")
UNITS = 2048  # of the em square in both faces
SIZE = 1024  # pixels of the em at which FreeType draws the oracle's ink


def ink_span(font, text):
    """Pixels from the pen origin to the first and past the last ink of text
    as FreeType draws it at SIZE."""
    mask, offset = font.getmask2(text)
    box = mask.getbbox()
    return offset[0] + box[0], offset[0] + box[2]


def scalable_ink(text, width):
    """Dots from the first ink to the last of text in the scalable font
    whose em is width dots across (None without PIL, whose tests skip)."""
    if Image is None:
        return None
    left, right = ink_span(ImageFont.truetype(PROPORTIONAL_FONT, SIZE), text)
    return (right - left) * width / SIZE


def fixed_ink(text, width, advance):
    """The same in a fixed cell width dots wide, advance dots apart: each
    character fills its cell's width (None without PIL)."""
    if Image is None:
        return None
    font = ImageFont.truetype(MONOSPACE_FONT, SIZE)
    scale = width / font.getlength("M")
    first = ink_span(font, text[0])[0] * scale
    last = (len(text) - 1) * advance + ink_span(font, text[-1])[1] * scale
    return last - first


def gs1_check(digits):
    """The GS1 modulo 10 check digit: weights 3, 1, 3, ... from the right."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


READER = pathlib.Path(__file__).with_name("read_symbols.py")


def reading_python():
    """The Python that imports zxing-cpp and PIL (Debian's modules import only
    in the system's /usr/bin/python3), or None."""
    for candidate in ("/usr/bin/python3", sys.executable):
        if candidate and os.path.exists(candidate) and subprocess.run(
                [candidate, "-c", "import zxingcpp, PIL"], capture_output=True,
                timeout=60).returncode == 0:
            return candidate
    return None


READING_PYTHON = reading_python()


def rasterised_png(svg_path):
    """The picture as a PNG of one pixel per printer dot."""
    root = ElementTree.parse(svg_path).getroot()
    _, _, width, height = root.get("viewBox").split()
    png = pathlib.Path(svg_path).with_suffix(".png")
    subprocess.run(["rsvg-convert", "-b", "white", "-w", width, "-h", height, "-o", str(png),
                    str(svg_path)], check=True, timeout=60)
    return png


def read_symbols(*arguments):
    """read_symbols.py's answer (see there) under the Python that can run it."""
    found = subprocess.run([READING_PYTHON, str(READER), *map(str, arguments)],
                           capture_output=True, check=True, timeout=120)
    return json.loads(found.stdout)


def zint_rows(*arguments):
    """The module rows libzint's command-line tool draws, as strings of 0 and 1."""
    dump = subprocess.run(["zint", "--dump", *arguments], capture_output=True, check=True,
                          timeout=60)
    rows = []
    for line in dump.stdout.decode().splitlines():
        digits = line.replace(" ", "")
        rows.append("".join(format(int(digit, 16), "04b") for digit in digits).rstrip("0"))
    return rows


def narrow_wide(runs, narrow, wide):
    """Run lengths as "n" and "w" (any other length as "?")."""
    return "".join("n" if run == narrow else "w" if run == wide else "?" for run in runs)


def zint_narrow_wide(row):
    """A libzint row of two-width elements as "n" (one module) and "w" (more)."""
    runs = []
    at = 0
    while at < len(row):
        end = at
        while end < len(row) and row[end] == row[at]:
            end += 1
        runs.append("n" if end - at == 1 else "w")
        at = end
    return "".join(runs)


def read_barcodes(svg_path, folder):
    """The symbols zbarimg finds in the picture, as a sorted list of lines."""
    png = pathlib.Path(folder) / (pathlib.Path(svg_path).stem + ".png")
    subprocess.run(["rsvg-convert", "-b", "white", "-d", "203", "-p", "203", "-z", "2",
                    "-o", str(png), str(svg_path)], check=True, timeout=60)
    found = subprocess.run(["zbarimg", "-q", str(png)], capture_output=True, timeout=60)
    return sorted(found.stdout.decode("utf-8", "replace").split("\n")[:-1])


class PreviewCommandLine(ClientTestCase):
    """The options, refusals and outputs of a preview run."""

    def test_refusals(self):
        cases = [
            ("page-printer job", ["--preview=l.svg", "-print=Office"], b"%PDF",
             "0a page-printer job has no label preview"),
            ("unknown option", ["--preview=l.svg", "-x", "line"], TERMINAL, "0unknown option -x"),
            ("resolution not a printer's", ["--preview=l.svg", "--dpmm=10", "x"], TERMINAL,
             "0--dpmm must be 8, 12 or 24"),
            ("resolution with letters", ["--preview=l.svg", "--dpmm=8x", "x"], TERMINAL,
             "0--dpmm must be 8, 12 or 24"),
            ("no file name", ["--preview=", "x"], TERMINAL, "0need file name after --preview="),
            ("lines with a pipe", ["--preview=l.svg", "line"], b"data",
             "0can not use text arguments with stdin"),
            ("nothing to draw", ["--preview=l.svg"], TERMINAL, "0no text to print"),
            ("an empty file to draw", ["--preview=l.svg"], b"", "0no text to print"),
        ]
        for name, arguments, stdin, line in cases:
            with self.subTest(name):
                result = self.run_client(arguments, stdin=stdin)
                self.assertRefused(result, line)
                self.assertFalse((self.folder / "l.svg").exists(), result)

    def test_picture_in_a_file_every_argument_a_line(self):
        # The first argument would be the address of a real run; here it is
        # a label line like the others.
        result = self.run_client(["--preview=l.svg", "127.0.0.1:9", "second <&> line"])
        self.assertAccepted(result)
        self.assertEqual(result.result_line, "1 preview written to l.svg")
        root = ElementTree.parse(self.folder / "l.svg").getroot()
        texts = [element.text for element in root.iter(SVG + "title")]
        self.assertEqual(texts[:2], ["127.0.0.1:9", "second <&> line"])

    def test_picture_on_standard_output_at_each_resolution(self):
        # 4 x 6 inches at 203, 300 and 600 dots per inch; -v adds no banner
        # that would spoil the picture.
        for dots, view in (("8", "0 0 812 1218"), ("12", "0 0 1200 1800"),
                           ("24", "0 0 2400 3600")):
            with self.subTest(dots):
                result = self.run_client(["-v", "-zpl", "--preview=-", "--dpmm=" + dots],
                                         stdin=b"^XA^FO10,10^FDHi^FS^XZ")
                self.assertEqual(result.status, 0, result)
                root = ElementTree.fromstring(result.output)
                self.assertEqual(root.get("viewBox"), view)
                self.assertEqual(result.errors, b"")

    def test_picture_cut_short_on_standard_output_fails(self):
        # A full disk behind standard output: the run fails, as with a file.
        with open("/dev/full", "wb") as full:
            done = subprocess.run(client_command(["--preview=-", "HELLO"]),
                                  stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                                  cwd=self.folder, env=client_environment(), timeout=RUN_SECONDS,
                                  check=False)
        self.assertEqual(done.returncode, 1, done)

    def test_not_drawn_is_reported_with_its_line(self):
        label = b"^XA\n^FO10,10^FDshown^FS\n^FO10,60\n^GFC,2,2,1,\x01\x02^FS\n^XZ\n"
        result = self.run_client(["-zpl", "--preview=-"], stdin=label)
        self.assertEqual(result.status, 0, result)
        self.assertIn(b"^GF at line 4: not drawn, compressed binary graphics\n", result.errors)
        self.assertIn(b"not everything is drawn", result.output)

    def test_several_labels_side_by_side(self):
        result = self.run_client(["-epl", "--preview=-"],
                                 stdin=b"N\nq400\nQ200,24\nP1\nN\nP1\nN\nP1\n")
        self.assertEqual(result.status, 0, result)
        root = ElementTree.fromstring(result.output)
        # Three labels of 400 dots and two gaps of 2 mm (16 dots).
        self.assertEqual(root.get("viewBox"), "0 0 1232 200")
        groups = [g for g in root.iter(SVG + "g") if g.get("class") == "label"]
        self.assertEqual(len(groups), 3)


# A 4 x 6 inch shipping label at 203 dpi, as a warehouse writes one: a frame,
# rules, text blocks, a Code 128 with its quiet zone clear, a QR symbol.
SHIPPING_LABEL = b"""^XA
^CI28
^PW812
^LL1218
^FO20,20^GB772,1178,4^FS
^CF0,30
^FO40,40^FDFROM: Acme Parts Ltd^FS
^FO40,80^FD12 Mill Road, Leeds LS1 4AP^FS
^FO20,130^GB772,0,3^FS
^CF0,40
^FO40,160^FB700,4,6,L^FDSHIP TO:\\&Warehouse 7 Receiving\\&1200 Industrial Blvd^FS
^FO20,380^GB772,0,3^FS
^BY3,3,150
^FO90,420^BCN,150,Y,N,N^FD>;1234567890^FS
^FO20,660^GB772,0,3^FS
^FO40,690^BQN,2,6^FDQA,https://track.example.com/1234567890^FS
^CF0,28
^FO420,700^FB350,3,4,R^FDWeight 4.2 kg\\&Pieces 1 of 1^FS
^FO40,1100^A0N,40,40^FDORDER 2024-000981^FS
^PQ1
^XZ
"""


class Check(ClientTestCase):
    """tagwcl --check: one finding a line in the compilers' form, exit 1 when
    there is one, 0 when there is none; no server is asked."""

    CASES = [
        ("element past ^PW", ["-zpl"], b"^XA^PW400\n^FO350,10^GB100,20,2^FS^XZ",
         ["-:2:1: error: reaches past the label by 50 dots [^FO]"]),
        ("text past ^LL, no block", ["-zpl"], b"^XA^LL100\n^FO10,90^A0N,40,40^FDLate^FS^XZ",
         ["-:2:1: error: text runs past the label by 30 dots [^FO]"]),
        ("past the default 4 x 6 inches", ["-zpl"], b"^XA^FO2000,50^GB10,10,1^FS^XZ",
         ["-:1:4: error: reaches past the label by 1198 dots [^FO]"]),
        ("EPL past q", ["-epl"], b"N\nq400\nLO380,10,40,4\nP1\n",
         ["-:3:1: error: reaches past the label by 20 dots [LO]"]),
        ("block needs more lines", ["-zpl"],
         b"^XA\n^FO10,10^FB200,1^ADN,18,10^FDone two three four five^FS^XZ",
         ["-:2:9: error: text needs 2 lines, the block holds 1, the rest prints over its "
          "last line [^FB]"]),
        ("a ^TB block cuts its extra lines, as the printer does: no finding", ["-zpl"],
         b"^XA\n^FO10,10^TBN,200,40^ADN^FDA\\&B^FS^XZ", []),
        ("^FB holding no line is taken as one", ["-zpl"],
         b"^XA\n^FO10,10^FB200,0^ADN^FDA\\&B^FS^XZ",
         ["-:2:9: error: parameter 2 is 0, out of range 1 to 9999 [^FB]",
          "-:2:9: error: text needs 2 lines, the block holds 1, the rest prints over its "
          "last line [^FB]"]),
        ("^FD without ^FS before the next field", ["-zpl"],
         b"^XA\n^FO10,10^FDno end\n^FO10,50^FDok^FS^XZ",
         ["-:2:9: error: field data without ^FS before the next field [^FD]"]),
        ("^FD without ^FS before ^XZ", ["-zpl"], b"^XA^FO10,10^FDopen^XZ",
         ["-:1:12: error: field data without ^FS before ^XZ [^FD]"]),
        ("^XA without ^XZ", ["-zpl"], b"^XA^FO10,10^FDx^FS\n",
         ["-:1:1: error: ^XA without ^XZ [^XA]"]),
        ("text outside ^XA ... ^XZ", ["-zpl"], b"^XA^FO10,10^FDx^FS^XZ\nleft over\n",
         ["-:2:1: warning: text outside ^XA ... ^XZ, the printer ignores it [^XA]"]),
        ("command not drawn", ["-zpl"], b"^XA\n^FO10,10^FN1^FDx^FS^XZ",
         ["-:2:9: warning: not drawn, unknown command or one the preview does not draw [^FN]"]),
        ("barcode data the symbology cannot carry", ["-zpl"],
         b"^XA\n^FO10,10^BEN,50^FD12AB^FS^XZ",
         ["-:2:1: error: not drawn, data not digits for EAN-13 [^BE]"]),
        ("quiet zone overlapped", ["-zpl"],
         b"^XA\n^BY2^FO100,100^BCN,80,N^FDABC^FS\n^FO90,120^GB5,5,5^FS^XZ",
         ["-:2:5: error: quiet zone of the barcode overlapped by the element at line 3 [^FO]"]),
        ("a number out of range", ["-zpl"], b"^XA^BY11^XZ",
         ["-:1:4: error: parameter 1 is 11, out of range 1 to 10 [^BY]"]),
        ("a parameter that is no number", ["-zpl"], b"^XA\n^FO10,2O^FDx^FS^XZ",
         ["-:2:1: error: not drawn, parameter 2 \"2O\" not a number [^FO]"]),
        ("a font size that is no number", ["-zpl"], b"^XA^FO0,0^A0N,3x,30^FDAB^FS^XZ",
         ["-:1:10: error: not drawn, parameter 2 \"3x\" not a number [^A]"]),
        ("ZPL under -epl", ["-epl"], b"^XA^FO10,10^FDx^FS^XZ\n",
         ["-:1:1: error: this looks like ZPL: give -zpl [-epl]"]),
        ("EPL under -zpl", ["-zpl"], b"N\nA10,10,0,3,1,1,N,\"x\"\nP1\n",
         ["-:1:1: error: this looks like EPL: give -epl [-zpl]"]),
        ("ZPL as label lines, -zpl forgotten", ["^XA", "^FO10,10^FDx^FS", "^XZ"], None,
         ["argument 2:1:1: error: this looks like ZPL: give -zpl [-ascii]"]),
        ("fractional dots and blanks are no finding", ["-zpl"],
         b"^XA\n^FO 0,203.2^GB 812,4,4^FS\n^BY 3\n^FO 40,888.2^BC N,152,N,N,N,D^FD12345^FS\n^XZ\n",
         []),
        ("a clean 4 x 6 shipping label", ["-zpl"], SHIPPING_LABEL, []),
    ]

    def test_findings_and_status(self):
        for name, arguments, stdin, expected in self.CASES:
            with self.subTest(name):
                result = self.run_client(["--check"] + arguments,
                                         stdin=TERMINAL if stdin is None else stdin)
                self.assertEqual(result.lines, expected, result)
                self.assertEqual(result.status, 1 if expected else 0, result)
        # Without --preview= the check writes no file.
        self.assertEqual(os.listdir(self.folder), [])

    def test_check_with_a_picture(self):
        result = self.run_client(["-zpl", "--check", "--preview=l.svg"],
                                 stdin=b"^XA^PW400^FO350,10^GB100,20,2^FS^XZ")
        self.assertEqual(result.lines, ["-:1:10: error: reaches past the label by 50 dots [^FO]"])
        self.assertEqual(result.status, 1)
        root = ElementTree.parse(self.folder / "l.svg").getroot()
        self.assertEqual(root.get("viewBox"), "0 0 400 1218")

    def test_no_label_at_all_is_a_failure(self):
        # Without --check the picture would be empty white: refused with the hint.
        result = self.run_client(["-epl", "--preview=l.svg"], stdin=b"^XA^FO10,10^FDx^FS^XZ\n")
        self.assertRefused(result, "0this looks like ZPL: give -zpl")
        self.assertFalse((self.folder / "l.svg").exists())


class PreviewFileName(ClientTestCase):
    """The picture goes to exactly the file named, or nowhere."""

    @unittest.skipIf(LAUNCHER, "backslash and blanks are POSIX file-name characters")
    def test_written_exactly_as_named(self):
        for name in ("a" * 185 + ".svg", "out\\x.svg", " lead.svg"):
            with self.subTest(name):
                result = self.run_client(["-zpl", "--preview=" + name],
                                         stdin=b"^XA^FO10,10^FDx^FS^XZ")
                self.assertAccepted(result)
                self.assertTrue((self.folder / name).is_file(), sorted(os.listdir(self.folder)))

    def test_too_long_is_refused_with_the_limit(self):
        result = self.run_client(["-zpl", "--preview=" + "a" * 246], stdin=b"^XA^XZ")
        self.assertRefused(result, "0--preview= file name longer than 245 bytes")
        self.assertEqual(os.listdir(self.folder), [])


@unittest.skipIf(LAUNCHER, "the barcode reader runs on the build machine's pictures only")
class BarcodeRoundTrips(ClientTestCase):
    """Each picture's symbols must read back as the field data."""

    CASES = [
        ("Code 128 from B to C", "-zpl", b"^XA^BY2^FO40,40^BCN,100,Y^FD>:PKG>51234567890^FS^XZ",
         ["CODE-128:PKG1234567890"]),
        ("Code 128 starting in C, then B", "-zpl",
         b"^XA^BY2^FO40,40^BCN,100,N^FD>;123456>6ab-CD^FS^XZ", ["CODE-128:123456ab-CD"]),
        ("Code 128 automatic subsets", "-zpl",
         b"^XA^BY2^FO40,40^BCN,100,Y,N,N,A^FDab12345678cd9^FS^XZ",
         ["CODE-128:ab12345678cd9"]),
        ("Code 128 with a control character in A", "-epl",
         b"N\nB40,40,0,1,2,4,100,N,\"AB\tC\"\nP1\n", ["CODE-128:AB\tC"]),
        ("Code 128 turned", "-zpl", b"^XA^BY2^FO200,40^BCR,100,N^FDTURNED-42^FS^XZ",
         ["CODE-128:TURNED-42"]),
        ("Code 39", "-zpl", b"^XA^BY2,3^FO40,40^B3N,N,100,Y^FDSHELF-B12^FS^XZ",
         ["CODE-39:SHELF-B12"]),
        ("Code 39 with its check character", "-zpl",
         b"^XA^BY2,3^FO40,40^B3N,Y,100,Y^FDABC-123^FS^XZ",
         ["CODE-39:ABC-123" + code39_check("ABC-123")]),
        ("EAN-13 with its check digit", "-zpl", b"^XA^BY2^FO40,40^BEN,100,Y^FD590123412345^FS^XZ",
         ["EAN-13:5901234123457"]),
        ("EAN-13 short data padded", "-zpl", b"^XA^BY2^FO40,40^BEN,100,Y^FD4006381333^FS^XZ",
         ["EAN-13:" + ean13("4006381333")]),
        ("QR text", "-zpl", b"^XA^FO40,40^BQN,2,5^FDMA,Hello label 7^FS^XZ",
         ["QR-Code:Hello label 7"]),
        ("QR address", "-zpl",
         b"^XA^FO40,40^BQN,2,4^FDQA,https://track.example.com/p?id=42&x=1^FS^XZ",
         ["QR-Code:https://track.example.com/p?id=42&x=1"]),
        ("EPL Code 128, Code 39 and EAN-13 together", "-epl",
         b"N\nB40,40,0,1,2,4,80,B,\"ORD-2024-000981\"\nB40,200,0,3,2,6,80,B,\"BIN 7\"\n"
         b"B40,360,0,E30,2,2,80,B,\"400638133393\"\nP1\n",
         ["CODE-128:ORD-2024-000981", "CODE-39:BIN 7", "EAN-13:4006381333931"]),
    ]

    def test_symbols_read_back(self):
        for name, language, label, expected in self.CASES:
            with self.subTest(name):
                picture = self.folder / "label.svg"
                result = self.run_client([language, "--preview=" + str(picture)], stdin=label)
                self.assertAccepted(result)
                self.assertEqual(result.errors, b"")
                self.assertEqual(read_barcodes(picture, self.folder), sorted(expected))


@unittest.skipIf(Image is None, "PIL (python3-pil) is not installed: tools/setup.sh installs it")
class TextPlacement(ClientTestCase):
    """Text is drawn as wide as it is measured: rasterised at the printer's
    dots, its ink is within 3 % of the width the font gives, right-set text
    ends within 2 dots of the block's edge and centred text is centred
    within 2 dots. Blocks run from dot 40 to dot 772 of an 812-dot label."""

    TEXT = "Ship to Springfield 45501"
    CAPITALS = "HANDLE WITH CARE 12"
    # name, language, label, rows of the line, expected ink width in dots
    WIDTHS = [
        ("ZPL font 0", "-zpl", b"^XA^FO40,100^A0N,50,50^FD" + TEXT.encode() + b"^FS^XZ",
         (100, 150), scalable_ink(TEXT, 50)),
        ("ZPL font 0 narrowed", "-zpl", b"^XA^FO40,100^A0N,50,30^FD" + TEXT.encode() + b"^FS^XZ",
         (100, 150), scalable_ink(TEXT, 30)),
        ("ZPL font D doubled", "-zpl",
         b"^XA^FO40,100^ADN,36,20^FD" + CAPITALS.encode() + b"^FS^XZ", (100, 136),
         fixed_ink(CAPITALS, 20, 24)),
        ("ZPL font F", "-zpl", b"^XA^FO40,100^AFN,26,13^FD" + TEXT.encode() + b"^FS^XZ",
         (100, 126), fixed_ink(TEXT, 13, 16)),
        ("EPL font 3", "-epl", b'N\nA40,100,0,3,1,1,N,"' + TEXT.encode() + b'"\nP1\n',
         (100, 120), fixed_ink(TEXT, 12, 14)),
        ("EPL font 2 twice", "-epl", b'N\nA40,100,0,2,2,2,N,"' + CAPITALS.encode() + b'"\nP1\n',
         (100, 132), fixed_ink(CAPITALS, 20, 24)),
        ("EPL font 5", "-epl", b'N\nA40,100,0,5,1,1,N,"BIN 7"\nP1\n', (100, 148),
         fixed_ink("BIN 7", 32, 36)),
    ]
    # name, font command and the rows its cell takes from dot 100
    FONTS = [
        ("font 0", b"^A0N,50,50", 50),
        ("font D doubled", b"^ADN,36,20", 36),
        ("font F", b"^AFN,26,13", 26),
    ]

    def ink_of(self, language, label, rows):
        picture_path = self.folder / "text.svg"
        result = self.run_client([language, "--preview=" + str(picture_path)], stdin=label)
        self.assertAccepted(result)
        self.assertEqual(result.errors, b"")
        ink = ink_columns(rasterise(picture_path, self.folder / "text.png"), *rows)
        self.assertIsNotNone(ink, "no ink in rows %d to %d" % rows)
        return ink

    def test_ink_as_wide_as_measured(self):
        for name, language, label, rows, expected in self.WIDTHS:
            with self.subTest(name):
                left, right = self.ink_of(language, label, rows)
                self.assertLess(abs((right - left) - expected), expected * 0.03,
                                "ink %d to %d against %.1f dots" % (left, right, expected))

    def test_right_set_and_centred_lines(self):
        for name, font, height in self.FONTS:
            for justify in "RC":
                with self.subTest(name + " " + justify):
                    label = (b"^XA^FO40,100^FB732,1,0," + justify.encode() + font +
                             b"^FD" + self.TEXT.encode() + b"^FS^XZ")
                    left, right = self.ink_of("-zpl", label, (100, 100 + height))
                    if justify == "R":
                        self.assertLessEqual(abs(right - 772), 2, (left, right))
                    else:
                        self.assertLessEqual(abs((left + right) / 2 - 406), 2, (left, right))


@unittest.skipIf(Image is None, "PIL (python3-pil) is not installed: tools/setup.sh installs it")
class GoldenPictures(ClientTestCase):
    """Whole labels against pictures that were reviewed by eye when they were
    made (tests/preview/golden/*.png, one pixel per dot): rasterised with
    rsvg-convert, every dot must match. To renew one after a reviewed change:
    rsvg-convert -b white -w <width> -h <height> -o <name>.png <preview.svg>."""

    GOLDEN = SOURCE_ROOT / "tests" / "preview" / "golden"
    CASES = [
        ("address_blocks.zpl", "-zpl"),
        ("shipping.zpl", "-zpl"),
        ("parcel.epl", "-epl"),
    ]

    def check_labels(self, check):
        """check(name, preview, rasterised preview) for each label, in a
        subtest of its own."""
        for name, language in self.CASES:
            with self.subTest(name):
                picture_path = self.folder / "label.svg"
                label = (self.GOLDEN / name).read_bytes()
                self.assertAccepted(self.run_client([language, "--preview=" + str(picture_path)],
                                                    stdin=label))
                check(name, picture_path, rasterise(picture_path, self.folder / "label.png"))

    def test_labels_draw_as_reviewed(self):
        def check(name, _, drawn):
            expected = Image.open(self.GOLDEN / (pathlib.Path(name).stem + ".png")).convert("RGB")
            self.assertEqual(drawn.size, expected.size)
            difference = ImageChops.difference(drawn, expected)
            changed = sum(1 for level in difference.convert("L").getdata() if level)
            self.assertEqual(changed, 0, "%d dots differ, within %s" %
                             (changed, difference.getbbox()))
        self.check_labels(check)

    @unittest.skipIf(CHROMIUM is None, "no Chromium to compare with: tools/setup.sh installs it")
    def test_chromium_draws_the_same_dots(self):
        # The two rasterisers round a dot on an outline's edge each its own
        # way; anything more (a font of the viewer's, a shifted line) moves
        # dots away from the edges, or many of them.
        def check(_, picture_path, drawn):
            reference = dark_dots(drawn)
            browser = dark_dots(screenshot(picture_path, reference.size, self.folder))
            difference = ImageChops.difference(reference, browser)
            changed = sum(1 for dot in difference.getdata() if dot)
            ink = sum(1 for dot in reference.getdata() if dot)
            self.assertLess(changed, ink / 100, "%d of %d dots differ" % (changed, ink))
            edges = ImageChops.difference(reference.filter(ImageFilter.MaxFilter(7)),
                                          reference.filter(ImageFilter.MinFilter(7)))
            inside = ImageChops.multiply(difference, ImageChops.invert(edges))
            self.assertIsNone(inside.getbbox(), "dots differ away from any edge")
        self.check_labels(check)



@unittest.skipIf(READING_PYTHON is None,
                 "no Python imports zxingcpp and PIL (tools/setup.sh installs python3-zxing-cpp "
                 "and python3-pil for /usr/bin/python3)")
class SymbologiesReadBack(ClientTestCase):
    """One symbol per picture (zxing-cpp reads one linear symbol at a time),
    each read back exactly as the field data with its check digits."""

    CASES = [
        ("^BC mode D: GS1-128, FNC1 after a variable field", "-zpl",
         b"^XA^BY2^FO40,40^BCN,100,Y,N,N,D^FD(10)AB12(17)250101^FS^XZ",
         ["Code128", "10AB12\x1d17250101"]),
        ("^BC mode N: FNC1 after a start code", "-zpl",
         b"^XA^BY2^FO40,40^BCN,100,Y^FD>;>80109501101530003>810AB12^FS^XZ",
         ["Code128", "010950110153000310AB12"]),
        ("^BC mode U: 19 digits and their check digit", "-zpl",
         b"^XA^BY2^FO40,40^BCN,100,Y,N,N,U^FD0012345678901234567^FS^XZ",
         ["Code128", "0012345678901234567" + gs1_check("12345678901234567")]),
        ("^B8 EAN-8", "-zpl", b"^XA^BY2^FO40,40^B8N,100,Y^FD1234567^FS^XZ",
         ["EAN8", "1234567" + gs1_check("1234567")]),
        ("^BU UPC-A", "-zpl", b"^XA^BY2^FO40,40^BUN,100,Y^FD01234567890^FS^XZ",
         ["UPCA", "01234567890" + gs1_check("01234567890")]),
        # UPC-A 01234000005 zero-suppressed: 1234 5 and the rule digit 4.
        ("^B9 UPC-E from ten digits", "-zpl", b"^XA^BY2^FO40,40^B9N,100,Y^FD1234000005^FS^XZ",
         ["UPCE", "0123454" + gs1_check("01234000005")]),
        ("^B2 Interleaved 2 of 5, odd count and check digit", "-zpl",
         b"^XA^BY2,3^FO40,40^B2N,100,Y,N,Y^FD1234567^FS^XZ",
         ["ITF", "1234567" + gs1_check("1234567")]),
        ("^BA Code 93", "-zpl", b"^XA^BY2^FO40,40^BAN,100,Y^FDABC-123 $/+%^FS^XZ",
         ["Code93", "ABC-123 $/+%"]),
        ("^BK Codabar between its start and stop", "-zpl",
         b"^XA^BY2,3^FO40,40^BKN,N,100,Y,N,A,B^FD123456^FS^XZ", ["Codabar", "123456"]),
        ("^BL LOGMARS", "-zpl", b"^XA^BY2,3^FO40,40^BLN,100^FDLOG-123^FS^XZ",
         ["Code39", "LOG-123"]),
        ("^B7 PDF417, a long text", "-zpl",
         b"^XA^BY2^FO40,40^B7N,6,3,8^FD" + b"The quick brown fox jumps over the lazy dog; "
         b"0123456789 (a), [b], {c}. " * 4 + b"^FS^XZ",
         ["PDF417", ("The quick brown fox jumps over the lazy dog; "
                     "0123456789 (a), [b], {c}. " * 4)]),
        ("^BX Data Matrix with punctuation", "-zpl",
         b"^XA^FO40,40^BXN,6,200^FDPart#4711, lot: A/B (2024); ok?^FS^XZ",
         ["DataMatrix", "Part#4711, lot: A/B (2024); ok?"]),
        ("^BQ QR in byte mode, UTF-8 after ^CI28", "-zpl",
         "^XA^CI28^FO40,40^BQN,2,5^FDMA,Grüße – ünïcödé ✓^FS^XZ".encode(),
         ["QRCode", "Grüße – ünïcödé ✓"]),
        ("^B0 Aztec", "-zpl", b"^XA^FO40,40^B0N,6^FDAztec: 12345 abc!^FS^XZ",
         ["Aztec", "Aztec: 12345 abc!"]),
        ("^BD MaxiCode mode 4", "-zpl", b"^XA^FO40,40^BD4^FDParcel 42 of 60^FS^XZ",
         ["MaxiCode", "Parcel 42 of 60"]),
        ("^BR GS1 DataBar, its check digit computed", "-zpl",
         b"^XA^FO40,40^BRN,1,2,1,100^FD0950110153000^FS^XZ",
         ["DataBar", "0950110153000" + gs1_check("0950110153000")]),
        ("^BR GS1 DataBar Expanded", "-zpl",
         b"^XA^FO40,40^BRN,6,2,1,100,22^FD(01)09501101530003(10)AB^FS^XZ",
         ["DataBarExpanded", "(01)09501101530003(10)AB"]),
        ("EPL EAN-8", "-epl", b'N\nB40,40,0,E80,2,2,100,B,"1234567"\nP1\n',
         ["EAN8", "1234567" + gs1_check("1234567")]),
        ("EPL UPC-A", "-epl", b'N\nB40,40,0,UA0,2,2,100,B,"01234567890"\nP1\n',
         ["UPCA", "01234567890" + gs1_check("01234567890")]),
        ("EPL Interleaved 2 of 5 with check digit", "-epl",
         b'N\nB40,40,0,2C,2,5,100,B,"1234567"\nP1\n', ["ITF", "1234567" + gs1_check("1234567")]),
        ("EPL Code 39 with its check character", "-epl",
         b'N\nB40,40,0,3C,2,6,100,B,"ABC-123"\nP1\n',
         ["Code39", "ABC-123" + code39_check("ABC-123")]),
        ("EPL Code 128 UCC case", "-epl", b'N\nB40,40,0,0,2,4,100,B,"0012345678901234567"\nP1\n',
         ["Code128", "0012345678901234567" + gs1_check("12345678901234567")]),
        ("EPL Code 93", "-epl", b'N\nB40,40,0,9,2,2,100,B,"CODE 93"\nP1\n', ["Code93", "CODE 93"]),
        ("EPL Codabar", "-epl", b'N\nB40,40,0,K,2,5,100,B,"A1234B"\nP1\n', ["Codabar", "1234"]),
        ("EPL GS1-128", "-epl", b'N\nB40,40,0,1E,2,2,100,B,"(01)09501101530003(10)AB"\nP1\n',
         ["Code128", "010950110153000310AB"]),
        ("EPL b QR", "-epl", b'N\nb40,40,Q,s5,eH,"EPL QR text"\nP1\n', ["QRCode", "EPL QR text"]),
        ("EPL b Data Matrix", "-epl", b'N\nb40,40,D,x5,"EPL: Data/Matrix"\nP1\n',
         ["DataMatrix", "EPL: Data/Matrix"]),
        ("EPL b PDF417", "-epl", b'N\nb40,40,P,x2,y6,s2,"EPL PDF417 text, a bit longer"\nP1\n',
         ["PDF417", "EPL PDF417 text, a bit longer"]),
        ("EPL b Aztec", "-epl", b'N\nb40,40,A,x5,"EPL Aztec"\nP1\n', ["Aztec", "EPL Aztec"]),
        ("EPL b MaxiCode", "-epl", b'N\nb40,40,M,m4,"EPL MaxiCode"\nP1\n',
         ["MaxiCode", "EPL MaxiCode"]),
    ]

    def test_symbols_read_back(self):
        drawn = []  # name, expected symbol, picture
        for index, (name, language, label, expected) in enumerate(self.CASES):
            with self.subTest(name):
                picture = "label%d.svg" % index
                result = self.run_client([language, "--preview=" + picture], stdin=label)
                self.assertAccepted(result)
                self.assertEqual(result.errors, b"")
                drawn.append((name, expected, rasterised_png(self.folder / picture)))
        # One reader run for all the pictures: starting it costs more than reading.
        found = read_symbols("decode", *[picture for _, _, picture in drawn])
        for (name, expected, _), symbols in zip(drawn, found):
            with self.subTest(name):
                self.assertEqual(symbols, [expected])


@unittest.skipIf(READING_PYTHON is None or shutil.which("zint") is None,
                 "needs zint (Debian's zint) and a Python with PIL (tools/setup.sh)")
class SymbologiesMatchTheOracle(ClientTestCase):
    """No reader decodes these: their modules must be the ones libzint's own
    command-line tool draws for the same data, at the label's dots."""

    # name, label, zint arguments, narrow and wide dots of the drawing.
    TWO_WIDTHS = [
        ("^B1 Code 11, two check digits", b"^XA^BY2,3^FO40,40^B1N,N,100,N^FD123-45^FS^XZ",
         ["-b", "CODE11", "-d", "123-45"], 2, 6),
        ("^BP Plessey", b"^XA^BY2,3^FO40,40^BPN,N,100,N^FD12AB^FS^XZ",
         ["-b", "PLESSEY", "-d", "12AB"], 2, 6),
        ("^BM MSI, one modulo 10 digit", b"^XA^BY2,2.5^FO40,40^BMN,B,100,N^FD1234^FS^XZ",
         ["-b", "MSI_PLESSEY", "--vers=1", "-d", "1234"], 2, 5),
        ("^BI Industrial 2 of 5", b"^XA^BY3,2^FO40,40^BIN,100,N^FD1234^FS^XZ",
         ["-b", "C25IND", "-d", "1234"], 3, 6),
        ("EPL MSI", b'N\nB40,40,0,M,2,6,100,N,"1234"\nP1\n',
         ["-b", "MSI_PLESSEY", "--vers=1", "-d", "1234"], 2, 6),
    ]

    def draw(self, label):
        language = "-epl" if label.startswith(b"N\n") else "-zpl"
        result = self.run_client([language, "--preview=label.svg"], stdin=label)
        self.assertAccepted(result)
        self.assertEqual(result.errors, b"")
        return rasterised_png(self.folder / "label.svg")

    def test_two_width_symbols(self):
        for name, label, arguments, narrow, wide in self.TWO_WIDTHS:
            with self.subTest(name):
                runs = read_symbols("runs", self.draw(label), 90)
                self.assertEqual(narrow_wide(runs, narrow, wide),
                                 zint_narrow_wide(zint_rows(*arguments)[0]))

    def test_module_rows(self):
        # name, label, zint arguments, module width and row height in dots,
        # and the dot rows to sample (None: the middle of each of zint's rows).
        cases = [
            ("^BF MicroPDF417, mode 8: two columns",
             b"^XA^BY2^FO40,40^BFN,4,8^FDMICRO 123^FS^XZ",
             ["-b", "MICROPDF417", "--cols=2", "-d", "MICRO 123"], 2, 4, None),
            ("^BS five-digit add-on", b"^XA^BY2^FO40,40^BSN,60,N^FD12345^FS^XZ",
             ["-b", "EANX", "-d", "12345"], 2, 60, None),
            # POSTNET: tall bars reach the top dot row, all bars the bottom one.
            ("^BZ POSTNET", b"^XA^BY2^FO40,40^BZN,40,N,N,0^FD12345^FS^XZ",
             ["-b", "POSTNET", "-d", "12345"], 2, 1, [0, 39]),
            ("EPL POSTNET", b'N\nB40,40,0,P,2,2,40,N,"12345"\nP1\n',
             ["-b", "POSTNET", "-d", "12345"], 2, 1, [0, 39]),
            # Intelligent Mail: ascenders at the top, descenders at the foot.
            ("^BZ Intelligent Mail", b"^XA^BY2^FO40,40^BZN,60,N,N,3^FD01234567094987654321^FS^XZ",
             ["-b", "USPS_IMAIL", "-d", "01234567094987654321"], 2, 1, [0, 30, 59]),
        ]
        for name, label, arguments, width, height, dot_rows in cases:
            with self.subTest(name):
                expected = zint_rows(*arguments)
                png = self.draw(label)
                columns = max(len(row) for row in expected)
                if dot_rows is None:
                    drawn = read_symbols("grid", png, 40, 40, width, height, columns,
                                         len(expected))
                else:
                    drawn = [read_symbols("grid", png, 40, 40 + y, width, 1, columns, 1)[0]
                             for y in dot_rows]
                self.assertEqual([row.rstrip("0") for row in drawn], expected)


if __name__ == "__main__":
    unittest.main()
