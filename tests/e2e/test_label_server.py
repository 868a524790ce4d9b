"""The stand-in label server's judgement of request paths, without sockets:
what it accepts, what it spools and how it refuses."""

import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import label_server  # noqa: E402


class Decoding(unittest.TestCase):
    def test_unescape(self):
        cases = [
            (b"Box%2012", b"Box 12"),
            (b"a+b", b"a b"),
            (b"C%3a%efx%eey", b"C:\\x/y"),
            (b"%4g", b"\x04"),
            (b"%0a%00", b"\n\x00"),
        ]
        for escaped, raw in cases:
            with self.subTest(escaped):
                self.assertEqual(label_server.unescape(escaped), raw)
        with self.assertRaises(ValueError):
            label_server.unescape(b"ab%4")


class Service(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.service = label_server.LabelService(label_server.Spool(self.folder), {"HP4"})

    def spooled(self):
        return sorted(path.name for path in self.folder.iterdir())

    def test_accepted_requests_are_spooled(self):
        cases = [
            ("/zpl/%5eXA/%5eXZ", "1accepted zpl, 2 lines, spooled job-0001-zpl.txt", b"^XA\n^XZ\n"),
            ("/ascii/a/%20/c", "1accepted ascii, 3 lines, spooled job-0002-ascii.txt", b"a\n\nc\n"),
            ("/epl/L1%0aL2%0a", "1accepted epl, 2 lines, spooled job-0003-epl.txt", b"L1\nL2\n"),
            ("/print-HP4/base64:TWFu", "1accepted job for HP4, 3 bytes, spooled job-0004-HP4.prn",
             b"Man"),
            ("/print-HP4/base64:-_8", "1accepted job for HP4, 2 bytes, spooled job-0005-HP4.prn",
             b"\xfb\xff"),
        ]
        for path, answer, content in cases:
            with self.subTest(path):
                self.assertEqual(self.service.answer(path), answer)
                name = answer.rsplit(" ", 1)[1]
                self.assertEqual((self.folder / name).read_bytes(), content)

    def test_refusals_spool_nothing(self):
        cases = [
            ("/pdf/x", "0unknown format pdf"),
            ("/ascii", "0empty content"),
            ("/ascii/", "0empty content"),
            ("/ascii/ab%4", "0bad percent code"),
            ("/print-Other/base64:TWFu", "0unknown printer Other"),
            ("/print-HP4/TWFu", "0bad base64: job must start with base64:"),
            ("/print-HP4/base64:", "0empty content"),
            ("/print-HP4/base64:T", "0bad base64"),
            ("/print-/base64:TWFu", "0need printer name"),
        ]
        for path, answer in cases:
            with self.subTest(path):
                self.assertEqual(self.service.answer(path), answer)
        self.assertEqual(self.spooled(), [])

    def test_numbering_goes_on_after_a_restart(self):
        self.service.answer("/ascii/a")
        again = label_server.LabelService(label_server.Spool(self.folder), set())
        self.assertIn("job-0002-ascii.txt", again.answer("/ascii/b"))


if __name__ == "__main__":
    unittest.main()
