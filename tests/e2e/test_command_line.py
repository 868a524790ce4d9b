"""The command line of tagwcl: usage, options and the kinds of standard input,
checked on the real binary. Where a run must fail before sending, a loopback
peer stands ready at the given address and must see no connection."""

import base64
import unittest

from harness import TERMINAL, ClientTestCase, LoopbackPeer, http_reply

BANNER_LINE = "// --- Tagwire client (tagwire.example) " + "-" * (71 - 37)


class NoArguments(ClientTestCase):
    def test_banner_usage_and_need_arguments(self):
        result = self.run_client([])
        self.assertRefused(result, "0need arguments")
        lines = result.lines
        self.assertEqual(len(lines), 3 + 24 + 1, result)
        self.assertEqual(lines[0], BANNER_LINE)
        self.assertEqual(lines[2], "//")
        self.assertEqual(lines[3], "// Purpose: The Tagwire client is used to submit label print")
        self.assertEqual(lines[7], '// Usage: tagwcl [-cpl|-zpl] [-s] [-v] ipAddress "line1" "line2" ...')
        self.assertEqual(lines[26], "//    properly formatted for the requested printer.")

    def test_no_arguments_with_a_pipe_still_asks_for_arguments(self):
        result = self.run_client([], stdin=b"label text")
        self.assertRefused(result, "0need arguments")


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
        ("lines with /dev/null", ["line"], None, "0can not use text arguments with stdin"),
        ("empty standard input", [], b"", "0"),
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

    def test_empty_file_on_standard_input(self):
        empty = self.folder / "empty.txt"
        empty.write_bytes(b"")
        result = self.run_client(["127.0.0.1:9"], stdin=str(empty))
        self.assertRefused(result, "0")


class RequestBytes(ClientTestCase):
    """The exact request on the wire for the examples of the request path."""

    def request_for(self, arguments, stdin=TERMINAL):
        peer = LoopbackPeer(http_reply(b"1ok"))
        self.addCleanup(peer.stop)
        result = self.run_client([*arguments[:-1], peer.address, *arguments[-1]], stdin=stdin)
        peer.stop()
        self.assertAccepted(result)
        self.assertEqual(peer.connections, 1)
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
            ("-printer names printer r", ["-printer", []], b"Man", b"/print-r/base64:TWFu"),
            ("-print= then -zpl is zpl", ["-print=HP4", "-zpl", []], b"Man", b"/zpl/Man"),
            ("-EPL, -eplx and -ascii spellings", ["-EPL", "-eplx", ["x"]], TERMINAL, b"/epl/x"),
            ("trailing blanks cut, leading kept", [["abc   ", "  ab"]], TERMINAL,
             b"/ascii/abc/%20%20ab"),
            ("blank lines keep their place", [["line 1", "", "line 3"]], TERMINAL,
             b"/ascii/line%201/%20/line%203"),
        ]
        for name, arguments, stdin, path in cases:
            with self.subTest(name):
                request = self.request_for(arguments, stdin)
                self.assertEqual(request, b"GET " + path + b" HTTP/1.0\n"
                                 b"User-Agent: dwtcp/0.01 dwtcp/1.0\n\n")

    def test_arguments_past_the_63rd_are_ignored(self):
        lines = [f"L{n}" for n in range(3, 71)]  # arguments 3 to 70
        request = self.request_for(["-v", lines])
        path = request.split(b" ")[1].decode()
        self.assertEqual(path, "/ascii/" + "/".join(f"L{n}" for n in range(3, 64)))


if __name__ == "__main__":
    unittest.main()
