"""DW_TCP_TIMEOUT and --timeout=: a peer that stays silent ends the run with
a time-out message within the set time, plain and TLS, while connecting and
while reading; without the setting a quick peer is served as before."""

import time
import unittest

from harness import ClientTestCase, Peer, http_reply
from peers import FullBacklog
from tls_certificates import CertificateAuthority

TIMEOUT_SECONDS = 2
# Measured from the peer's accept to the end of the process: after the
# time-out the run only prints its line and exits, which a busy machine may
# slow down, so the bound leaves room for that and no more.
EXIT_ROOM_SECONDS = 4
# Measured from the start of the process, where no peer sees the event (a
# connect that never completes): start-up on a loaded machine, under a
# sanitizer or an emulator, takes seconds, so the bound is wide; the lower
# bound still shows that the run waited for the time-out.
STARTED_ROOM_SECONDS = 20


def silent(peer, connection):
    peer.receive_request(connection)
    peer.hold()


def accept_and_stay_silent(peer, connection):
    peer.hold()


def half_handshake(peer, connection):
    """Reads the client's hello, answers with the start of a record and then
    nothing more."""
    connection.recv(65536)
    connection.sendall(b"\x16\x03\x03\x00\x40")
    peer.hold()


class Timeouts(ClientTestCase):
    def run_timed(self, arguments, setting, env=None, peer=None):
        """Runs tagwcl with setting as "dw.env" (None: no dw.env); the seconds
        from the peer's accept (or from the start, without a peer that
        accepts) to the end."""
        if setting is not None:
            (self.folder / "dw.env").write_text(setting)
        started = time.monotonic()
        result = self.run_client(arguments, env=env)
        ended = time.monotonic()
        if peer is not None:
            peer.stop()
            self.assertIsNotNone(peer.accepted_at, "the peer saw no connection")
            started = peer.accepted_at
        return result, ended - started

    def assertTimedOut(self, result, elapsed, pattern=r"^0.*timed out", room=EXIT_ROOM_SECONDS):
        self.assertEqual(result.status, 1, result)
        self.assertEqual(len(result.lines), 1, result)
        self.assertRegex(result.result_line, pattern, result)
        self.assertGreaterEqual(elapsed, TIMEOUT_SECONDS - 0.5, result)
        self.assertLess(elapsed, TIMEOUT_SECONDS + room, result)

    def test_silent_peer_after_the_request(self):
        peer = Peer(silent)
        self.addCleanup(peer.stop)
        result, elapsed = self.run_timed([peer.address, "line"],
                                         f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n", peer=peer)
        self.assertTimedOut(result, elapsed)
        self.assertIn(b"GET /ascii/line", peer.received)

    def test_environment_sets_it_when_dw_env_exists(self):
        peer = Peer(silent)
        self.addCleanup(peer.stop)
        result, elapsed = self.run_timed([peer.address, "line"], "# no settings\n",
                                         env={"DW_TCP_TIMEOUT": str(TIMEOUT_SECONDS)}, peer=peer)
        self.assertTimedOut(result, elapsed)

    def test_option_sets_it_without_dw_env(self):
        """A cron job or a service in a folder of its own, with no dw.env."""
        peer = Peer(silent)
        self.addCleanup(peer.stop)
        result, elapsed = self.run_timed([f"--timeout={TIMEOUT_SECONDS}", peer.address, "line"],
                                         None, peer=peer)
        self.assertTimedOut(result, elapsed)
        self.assertEqual(result.errors, b"", result)

    def test_option_takes_the_place_of_the_setting(self):
        peer = Peer(silent)
        self.addCleanup(peer.stop)
        result, elapsed = self.run_timed([f"--timeout={TIMEOUT_SECONDS}", peer.address, "line"],
                                         "DW_TCP_TIMEOUT=ten\n", env={"DW_TCP_TIMEOUT": "60"},
                                         peer=peer)
        self.assertTimedOut(result, elapsed)
        self.assertEqual(result.errors, b"", result)

    def test_connect_that_never_completes(self):
        backlog = FullBacklog()
        self.addCleanup(backlog.stop)
        for arguments, setting in (([], f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n"),
                                   ([f"--timeout={TIMEOUT_SECONDS}"], None)):
            with self.subTest(arguments):
                result, elapsed = self.run_timed([*arguments, backlog.address, "line"], setting)
                self.assertTimedOut(result, elapsed,
                                    f"^0socket connect timeout to {backlog.address}",
                                    room=STARTED_ROOM_SECONDS)

    def test_tls_handshake_never_answered(self):
        cases = [
            ("no answer to the hello", accept_and_stay_silent, []),
            ("the start of a record, then nothing", half_handshake, []),
            ("no answer to the hello, --timeout=", accept_and_stay_silent,
             [f"--timeout={TIMEOUT_SECONDS}"]),
        ]
        for name, behaviour, option in cases:
            with self.subTest(name):
                peer = Peer(behaviour)
                self.addCleanup(peer.stop)
                setting = None if option else f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n"
                result, elapsed = self.run_timed([*option, "-s", peer.address, "line"], setting,
                                                 peer=peer)
                self.assertTimedOut(result, elapsed,
                                    rf"^0openssl SSL_connect timed out \[10060\] to {peer.address}")

    def test_tls_peer_silent_after_the_request(self):
        authority = CertificateAuthority(self.folder / "ca")
        context = authority.server_context("localhost", ips=["127.0.0.1"])
        peer = Peer(silent, context=context)
        self.addCleanup(peer.stop)
        setting = f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\nDW_TRUST_CA={authority.pem}\n"
        result, elapsed = self.run_timed(["-s", peer.address, "line"], setting, peer=peer)
        self.assertTimedOut(result, elapsed)
        self.assertIn(b"GET /ascii/line", peer.received)

    def test_refusal_is_not_read_as_a_time_out(self):
        # A time-out far above any start-up: a refusal ends the run long
        # before it, with its own message.
        long_timeout = 60
        peer = Peer(silent)
        address = peer.address
        peer.stop()
        result, elapsed = self.run_timed([address, "line"], f"DW_TCP_TIMEOUT={long_timeout}\n")
        self.assertRefused(result,
                           f"0socket connect refused, is server running? [10061] to {address}")
        self.assertLess(elapsed, long_timeout / 2, result)

    def test_quick_peer_is_served(self):
        def answer(peer, connection):
            peer.receive_request(connection)
            connection.sendall(http_reply(b"1 done"))

        for setting in ("DW_TCP_TIMEOUT=5\n", "DW_TCP_TIMEOUT=0\n", "DW_TCP_TIMEOUT=soon\n", ""):
            with self.subTest(setting):
                peer = Peer(answer)
                self.addCleanup(peer.stop)
                result, _ = self.run_timed([peer.address, "line"], setting, peer=peer)
                self.assertAccepted(result)
                self.assertEqual(result.result_line, "1 done")


if __name__ == "__main__":
    unittest.main()
