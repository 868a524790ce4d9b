"""How tagwcl judges what comes back, against loopback peers that answer
well or badly, refuse the connection, or never answer."""

import signal
import threading
import unittest

from harness import (ClientTestCase, LoopbackPeer, Peer, WAIT_SECONDS, finish_client, http_reply,
                     start_client, unused_port)


class Replies(ClientTestCase):
    def run_against(self, reply, close_after_reply=True, arguments=()):
        peer = LoopbackPeer(reply, close_after_reply=close_after_reply)
        self.addCleanup(peer.stop)
        result = self.run_client([*arguments, peer.address, "line"])
        peer.stop()
        return result

    def test_reply_bodies(self):
        cases = [
            ("accepted", http_reply(b"1 3 labels printed"), 0, "1 3 labels printed"),
            ("refused", http_reply(b"0printer offline"), 1, "0printer offline"),
            ("refused with another first character", http_reply(b"2paper out"), 1, "0paper out"),
            ("empty body", http_reply(b""), 1, "0"),
            ("status 500 with an accepting body", http_reply(b"1ok", status="500 Oops"), 1,
             "0server answered 500 Oops"),
            ("status 404 with a web page", http_reply(b"<!DOCTYPE HTML>\n<html>", status="404 Not Found"),
             1, "0server answered 404 Not Found"),
            ("status 503 with a refusal", http_reply(b"0printer offline", status="503 Busy"), 1,
             "0printer offline"),
            ("status 201 with an accepting body", http_reply(b"1 queued", status="201 Created"), 0,
             "1 queued"),
            ("status 302 with an accepting body", http_reply(b"1ok", status="302 Found"), 1,
             "0server answered 302 Found"),
            ("status 302 with a web page",
             http_reply(b"<html><body>Moved <a href=\"/x\">here</a></body></html>",
                        status="302 Found"), 1, "0server answered 302 Found"),
            ("later lines of an accepting body", http_reply(b"1 printed\r\nsecond line"), 0,
             "1 printed"),
            ("later lines of a refusal", http_reply(b"0jam\nmore"), 1, "0jam"),
            ("C1 controls, single bytes and UTF-8", http_reply(b"1 ok\x9b2J\xc2\x9b0m"), 0,
             "1 ok?2J?0m"),
            ("a UTF-8 character that holds a byte 0x82", http_reply("1 5 \u20ac".encode()), 0,
             "1 5 \u20ac"),
            ("LF line ends", http_reply(b"1ok", line_end=b"\n"), 0, "1ok"),
            ("answer closed by CR LF", http_reply(b"1ok\r\n"), 0, "1ok"),
            ("reason closed by LF", http_reply(b"0offline\n"), 1, "0offline"),
            ("no Content-Length, closed", http_reply(b"1closed", length=False), 0, "1closed"),
        ]
        for name, reply, status, line in cases:
            with self.subTest(name):
                result = self.run_against(reply)
                self.assertEqual(result.status, status, result)
                self.assertEqual(result.result_line, line, result)

    def test_complete_by_content_length_while_the_peer_stays(self):
        result = self.run_against(http_reply(b"1kept open"), close_after_reply=False)
        self.assertAccepted(result)
        self.assertEqual(result.result_line, "1kept open")

    def test_replies_that_are_not_whole(self):
        # Each peer closes after its bytes: what never came is not made up.
        cases = [
            ("no status line", b"1ok", "0reply has no HTTP status line: 1ok"),
            ("no status line, a head of its own", b"1\n\r\n", "0reply has no HTTP status line: 1"),
            ("a status line without a code", b"HTTP/1.0 OK\r\n\r\n1ok",
             "0reply has no HTTP status line: HTTP/1.0 OK"),
            ("head never closed", b"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n",
             "0MimeBuffer nl not found"),
            # The head ends in LF CR LF: no empty line closes it.
            ("mixed line ends", b"HTTP/1.0 200 OK\nContent-Length: 3\n\r\n1ok",
             "0MimeBuffer nl not found"),
            ("body cut short", b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n1 printed",
             "0reply cut short, 9 of 100 bytes"),
            ("chunks cut short",
             b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n1 ok\r\n",
             "0reply cut short in its chunks"),
            # Read to the close as a body, "1a" would be taken for an acceptance.
            ("a blank before the colon",
             b"HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\n\r\n1a\r\n0refused, 26 bytes\r\n"
             b"0\r\n\r\n", "0bad header line in the reply"),
            ("two Content-Length lines that disagree",
             b"HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 9\r\n\r\n1ok0refused",
             "0Content-Length mismatch: 3 and 9"),
        ]
        for name, reply, line in cases:
            with self.subTest(name):
                self.assertRefused(self.run_against(reply), line)

    def test_framing_ends_the_read_while_the_peer_stays(self):
        # The peer keeps the connection until the test stops it: the run
        # must end by the reply's own framing, never by the peer's close.
        chunked = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        cases = [
            ("bytes after the Content-Length body",
             b"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n1 ok and more", 0, "1 ok"),
            ("a refusal of one byte, then an acceptance",
             b"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n01 accepted", 1, "0"),
            ("negative Content-Length", b"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n1ok", 1,
             "0bad Content-Length -5"),
            ("Content-Length not a number",
             b"HTTP/1.0 200 OK\r\nContent-Length: 3x\r\n\r\n1ok", 1, "0bad Content-Length 3x"),
            ("Content-Length without the blank", b"HTTP/1.0 200 OK\r\nContent-Length:3\r\n\r\n1ok",
             0, "1ok"),
            # 0x10 bytes: the size line starts with "1", the body with "0".
            ("chunked refusal of 16 bytes", chunked + b"10\r\n0printer offline\r\n0\r\n\r\n", 1,
             "0printer offline"),
            ("chunked acceptance in two chunks with a trailer",
             chunked + b"4;x=y\r\n1 ok\r\n6\r\n, done\r\n0\r\nX-Trailer: 1\r\n\r\n", 0,
             "1 ok, done"),
            ("bad chunk size", chunked + b"1z\r\n1ok\r\n", 1, "0bad chunk size 1z"),
            ("a blank before a chunk extension", chunked + b"4 ;x=y\r\n1 ok\r\n0\r\n\r\n", 0,
             "1 ok"),
            ("blanks after a chunk size", chunked + b"4 \t\r\n1 ok\r\n0\r\n\r\n", 0, "1 ok"),
            # Interim replies come before the answer; they and 304 have no body.
            ("100 Continue, then the answer",
             b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n1 ok", 0,
             "1 ok"),
            ("103 with a header, then a refusal",
             b"HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
             b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n0jam", 1, "0jam"),
            ("304 with a Content-Length", b"HTTP/1.1 304 Not Modified\r\nContent-Length: 4\r\n\r\n",
             1, "0server answered 304 Not Modified"),
            ("101 switching protocols", b"HTTP/1.1 101 Switching Protocols\r\n\r\n1 ok", 1,
             "0server answered 101 Switching Protocols"),
            ("chunk data longer than its size", chunked + b"2\r\n1ok\r\n0\r\n\r\n", 1,
             "0bad chunk end at 52"),
            ("another transfer coding",
             b"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n1ok", 1,
             "0unsupported Transfer-Encoding gzip"),
            ("no status line", b"1 accepted\r\n\r\n", 1,
             "0reply has no HTTP status line: 1 accepted"),
            # Only the head comes: a body that large is refused before it does.
            ("a body announced past the reply limit",
             b"HTTP/1.0 200 OK\r\nContent-Length: 1048576\r\n\r\n1", 1,
             "0reply too big, more than 1048576 bytes"),
        ]
        for name, reply, status, line in cases:
            with self.subTest(name):
                peer = LoopbackPeer(reply, close_after_reply=False)
                self.addCleanup(peer.stop)
                result = self.run_client([peer.address, "line"])
                still_held = not peer.done.is_set()
                peer.stop()
                self.assertTrue(still_held, f"the run waited for the peer's close: {result}")
                self.assertEqual(result.status, status, result)
                self.assertEqual(result.result_line, line, result)

    def test_reply_limit_boundary(self):
        # The reply limit counts every byte of the reply, head included.
        limit = 1048576
        head = b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n"
        cases = []
        for extra in (0, 1):
            for sized in (True, False):
                if sized:
                    body_length = limit + extra - len(head % 0)
                    body_length -= len(head % body_length) - len(head % 0)
                    reply = head % body_length + b"1" + b"x" * (body_length - 1)
                else:
                    bare = b"HTTP/1.0 200 OK\r\n\r\n"
                    reply = bare + b"1" + b"x" * (limit + extra - len(bare) - 1)
                self.assertEqual(len(reply), limit + extra)
                cases.append((f"{len(reply)} bytes, {'sized' if sized else 'closed'}", reply,
                              sized, extra == 0))
        for name, reply, sized, accepted in cases:
            with self.subTest(name):
                peer = LoopbackPeer(reply, close_after_reply=not sized)
                self.addCleanup(peer.stop)
                result = self.run_client([peer.address, "line"])
                peer.stop()
                if accepted:
                    self.assertAccepted(result)
                    self.assertRegex(result.result_line, r"^1x+$", result)
                else:
                    self.assertRefused(result, f"0reply too big, more than {limit} bytes")

    def test_connection_refused(self):
        port = unused_port()
        result = self.run_client([f"127.0.0.1:{port}", "line"])
        self.assertRefused(result, "0socket connect refused, is server running? [10061] to "
                                   f"127.0.0.1:{port}")

    def test_unknown_host(self):
        # A name under ".invalid" never exists; the machine's resolver says
        # so, or cannot be asked at all ("try again"): either is a refusal
        # that names the host.
        result = self.run_client(["no-such-host.invalid", "line"])
        self.assertEqual(result.status, 1, result)
        self.assertIn(result.result_line,
                      ("0server not found: no-such-host.invalid",
                       "0socket gethostbyname failure no-such-host.invalid wsaErr: 11002"), result)


class Interrupt(ClientTestCase):
    """Ctrl-C while the client waits: whether the server printed is unknown,
    so the run fails, with one red result line."""

    def interrupt_waiting_client(self, arguments, peer_arrived):
        process, master = start_client([*arguments, "line"], cwd=self.folder)
        try:
            self.assertTrue(peer_arrived.wait(WAIT_SECONDS), "nothing reached the peer")
            process.send_signal(signal.SIGINT)
        finally:
            result = finish_client(process, master)
        self.assertNotIn(b"\x1b", result.output)
        return result

    def waiting_for_the_reply(self, arguments):
        peer = LoopbackPeer(hold=True)
        self.addCleanup(peer.stop)
        result = self.interrupt_waiting_client([*arguments, peer.address], peer.got_request)
        peer.stop()
        return result

    def test_interrupt_while_waiting_for_the_reply_fails(self):
        result = self.waiting_for_the_reply([])
        self.assertEqual(result.lines, ["0interrupt, client going down"], result)
        self.assertEqual(result.status, 1, result)

    def test_verbose_interrupt_keeps_its_trace_line(self):
        result = self.waiting_for_the_reply(["-v"])
        self.assertRefused(result, "0interrupt, client going down")
        self.assertRegex(result.lines[-2],
                         r"^[ 1][0-9]:[0-5][0-9]:[0-5][0-9][ap] client [0-9]+: +interrupt, "
                         r"client going down$", result)

    def test_interrupt_during_the_tls_handshake_fails(self):
        hello = threading.Event()

        def silent_after_hello(peer, connection):
            peer.received += connection.recv(65536)
            hello.set()
            peer.hold()

        peer = Peer(silent_after_hello)
        self.addCleanup(peer.stop)
        result = self.interrupt_waiting_client(["-s", peer.address], hello)
        peer.stop()
        self.assertTrue(peer.received.startswith(b"\x16\x03"), peer.received[:16])
        self.assertEqual(result.lines, ["0interrupt, client going down"], result)
        self.assertEqual(result.status, 1, result)


if __name__ == "__main__":
    unittest.main()
