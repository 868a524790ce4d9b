"""HTTPS with -s: the stand-in server's certificate authority trusted through
"dw.env" or DW_TRUST_CA, refused with the built-in roots alone, and refused
for a certificate made out to another host."""

import socket
import ssl
import subprocess
import threading
import unittest

from harness import (LOCALHOST_NOT_LOOPBACK, WAIT_SECONDS, ClientTestCase, LabelServer, http_reply,
                     localhost_is_loopback)


def make_other_host_certificate(server, folder):
    """A certificate for "other.example" only, from the server's own CA."""
    key, request, cert = folder / "other.key", folder / "other.csr", folder / "other.pem"
    extensions = folder / "other.ext"
    extensions.write_text("subjectAltName=DNS:other.example\nextendedKeyUsage=serverAuth\n")
    quiet = {"check": True, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    subprocess.run(["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", str(key), "-out", str(request), "-subj",
                    "/CN=other.example"], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-in", str(request), "-CA",
                    str(server.state / "ca.pem"), "-CAkey", str(server.state / "ca.key"),
                    "-CAcreateserial", "-out", str(cert), "-days", "1", "-extfile",
                    str(extensions)], **quiet)
    return cert, key


class TlsPeer:
    """One TLS connection on 127.0.0.1 with the given certificate; answers
    "1ok" to anything. Gives up after WAIT_SECONDS."""

    def __init__(self, cert, key):
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(str(cert), str(key))
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.listener.settimeout(WAIT_SECONDS)
        self.address = f"127.0.0.1:{self.listener.getsockname()[1]}"
        self.answered = False
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            connection, _ = self.listener.accept()
            connection.settimeout(WAIT_SECONDS)
            with self.context.wrap_socket(connection, server_side=True) as tls:
                tls.recv(65536)
                tls.sendall(http_reply(b"1ok"))
                self.answered = True
        except (OSError, ssl.SSLError):
            pass

    def stop(self):
        self.thread.join(WAIT_SECONDS + 1)
        self.listener.close()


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

    def test_built_in_roots_refuse_the_stand_in_authority(self):
        result = self.submit()
        self.assertEqual(result.status, 1, result)
        self.assertRegex(result.result_line, r"^0.+", result)
        self.assertEqual(self.server.spooled(), [])

    def test_certificate_for_another_host_is_refused(self):
        cert, key = make_other_host_certificate(self.server, self.folder)
        peer = TlsPeer(cert, key)
        self.addCleanup(peer.stop)
        (self.work / "dw.env").write_text(f"DW_TRUST_CA={self.server.trust_file}\n")
        result = self.submit(peer.address)
        peer.stop()
        self.assertEqual(result.status, 1, result)
        self.assertRegex(result.result_line, r"^0.+", result)
        self.assertFalse(peer.answered)


if __name__ == "__main__":
    unittest.main()
