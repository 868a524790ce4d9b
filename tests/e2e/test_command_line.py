"""The command line of tagwcl: usage, options and the kinds of standard input,
checked on the real binary. Where a run must fail before sending, a loopback
peer stands ready at the given address and must see no connection."""

import base64
import pathlib
import re
import unittest

from harness import CLOSED, LAUNCHER, TERMINAL, ClientTestCase, LoopbackPeer, http_reply

# U+FFE5, the full-width yen sign: UTF-8 EF BF A5 here; on Windows beyond the
# ANSI code page.
YEN_LINE = "\uffe5" "500"
YEN_REFUSAL = ("0label line 1 holds characters the ANSI code page cannot carry" if LAUNCHER else
               '0label line 1 holds byte 0xef at 1, which the server reads as "\\"')

BANNER_LINE = "// --- Tagwire client (tagwire.example) " + "-" * (71 - 37)
# What --help shows after the 24 usage lines.
LONG_OPTION_LINES = [
    "//",
    "// Long options:",
    "//   --preview=FILE     draw the label as an SVG picture into FILE",
    "//                      (- for standard output) instead of sending it",
    "//   --dpmm=N           dots per millimetre of the preview: 8, 12 or 24",
    "//   --check            check the label text, send nothing",
    "//   --timeout=SECONDS  give up on a server that is silent for SECONDS,",
    "//                      while connecting and at each wait for the reply",
    "//   --version          the program's and the TLS library's versions",
    "//   --                 every later argument is the address or a label line",
    "//",
    "// See tagwcl(1)",
]


class NoArguments(ClientTestCase):
    def test_banner_usage_and_need_arguments(self):
        result = self.run_client([])
        self.assertRefused(result, "0need arguments")
        lines = result.lines
        self.assertEqual(len(lines), 3 + 24 + 1, result)
        self.assertEqual(lines[0], BANNER_LINE)
        self.assertEqual(lines[2], "//")
        self.assertEqual(lines[3], "// Purpose: The Tagwire client is used to submit label print")
        self.assertEqual(lines[7], '// Usage: tagwcl [-epl|-zpl] [-s] [-v] ipAddress "line1" "line2" ...')
        self.assertEqual(lines[8], "//        tagwcl [-epl|-zpl] [-s] [-v] ipAddress < inputFile")
        self.assertEqual(lines[11], "//  . The format of the text defaults to ascii (-ascii). If not ascii,")
        self.assertEqual(lines[12], "//    indicate by adding the -epl or -zpl option.")
        self.assertEqual(lines[26], "//    properly formatted for the requested printer.")

    def test_no_arguments_with_a_pipe_still_asks_for_arguments(self):
        result = self.run_client([], stdin=b"label text")
        self.assertRefused(result, "0need arguments")


