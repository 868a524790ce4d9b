"""Peers that break the exchange or send what no label server would: each run
still ends with one result line, the right exit status and a plain reason,
within a bounded time."""

import random
import socket
import ssl
import time
import unittest

from harness import LAUNCHER, ClientTestCase, Peer, http_reply
from peers import reset
from tls_certificates import CertificateAuthority

def answering(reply, pause=None, ending=None):
    """A behaviour: read the request, send reply (byte by byte with pause
    seconds between when pause is given), then end with ending(connection)."""

    def behaviour(peer, connection):
        peer.receive_request(connection)
        if pause is None:
            connection.sendall(reply)
        else:
            connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            for index in range(len(reply)):
                connection.sendall(reply[index:index + 1])
                time.sleep(pause)
        if ending is not None:
            ending(connection)

    return behaviour


def endless(peer, connection):
    peer.receive_request(connection)
    connection.sendall(b"HTTP/1.0 200 OK\r\n\r\n1")
    chunk = b"x" * 65536
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        connection.sendall(chunk)


class HostilePeers(ClientTestCase):
    def run_against(self, behaviour, arguments=(), context=None):
        peer = Peer(behaviour, context=context)
        self.addCleanup(peer.stop)
        result = self.run_client([*arguments, peer.address, "line"])
        peer.stop()
        self.assertEqual(len(result.lines), 1, result)
        return result

    def assertFailed(self, result, pattern):
        self.assertEqual(result.status, 1, result)
        self.assertRegex(result.result_line, pattern, result)

    @unittest.skipIf(LAUNCHER, "Wine's sockets may read the peer's reset as an orderly close, "
                               "so the emulator cannot show a reset")
    def test_reset_in_the_middle_of_the_reply(self):
        head = b"HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\n1 half of"
        result = self.run_against(answering(head, ending=reset))
        self.assertFailed(result, r"^0.*disconnect")

    def test_reply_one_byte_at_a_time(self):
        result = self.run_against(answering(http_reply(b"1 slowly printed"), pause=0.002))
        self.assertAccepted(result)
        self.assertEqual(result.result_line, "1 slowly printed")

    def test_binary_garbage_instead_of_http(self):
        generator = random.Random(3)
        for seed in range(3):
            garbage = bytes(generator.randrange(256) for _ in range(4096))
            with self.subTest(seed=seed):
                result = self.run_against(answering(garbage))
                self.assertEqual(result.status, 1, result)
                self.assertTrue(result.result_line.startswith("0"), result)

    def test_nul_bytes_in_the_body(self):
        cases = [
            ("after an accepting answer", b"1ok\x00\x00hidden", 0, "1ok"),
            ("after a refusal", b"0jam\x00more", 1, "0jam"),
            ("first", b"\x00\x001ok", 1, "0"),
        ]
        for name, body, status, line in cases:
            with self.subTest(name):
                result = self.run_against(answering(http_reply(body)))
                self.assertEqual(result.status, status, result)
                self.assertEqual(result.result_line, line, result)

    def test_header_line_of_100000_bytes(self):
        reply = (b"HTTP/1.0 200 OK\r\nX-Long: " + b"a" * 100_000 + b"\r\nContent-Length: 8\r\n"
                 b"\r\n1 stored")
        result = self.run_against(answering(reply))
        self.assertAccepted(result)
        self.assertEqual(result.result_line, "1 stored")

    def test_reply_without_end_stops_at_the_limit(self):
        result = self.run_against(endless)
        self.assertFailed(result, r"^0reply too big, more than 1048576 bytes$")

    def test_control_bytes_never_reach_the_terminal_raw(self):
        # Escape sequences and bare carriage returns in the status line, a
        # header the trace shows, and the body: under -v every trace line and
        # the result line show them as "?" (a bare CR ends a trace line, and
        # the answer's first line).
        cases = [
            ("accepted", b"HTTP/1.0 200 OK\x1b[2J\r\n", b"1 ok\x1b[0m\rforged", 0,
             "1 ok?[0m"),
            ("refused", b"HTTP/1.0 500 Jam\x1b]0;title\x07\rforged\r\n", b"0 jam\x1b[31m", 1,
             "0 jam?[31m"),
        ]
        for name, status_line, body, status, line in cases:
            reply = (status_line + b"Content-Type: text/\x1b[31mplain\rforged\r\n"
                     b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
            with self.subTest(name):
                peer = Peer(answering(reply))
                self.addCleanup(peer.stop)
                result = self.run_client(["-v", peer.address, "line"])
                peer.stop()
                self.assertNotIn(b"\x1b", result.output, result)
                self.assertNotIn(b"\r", result.output, result)
                self.assertEqual(result.status, status, result)
                self.assertEqual(result.result_line, line, result)
                self.assertIn("Content-Type: text/?[31mplain", result.text, result)
                self.assertNotIn("forged", "".join(result.lines[:-1]), result)

    def test_the_wrong_side_of_tls_gets_a_hint(self):
        def plain_server(peer, connection):
            peer.received += connection.recv(65536)
            connection.sendall(http_reply(b"0 send plain HTTP", status="400 Bad Request"))

        def tls_server(peer, connection):
            peer.receive_request(connection)
            connection.sendall(b"\x15\x03\x03\x00\x02\x02\x46")  # alert: protocol version
            peer.hold()

        def closing_server(peer, connection):
            # Reads the first bytes, as a TLS server reads a record header,
            # and ends the connection without a word.
            peer.received += connection.recv(5)
            connection.shutdown(socket.SHUT_WR)
            peer.hold()

        def resetting_server(peer, connection):
            peer.received += connection.recv(5)
            reset(connection)

        leave_out = b"hint: the server does not speak TLS on this port; leave out -s?\n"
        add = b"hint: the server expects TLS; add -s?\n"
        cases = [
            ("plain server, -s", plain_server, ["-s"], leave_out),
            ("TLS server, no -s", tls_server, [], add),
            ("a server that closes in the handshake, -s", closing_server, ["-s"], leave_out),
            ("a server that closes on a plain request, no -s", closing_server, [], add),
            ("a server that resets on a plain request, no -s", resetting_server, [], add),
        ]
        for name, behaviour, arguments, hint in cases:
            with self.subTest(name):
                result = self.run_against(behaviour, arguments)
                self.assertEqual(result.status, 1, result)
                self.assertIn(hint, result.errors, result)


class TlsRecordCut(ClientTestCase):
    """The TLS peer closes halfway through the record that carries the reply."""

    def test_close_in_the_middle_of_a_record(self):
        authority = CertificateAuthority(self.folder / "ca")
        cert, key = authority.issue("127.0.0.1", ips=["127.0.0.1"])
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(str(cert), str(key))

        def cut_record(peer, connection):
            incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
            tls = context.wrap_bio(incoming, outgoing, server_side=True)

            def pump():
                data = outgoing.read()
                if data:
                    connection.sendall(data)

            def feed():
                """Sends what TLS wrote and hands it the next bytes; False at the close."""
                pump()
                chunk = connection.recv(65536)
                if chunk:
                    incoming.write(chunk)
                return bool(chunk)

            while True:
                try:
                    tls.do_handshake()
                    break
                except ssl.SSLWantReadError:
                    if not feed():
                        return
            pump()
            while b"\r\n\r\n" not in peer.received and b"\n\n" not in peer.received:
                try:
                    peer.received += tls.read(65536)
                except ssl.SSLWantReadError:
                    if not feed():
                        return
            pump()
            tls.write(http_reply(b"1 never whole"))
            record = outgoing.read()
            connection.sendall(record[:len(record) // 2])

        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={authority.pem}\n")
        peer = Peer(cut_record, context=context, handshake=False)
        self.addCleanup(peer.stop)
        result = self.run_client(["-s", peer.address, "line"])
        peer.stop()
        self.assertIn(b"GET /ascii/line", peer.received)
        self.assertEqual(len(result.lines), 1, result)
        self.assertEqual(result.status, 1, result)
        self.assertTrue(result.result_line.startswith("0"), result)
        self.assertNotIn("never whole", result.result_line, result)


if __name__ == "__main__":
    unittest.main()
