"""HTTPS with -s: the stand-in server's certificate authority trusted through
"dw.env" or DW_TRUST_CA, and refused with the built-in roots alone. The
servers to refuse for their certificates are in test_tls_refusals."""

import unittest

from harness import LOCALHOST_NOT_LOOPBACK, ClientTestCase, LabelServer, localhost_is_loopback


class Https(ClientTestCase):
    def setUp(self):
        super().setUp()
        self.server = LabelServer(self.folder, https=True)
        self.addCleanup(self.server.stop)
        self.work = self.folder / "work"
        self.work.mkdir()

    def submit(self, address=None, env=None):
        return self.run_client(["-s", address or self.server.address, "secure line"], env=env,
                               cwd=self.work)

    def test_trusted_through_dw_env(self):
        (self.work / "dw.env").write_text(f"DW_TRUST_CA={self.server.trust_file}\n")
        result = self.submit()
        self.assertAccepted(result)
        self.assertEqual(len(self.server.spooled()), 1)

    def test_host_name_in_the_certificate(self):
        if not localhost_is_loopback():
            self.skipTest(LOCALHOST_NOT_LOOPBACK)
        (self.work / "dw.env").write_text(f"DW_TRUST_CA={self.server.trust_file}\n")
        result = self.submit(f"localhost:{self.server.port}")
        self.assertAccepted(result)

    def test_environment_takes_precedence_over_dw_env(self):
        (self.work / "dw.env").write_text("DW_TRUST_CA=/nonexistent/ca.pem\n")
        result = self.submit(env={"DW_TRUST_CA": self.server.trust_file})
        self.assertAccepted(result)

    def test_unreadable_trust_file(self):
        (self.work / "dw.env").write_text("DW_TRUST_CA=/nonexistent/ca.pem\n")
        result = self.submit()
        self.assertRefused(result, "0not found /nonexistent/ca.pem (DW_TRUST_CA)")

    def test_a_plain_request_to_the_tls_port_gets_a_hint(self):
        # The server ends the connection without a word: the request was no TLS.
        result = self.run_client([self.server.address, "plain line"], cwd=self.work)
        self.assertEqual(result.status, 1, result)
        self.assertEqual(len(result.lines), 1, result)
        self.assertIn(b"hint: the server expects TLS; add -s?\n", result.errors, result)
        self.assertEqual(self.server.spooled(), [])

    def test_built_in_roots_refuse_the_stand_in_authority(self):
        result = self.submit()
        self.assertEqual(result.status, 1, result)
        self.assertEqual(len(result.lines), 1, result)
        self.assertRegex(result.result_line, r"^0openssl SSL_connect failure", result)
        self.assertIn(b"unable to get local issuer certificate", result.errors, result)
        self.assertEqual(self.server.spooled(), [])


if __name__ == "__main__":
    unittest.main()
