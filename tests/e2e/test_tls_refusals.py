"""HTTPS servers the client must refuse: every one ends with exit status 1
and a "0" line, and the label data never reaches the server (each peer
records what it received). Certificates are made for each test run."""

import datetime
import pathlib
import shutil
import ssl
import tempfile
import unittest

from harness import ClientTestCase, Peer, http_reply
from tls_certificates import CertificateAuthority, server_context

NOW = datetime.datetime.now(datetime.timezone.utc)
DAY = datetime.timedelta(days=1)
# The system-wide OpenSSL settings out of the way: the floor of TLS 1.2 and
# the security level must come from the client itself.
SYSTEM_DEFAULTS_OFF = {"OPENSSL_CONF": "/dev/null"}


def answer(peer, connection):
    peer.receive_request(connection)
    connection.sendall(http_reply(b"1 printed"))


class TlsRefusals(ClientTestCase):
    @classmethod
    def setUpClass(cls):
        cls.certificates = pathlib.Path(tempfile.mkdtemp(prefix="tagwcl-tls."))
        cls.root = CertificateAuthority(cls.certificates / "root")
        cls.intermediate = CertificateAuthority(cls.certificates / "intermediate",
                                                "Test Intermediate", parent=cls.root)
        cls.stranger = CertificateAuthority(cls.certificates / "stranger", "Unknown Root")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.certificates, True)

    def submit(self, context, host="127.0.0.1"):
        """One run against a peer presenting context, with the root trusted."""
        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={self.root.pem}\n")
        peer = Peer(answer, context=context)
        self.addCleanup(peer.stop)
        result = self.run_client(["-s", f"{host}:{peer.port}", "secret label"],
                                 env=SYSTEM_DEFAULTS_OFF)
        peer.stop()
        return result, peer

    def leaf(self, authority=None, name="127.0.0.1", dns=(), ips=("127.0.0.1",), chain=(),
             versions=None, **options):
        cert, key = (authority or self.root).issue(name, dns, ips, **options)
        return server_context(cert, key, chain, versions)

    def self_signed(self):
        authority = CertificateAuthority(self.folder / "self", "127.0.0.1")
        return server_context(authority.pem, authority.key)

    def test_servers_to_refuse(self):
        old_versions = (ssl.TLSVersion.TLSv1, ssl.TLSVersion.TLSv1_1)
        # name, the peer's context, the host to ask for, OpenSSL's reason
        # on standard error (so that each case is refused for its own fault).
        cases = [
            ("expired", lambda: self.leaf(start=NOW - 3 * DAY, end=NOW - DAY), "127.0.0.1",
             "certificate has expired"),
            ("not yet valid", lambda: self.leaf(start=NOW + DAY, end=NOW + 2 * DAY), "127.0.0.1",
             "certificate is not yet valid"),
            ("another host name", lambda: self.leaf(name="other.example", dns=["other.example"],
                                                    ips=()), "localhost", "hostname mismatch"),
            ("another IP address", lambda: self.leaf(ips=["127.0.0.2"]), "127.0.0.1",
             "IP address mismatch"),
            ("self-signed", self.self_signed, "127.0.0.1", "self-signed certificate"),
            ("unknown CA", lambda: self.leaf(self.stranger), "127.0.0.1",
             "unable to get local issuer certificate"),
            ("intermediate missing", lambda: self.leaf(self.intermediate), "127.0.0.1",
             "unable to get local issuer certificate"),
            ("RSA-1024 key", lambda: self.leaf(key="rsa:1024"), "127.0.0.1",
             "EE certificate key too weak"),
            ("SHA-1 signature", lambda: self.leaf(digest="sha1"), "127.0.0.1",
             "CA signature digest algorithm too weak"),
            ("TLS 1.0 and 1.1 only", lambda: self.leaf(versions=old_versions), "127.0.0.1",
             "alert protocol version"),
        ]
        for name, context, host, reason in cases:
            with self.subTest(name):
                result, peer = self.submit(context(), host)
                self.assertEqual(result.status, 1, result)
                self.assertEqual(len(result.lines), 1, result)
                self.assertRegex(result.result_line, r"^0openssl SSL_connect failure", result)
                self.assertIn(reason.encode(), result.errors, result)
                self.assertEqual(peer.received, b"", result)

    def test_servers_to_accept(self):
        """The same making of certificates, done right, is accepted: the
        refusals above are for the fault each case has, not the set-up."""
        cases = [
            ("address", lambda: self.leaf(), "127.0.0.1"),
            ("host name", lambda: self.leaf(name="localhost", dns=["localhost"], ips=()),
             "localhost"),
            ("intermediate sent", lambda: self.leaf(self.intermediate,
                                                    chain=[self.intermediate.pem]), "127.0.0.1"),
            ("RSA-2048 key", lambda: self.leaf(key="rsa:2048"), "127.0.0.1"),
        ]
        for name, context, host in cases:
            with self.subTest(name):
                result, peer = self.submit(context(), host)
                self.assertAccepted(result)
                self.assertIn(b"GET /ascii/secret%20label", peer.received)


if __name__ == "__main__":
    unittest.main()
