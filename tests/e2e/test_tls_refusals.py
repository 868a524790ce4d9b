"""HTTPS servers the client must refuse: every one ends with exit status 1
and a "0" line, and the label data never reaches the server (each peer
records what it received). Certificates are made for each test run."""

import datetime
import pathlib
import shutil
import ssl
import tempfile
import unittest

from harness import (LAUNCHER, LOCALHOST_NOT_LOOPBACK, ClientTestCase, Peer, http_reply,
                     localhost_is_loopback)
from tls_certificates import CertificateAuthority, server_context

# A path as the user of the system writes one.
EXAMPLE_PEM_PATH = "C:\\path\\ca.pem" if LAUNCHER else "/path/ca.pem"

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
        cls.not_a_ca = CertificateAuthority(cls.certificates / "not-a-ca", "Not A CA",
                                            parent=cls.root,
                                            extensions="basicConstraints=critical,CA:false\n")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.certificates, True)

    def submit(self, context, host="127.0.0.1"):
        """One run against a peer presenting context, with the root trusted."""
        if host == "localhost" and not localhost_is_loopback():
            self.skipTest(LOCALHOST_NOT_LOOPBACK)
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
            ("intermediate that is not a CA",
             lambda: self.leaf(self.not_a_ca, chain=[self.not_a_ca.pem]), "127.0.0.1",
             "invalid CA certificate"),
            # No alternative names: a host name may stand in the common name
            # alone, an address never does.
            ("address only in the common name", lambda: self.leaf(ips=()), "127.0.0.1",
             "IP address mismatch"),
            ("another host only in the common name",
             lambda: self.leaf(name="other.example", ips=()), "localhost", "hostname mismatch"),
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
            ("host name only in the common name", lambda: self.leaf(name="localhost", ips=()),
             "localhost"),
        ]
        for name, context, host in cases:
            with self.subTest(name):
                result, peer = self.submit(context(), host)
                self.assertAccepted(result)
                self.assertIn(b"GET /ascii/secret%20label", peer.received)

    def test_refusals_say_what_to_do(self):
        """One more line on standard error for the faults a user can mend."""
        start, end = NOW - 3 * DAY, NOW - DAY
        shown = "%Y-%m-%d %H:%M:%S UTC"
        cases = [
            ("unknown CA", lambda: self.leaf(self.stranger), "127.0.0.1",
             "hint: to trust a private certificate authority, name its PEM file in dw.env: "
             "DW_TRUST_CA=" + EXAMPLE_PEM_PATH),
            ("another IP address", lambda: self.leaf(dns=["a.example"], ips=["127.0.0.2", "::1"]),
             "127.0.0.1", "hint: the certificate is for: DNS:a.example, IP:127.0.0.2, IP:0:0:0:0:0:0:0:1"),
            ("another host only in the common name",
             lambda: self.leaf(name="other.example", ips=()), "localhost",
             "hint: the certificate holds no alternative names, subject: /CN=other.example"),
            ("expired", lambda: self.leaf(start=start, end=end), "127.0.0.1",
             f"hint: the certificate is valid from {start.strftime(shown)} until "
             f"{end.strftime(shown)}"),
        ]
        for name, context, host, hint in cases:
            with self.subTest(name):
                result, peer = self.submit(context(), host)
                self.assertEqual(result.status, 1, result)
                self.assertIn(hint.encode() + b"\n", result.errors, result)

    def test_a_working_folder_file_that_asks_for_less_is_held_at_the_floor(self):
        # "./openssl.cnf" is read (the first row raises the floor and is
        # refused for it), but below TLS 1.2 and security level 2 it cannot go.
        cases = [
            ("asks for TLS 1.3", "MinProtocol = TLSv1.3\n",
             lambda: self.leaf(versions=(ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_2)),
             "alert protocol version"),
            # With the level down too, only the version floor can refuse.
            ("MinProtocol = TLSv1", "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n",
             lambda: self.leaf(versions=(ssl.TLSVersion.TLSv1, ssl.TLSVersion.TLSv1_1)),
             "alert protocol version"),
            ("security level 0", "CipherString = DEFAULT@SECLEVEL=0\n",
             lambda: self.leaf(key="rsa:1024"), "EE certificate key too weak"),
        ]
        for name, setting, context, reason in cases:
            with self.subTest(name):
                (self.folder / "openssl.cnf").write_text(
                    "openssl_conf = settings\n[settings]\nssl_conf = ssl\n[ssl]\n"
                    "system_default = defaults\n[defaults]\n" + setting)
                result, peer = self.submit(context())
                self.assertEqual(result.status, 1, result)
                self.assertRegex(result.result_line, r"^0openssl SSL_connect failure", result)
                self.assertIn(reason.encode(), result.errors, result)
                self.assertEqual(peer.received, b"", result)


if __name__ == "__main__":
    unittest.main()