class HelpAndVersion(ClientTestCase):
    """Answers in themselves: standard output, exit status 0, nothing sent,
    standard input not looked at."""

    def run_against_peer(self, arguments, stdin=TERMINAL):
        peer = LoopbackPeer(http_reply(b"1should not be asked"))
        self.addCleanup(peer.stop)
        result = self.run_client([peer.address, "line", *arguments], stdin=stdin)
        peer.stop()
        self.assertEqual(peer.connections, 0, result)
        return result

    def test_help_spellings(self):
        for spelling in ("--help", "-h", "-?"):
            with self.subTest(spelling):
                result = self.run_against_peer([spelling], stdin=b"piped text")
                self.assertEqual(result.status, 0, result)
                self.assertEqual(result.errors, b"", result)
                self.assertEqual(len(result.lines), 3 + 24 + len(LONG_OPTION_LINES), result)
                self.assertEqual(result.lines[0], BANNER_LINE)
                self.assertEqual(result.lines[26], "//    properly formatted for the requested printer.")
                self.assertEqual(result.lines[27:], LONG_OPTION_LINES)

    def test_help_and_version_win_over_a_preview(self):
        for asked, first_line in (("--help", BANNER_LINE), ("--version", "tagwcl ")):
            for arguments in (["--preview=x.svg", asked], [asked, "--preview=x.svg"]):
                with self.subTest(arguments):
                    result = self.run_against_peer(arguments)
                    self.assertEqual(result.status, 0, result)
                    self.assertTrue(result.lines[0].startswith(first_line), result)
                    self.assertFalse((self.folder / "x.svg").exists())

    def test_version(self):
        cmake = (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
        version = re.search(r"project\(tagwcl VERSION ([0-9.]+)", cmake).group(1)
        result = self.run_against_peer(["--version"])
        self.assertEqual(result.status, 0, result)
        self.assertEqual(len(result.lines), 2, result)
        self.assertEqual(result.lines[0], f"tagwcl {version}")
        self.assertRegex(result.lines[1], r"^OpenSSL 3\.[0-9]+\.[0-9]+ ")


class RefusedBeforeSending(ClientTestCase):
    """Each case fails on the command line; the peer must see nothing."""

    CASES = [
        ("unknown option", ["-x"], TERMINAL, "0unknown option -x"),
        ("unknown option before -v: no banner", ["-x", "-v"], TERMINAL, "0unknown option -x"),
        ("capital S", ["-S"], TERMINAL, "0unknown option -S"),
        ("capital Verbose", ["-Verbose"], TERMINAL, "0unknown option -Verbose"),
        ("lone dash", ["-"], TERMINAL, "0unknown option -"),
        ("line that begins with a dash", ["-5 deg"], TERMINAL, "0unknown option -5 deg"),
        ("address alone at a terminal", [], TERMINAL, "0no text to print"),
        ("lines with a pipe", ["line"], b"data", "0can not use text arguments with stdin"),
        ("lines with an empty pipe", ["line"], b"", "0can not use text arguments with stdin"),
        ("address alone with /dev/null", [], None, "0no text to print"),
        ("empty standard input", [], b"", "0no text to print"),
        ("label line too long", ["a", "b", "x" * 300], TERMINAL,
         "0label line 3 too long, 300 characters, at most 255"),
        ("too many arguments", [f"L{n}" for n in range(2, 81)], TERMINAL,
         "0too many arguments, 80, at most 63: send the label text on standard input"),
        ("byte the server reads as a separator", [YEN_LINE], TERMINAL, YEN_REFUSAL),
        ("same byte on standard input", [], b"abc\xee\x80\x80",
         '0standard input holds byte 0xee at offset 3, which the server reads as "/"'),
        ("address alone with standard input closed", [], CLOSED, "0no text to print"),
        ("-printer=HP4 is no printer name", ["-printer=HP4"], b"job", "0unknown option -printer=HP4"),
        ("-printHP4 is no printer name", ["-printHP4"], b"job", "0unknown option -printHP4"),
        ("-print without a name", ["-print="], b"job", "0unknown option -print="),
        ("time-out that is not whole seconds", ["line", "--timeout=0x2"], TERMINAL,
         "0--timeout=0x2 is not a whole number of seconds from 0 to 2147482"),
        ("negative time-out", ["line", "--timeout=-1"], TERMINAL,
         "0--timeout=-1 is not a whole number of seconds from 0 to 2147482"),
    ]

    def test_cases(self):
        for name, extra, stdin, line in self.CASES:
            with self.subTest(name):
                peer = LoopbackPeer(http_reply(b"1should not be asked"))
                self.addCleanup(peer.stop)
                result = self.run_client([peer.address, *extra], stdin=stdin)
                peer.stop()
                self.assertRefused(result, line)
                self.assertEqual(peer.connections, 0, result)
                if name.endswith("no banner"):
                    self.assertEqual(result.lines, [line])

    def test_verbose_alone_shows_the_banner_then_no_text_to_print(self):
        result = self.run_client(["-v"])
        self.assertRefused(result, "0no text to print")
        self.assertEqual(result.lines[0], BANNER_LINE)
        self.assertEqual(len(result.lines), 4, result)

    def test_bare_address_with_a_path(self):
        peer = LoopbackPeer(http_reply(b"1should not be asked"))
        self.addCleanup(peer.stop)
        result = self.run_client([f"{peer.address}/zpl", "^XA", "^XZ"])
        peer.stop()
        self.assertRefused(result, f"0address {peer.address}/zpl holds a path; give host and port only")
        self.assertEqual(peer.connections, 0, result)

    def test_empty_file_on_standard_input(self):
        empty = self.folder / "empty.txt"
        empty.write_bytes(b"")
        result = self.run_client(["127.0.0.1:9"], stdin=str(empty))
        self.assertRefused(result, "0no text to print")


class TextBeyondAscii(ClientTestCase):
    """Label lines go as the bytes the program's encoding gives them: UTF-8 on
    POSIX; on Windows the ANSI code page (1252 under Wine), where a character
    it cannot carry is refused instead of going as "?" or a look-alike."""

    LOST = "0label line 1 holds characters the ANSI code page cannot carry"
    CASES = [
        ("e acute", "caf\u00e9", b"/ascii/caf%e9" if LAUNCHER else b"/ascii/caf%c3%a9"),
        ("capital omega", "\u03a9mega", LOST if LAUNCHER else b"/ascii/%ce%a9mega"),
    ]

    def test_cases(self):
        for name, line, expected in self.CASES:
            with self.subTest(name):
                peer = LoopbackPeer(http_reply(b"1ok"))
                self.addCleanup(peer.stop)
                result = self.run_client([peer.address, line])
                peer.stop()
                if isinstance(expected, str):
                    self.assertRefused(result, expected)
                    self.assertEqual(peer.connections, 0, result)
                else:
                    self.assertAccepted(result)
                    self.assertEqual(peer.received.split(b" ")[1], expected)


class RequestBytes(ClientTestCase):
    """The exact request on the wire for the examples of the request path."""

    def request_for(self, arguments, stdin=TERMINAL):
        peer = LoopbackPeer(http_reply(b"1ok"))
        self.addCleanup(peer.stop)
        result = self.run_client([*arguments[:-1], peer.address, *arguments[-1]], stdin=stdin)
        peer.stop()
        self.assertAccepted(result)
        self.assertEqual(peer.connections, 1)
        self.address = peer.address
        return peer.received

    def test_examples(self):
        job = bytes(range(256)) * 3
        cases = [
            ("zpl lines", ["-zpl", ["^XA", "^XZ"]], TERMINAL, b"/zpl/%5eXA/%5eXZ"),
            ("ascii default", [["Box 12", "A-1"]], TERMINAL, b"/ascii/Box%2012/A-1"),
            ("epl file of two lines", ["-epl", []], b"Line 1\nLine 2\n",
             b"/epl/Line%201%0aLine%202%0a"),
            ("print job", ["-print=HP4", []], job,
             b"/print-HP4/base64:" + base64.urlsafe_b64encode(job)),
            ("last format wins", ["-zpl", "-ascii", "-epl", ["x"]], TERMINAL, b"/epl/x"),
            ("-PRINT= in capitals", ["-PRINT=HP4", []], b"Man", b"/print-HP4/base64:TWFu"),
            ("-print= then -zpl is zpl", ["-print=HP4", "-zpl", []], b"Man", b"/zpl/Man"),
            ("-- ends the options", ["-zpl", ["--", "-5 C", "--", "-v"]], TERMINAL,
             b"/zpl/-5%20C/--/-v"),
            ("after -- a line spelled like --preview is sent", [["--", "--preview=x"]],
             TERMINAL, b"/ascii/--preview%3dx"),
            ("lines with /dev/null as standard input, as from cron", [["line 1", "line 2"]], None,
             b"/ascii/line%201/line%202"),
            ("lines with standard input closed", [["line 1", "line 2"]], CLOSED,
             b"/ascii/line%201/line%202"),
            ("a time-out given", ["--timeout=30", ["x"]], TERMINAL, b"/ascii/x"),
            ("-EPL, -eplx and -ascii spellings", ["-EPL", "-eplx", ["x"]], TERMINAL, b"/epl/x"),
            ("trailing blanks cut, leading kept", [["abc   ", "  ab"]], TERMINAL,
             b"/ascii/abc/%20%20ab"),
            ("blank lines keep their place", [["line 1", "", "line 3"]], TERMINAL,
             b"/ascii/line%201/%20/line%203"),
        ]
        for name, arguments, stdin, path in cases:
            with self.subTest(name):
                request = self.request_for(arguments, stdin)
                self.assertEqual(request, b"GET " + path + b" HTTP/1.0\r\n"
                                 b"Host: " + self.address.encode() + b"\r\n"
                                 b"User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n")

    def test_sixty_three_arguments_go_whole(self):
        lines = [f"L{n}" for n in range(3, 64)]  # arguments 3 to 63
        request = self.request_for(["-v", lines])
        path = request.split(b" ")[1].decode()
        self.assertEqual(path, "/ascii/" + "/".join(lines))

if __name__ == "__main__":
    unittest.main()
