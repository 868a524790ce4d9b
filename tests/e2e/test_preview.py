"""tagwcl --preview: the label drawn as SVG instead of sent. The barcodes in
the pictures are read back with a real barcode reader (zbarimg) after an SVG
rasteriser (rsvg-convert) made them pixels; both come from tools/setup.sh."""

import os
import pathlib
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from harness import LAUNCHER, TERMINAL, ClientTestCase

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
        texts = [element.text for element in root.iter(SVG + "text")]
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


if __name__ == "__main__":
    unittest.main()
