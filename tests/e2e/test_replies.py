"""How tagwcl judges what comes back, against loopback peers that answer
well or badly, refuse the connection, or never answer."""

import signal
import unittest

from harness import (ClientTestCase, LoopbackPeer, WAIT_SECONDS, finish_client, http_reply,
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
            ("status 500 with an accepting body", http_reply(b"1ok", status="500 Oops"), 0, "1ok"),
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

    def test_no_header_block(self):
        result = self.run_against(b"1ok")
        self.assertRefused(result, "0bad mime header 1ok")

    def test_mixed_line_ends_leave_no_body(self):
        reply = b"HTTP/1.0 200 OK\nContent-Length: 3\n\r\n1ok"
        result = self.run_against(reply)
        # The whole reply is the answer; its "H" is not "1", the rest is the
        # reason, on one line: its line ends show as "?".
        self.assertRefused(result, "0TTP/1.0 200 OK?Content-Length: 3???1ok")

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
    """Ctrl-C while the client waits for a reply that never comes."""

    def interrupt_waiting_client(self, arguments):
        peer = LoopbackPeer(hold=True)
        self.addCleanup(peer.stop)
        process, master = start_client([*arguments, peer.address, "line"], cwd=self.folder)
        try:
            self.assertTrue(peer.got_request.wait(WAIT_SECONDS), "no request reached the peer")
            process.send_signal(signal.SIGINT)
        finally:
            result = finish_client(process, master)
            peer.stop()
        self.assertNotIn(b"\x1b", result.output)
        return result

    def test_interrupt_ends_with_status_0(self):
        result = self.interrupt_waiting_client([])
        self.assertEqual(result.status, 0, result)
        self.assertNotIn("interrupt, client going down", result.text)

    def test_verbose_interrupt_says_so(self):
        result = self.interrupt_waiting_client(["-v"])
        self.assertEqual(result.status, 0, result)
        self.assertIn("interrupt, client going down", result.text)


if __name__ == "__main__":
    unittest.main()
