"""DW_TCP_TIMEOUT: a peer that stays silent ends the run with a time-out
message within the set time, plain and TLS, while connecting and while
reading; without the setting a quick peer is served as before."""

import time
import unittest

from harness import ClientTestCase, Peer, http_reply
from peers import FullBacklog
from tls_certificates import CertificateAuthority

TIMEOUT_SECONDS = 2
# Slack for starting the process and its checks, on a busy machine.
LATEST_END_SECONDS = TIMEOUT_SECONDS + 6


def silent(peer, connection):
    peer.receive_request(connection)
    peer.hold()


def accept_and_stay_silent(peer, connection):
    peer.hold()


class Timeouts(ClientTestCase):
    def run_timed(self, arguments, setting, env=None, peer=None):
        (self.folder / "dw.env").write_text(setting)
        started = time.monotonic()
        result = self.run_client(arguments, env=env)
        elapsed = time.monotonic() - started
        if peer is not None:
            peer.stop()
        return result, elapsed

    def assertTimedOut(self, result, elapsed, text="timed out"):
        self.assertEqual(result.status, 1, result)
        self.assertEqual(len(result.lines), 1, result)
        self.assertRegex(result.result_line, r"^0", result)
        self.assertIn(text, result.result_line, result)
        self.assertGreaterEqual(elapsed, TIMEOUT_SECONDS - 0.5, result)
        self.assertLess(elapsed, LATEST_END_SECONDS, result)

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

    def test_connect_that_never_completes(self):
        backlog = FullBacklog()
        self.addCleanup(backlog.stop)
        result, elapsed = self.run_timed([backlog.address, "line"],
                                         f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n")
        self.assertTimedOut(result, elapsed, f"socket connect timeout to {backlog.address}")

    def test_tls_handshake_never_answered(self):
        peer = Peer(accept_and_stay_silent)
        self.addCleanup(peer.stop)
        result, elapsed = self.run_timed(["-s", peer.address, "line"],
                                         f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n", peer=peer)
        self.assertTimedOut(result, elapsed)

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
        peer = Peer(silent)
        address = peer.address
        peer.stop()
        result, elapsed = self.run_timed([address, "line"], f"DW_TCP_TIMEOUT={TIMEOUT_SECONDS}\n")
        self.assertEqual(result.status, 1, result)
        self.assertIn("refused", result.result_line, result)
        self.assertLess(elapsed, TIMEOUT_SECONDS, result)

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
