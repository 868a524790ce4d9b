"""Server addresses as the user types them: ports, dotted IPv4 addresses
read as written, URL forms, IPv6. Every wrong form must fail before anything
is sent; peers stand ready where today's reading of a form would land, so a
form that is silently reinterpreted shows up as a connection."""

import re
import socket
import ssl
import subprocess
import threading
import unittest

from harness import LAUNCHER, WAIT_SECONDS, ClientTestCase, LabelServer, LoopbackPeer, http_reply
from tls_certificates import CertificateAuthority


def peer(testcase, host="127.0.0.1", port=0, reply=b"1printed"):
    started = LoopbackPeer(http_reply(reply), host=host, port=port)
    testcase.addCleanup(started.stop)
    return started


def without_host(request):
    """The request without its Host line, which names the port of each peer."""
    return re.sub(rb"Host: [^\r\n]*\r?\n", b"", request)


def ipv6_loopback():
    """True when this machine can listen on ::1."""
    if not socket.has_ipv6:
        return False
    try:
        with socket.socket(socket.AF_INET6) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


class Ports(ClientTestCase):
    def test_a_port_is_digits_only_from_1_to_65535(self):
        target = peer(self)
        cases = [
            # A port past 65535 used to wrap around onto the peer's port.
            (str(target.port + 65536), f"0bad port {target.port + 65536}"),
            # Digits followed by anything used to count as those digits.
            (f"{target.port}x", f"0bad port {target.port}x"),
            ("65536", "0bad port 65536"),
            ("99999", "0bad port 99999"),
            ("-1", "0bad port -1"),
            ("abc", "0bad port abc"),
            ("", "0bad port"),
            ("0", "0bad port 0"),
        ]
        for port, line in cases:
            with self.subTest(port=port):
                result = self.run_client([f"127.0.0.1:{port}", "label"])
                self.assertRefused(result, line)
        target.stop()
        self.assertEqual(target.connections, 0)

    def test_leading_zeros_in_a_port_are_allowed(self):
        target = peer(self)
        result = self.run_client([f"127.0.0.1:0{target.port}", "label"])
        self.assertAccepted(result)
        self.assertEqual(target.connections, 1)


class DottedAddresses(ClientTestCase):
    def test_parts_are_read_as_decimal_and_whole(self):
        # 010 is ten, not eight; the part after 15 characters still counts.
        cases = [("127.000.000.010", "127.0.0.10", "127.0.0.8"),
                 ("127.000.000.0001", "127.0.0.1", "127.0.0.0")]
        for written, meant, misread in cases:
            with self.subTest(written):
                right = peer(self, host=meant)
                wrong = peer(self, host=misread, port=right.port) if misread != "127.0.0.0" else None
                result = self.run_client([f"{written}:{right.port}", "label"])
                self.assertAccepted(result)
                right.stop()
                self.assertEqual(right.connections, 1, result)
                if wrong is not None:
                    wrong.stop()
                    self.assertEqual(wrong.connections, 0, result)

    def test_numeric_forms_other_than_plain_dotted_decimal_are_refused(self):
        target = peer(self)
        for written in ("127.1", "0x7f.0.0.1", "2130706433", "256.0.0.1"):
            with self.subTest(written):
                result = self.run_client([f"{written}:{target.port}", "label"])
                self.assertRefused(result, f"0bad address {written}")
        target.stop()
        self.assertEqual(target.connections, 0)


class UrlForms(ClientTestCase):
    def test_http_form_sends_the_same_request_as_the_bare_address(self):
        plain = peer(self)
        self.assertAccepted(self.run_client([plain.address, "label"]))
        plain.stop()
        for form in ("http://{}", "http://{}/", "HTTP://{}/", "Http://{}"):
            with self.subTest(form):
                target = peer(self)
                result = self.run_client([form.format(target.address), "label"])
                self.assertAccepted(result)
                target.stop()
                self.assertEqual(without_host(target.received), without_host(plain.received))
                self.assertIn(f"Host: {target.address}\r\n".encode(), target.received)

    def test_https_form_turns_on_tls(self):
        server = LabelServer(self.folder, https=True)
        self.addCleanup(server.stop)
        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={server.trust_file}\n")
        for form in ("https://{}/", "HTTPS://{}", "https://{}"):
            with self.subTest(form):
                result = self.run_client([form.format(server.address), "label"])
                self.assertAccepted(result)
        # With -s as well it is the same request; without TLS the server
        # would have refused it.
        self.assertAccepted(self.run_client(["-s", f"https://{server.address}", "label"]))
        self.assertEqual(len(server.spooled()), 4)

    def test_https_form_turns_on_tls_for_an_ipv4_address(self):
        authority = CertificateAuthority(self.folder / "ca")
        cert, key = authority.issue("127.0.0.1", ips=["127.0.0.1"])
        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={authority.pem}\n")
        port = tls_peer(self, cert, key, "127.0.0.1")
        self.assertAccepted(self.run_client([f"https://127.0.0.1:{port}/", "label"]))

    def test_refused_forms_send_nothing(self):
        target = peer(self)
        address = target.address
        cases = [
            (["-s", f"http://{address}", "x"], "0https:// or -s, not http:// with -s"),
            ([f"http://{address}/", "-s", "x"], "0https:// or -s, not http:// with -s"),
            ([f"http://{address}/print", "x"],
             f"0address http://{address}/print holds a path; give host and port only"),
            ([f"http://{address}//", "x"],
             f"0address http://{address}// holds a path; give host and port only"),
            ([f"http://{address}?a=1", "x"],
             f"0address http://{address}?a=1 holds a query; give host and port only"),
            ([f"http://{address}/#top", "x"],
             f"0address http://{address}/#top holds a path; give host and port only"),
            ([f"https://user@{address}/", "x"],
             f"0address https://user@{address}/ holds a user part; give host and port only"),
        ]
        for arguments, line in cases:
            with self.subTest(arguments=arguments):
                self.assertRefused(self.run_client(arguments), line)
        target.stop()
        self.assertEqual(target.connections, 0)


NO_IPV6 = "this machine has no IPv6 loopback (::1): IPv6 forms untested"


@unittest.skipUnless(ipv6_loopback(), NO_IPV6)
class Ipv6(ClientTestCase):
    def test_literal_forms_reach_a_peer_on_the_ipv6_loopback(self):
        plain = peer(self)
        self.assertAccepted(self.run_client([plain.address, "label"]))
        plain.stop()
        for form in ("[::1]:{}", "[0:0::1]:{}", "http://[::1]:{}/", "[::0001]:0{}"):
            with self.subTest(form):
                target = peer(self, host="::1")
                result = self.run_client([form.format(target.port), "label"])
                self.assertAccepted(result)
                target.stop()
                # The same bytes as over IPv4 but for the Host value, which
                # holds the address in its one form, in brackets.
                self.assertEqual(without_host(target.received), without_host(plain.received))
                self.assertIn(f"Host: [::1]:{target.port}\r\n".encode(), target.received)

    def test_servers_on_one_family_or_both(self):
        for bind, reachable in (("::1", ["[::1]"]), ("127.0.0.1", ["127.0.0.1"]),
                                ("::", ["[::1]", "127.0.0.1"])):
            with self.subTest(bind=bind):
                server = LabelServer(self.folder / bind.replace(":", "_"), bind=bind)
                self.addCleanup(server.stop)
                if ":" in bind:
                    self.assertTrue(server.url.startswith(f"http://[{bind}]:"), server.url)
                for host in ("[::1]", "127.0.0.1"):
                    result = self.run_client([f"{host}:{server.port}", "label"])
                    if host in reachable:
                        self.assertAccepted(result)
                    else:
                        self.assertRefused(result, "0socket connect refused, is server running?"
                                           f" [10061] to {host}:{server.port}")
                server.stop()

    def test_trace_and_messages_put_brackets_before_the_port(self):
        target = peer(self, host="::1")
        result = self.run_client(["-v", f"[0:0::1]:{target.port}", "label"])
        self.assertAccepted(result)
        self.assertTrue(any(f"for [::1]:{target.port}" in line for line in result.lines), result)
        target.stop()
        closed = target.port
        result = self.run_client([f"[::1]:{closed}", "label"])
        self.assertRefused(
            result, f"0socket connect refused, is server running? [10061] to [::1]:{closed}")

    def test_malformed_and_zoned_literals(self):
        cases = [("[::1", "0bad address [::1"), ("[::g]:80", "0bad address ::g"),
                 ("[127.0.0.1]:80", "0bad address 127.0.0.1"), ("1:2:3", "0bad address 1:2:3")]
        if not LAUNCHER:
            # No interface has this name, so the zone cannot be resolved.
            cases.append(("[fe80::1%nosuchif9]:80",
                          "0bad address fe80::1%nosuchif9 (zone nosuchif9 not found)"))
        for address, line in cases:
            with self.subTest(address):
                self.assertRefused(self.run_client([address, "label"]), line)

    @unittest.skipIf(LAUNCHER, "the loopback interface is named lo on Linux only")
    @unittest.skipUnless(ipv6_loopback(), NO_IPV6)
    def test_a_link_local_address_without_a_route_names_the_cause(self):
        # The loopback interface holds no link-local address, so no route
        # leads to one on it: the connect fails at once, with a text.
        result = self.run_client(["[fe80::1%lo]:80", "label"])
        self.assertRefused(result, "0socket connect network unreachable, no route to it [10051] "
                                   "to [fe80::1%lo]:80")


def tls_peer(testcase, cert, key, host="::1"):
    """One TLS connection on host ([::1] by default) with the given
    certificate, answering "1ok"; returns its port. It speaks TLS only: a
    plain request gets no answer."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(str(cert), str(key))
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    listener = socket.create_server((host, 0), family=family)
    listener.settimeout(WAIT_SECONDS)
    testcase.addCleanup(listener.close)

    def serve():
        try:
            connection, _ = listener.accept()
            connection.settimeout(WAIT_SECONDS)
            with context.wrap_socket(connection, server_side=True) as tls:
                tls.recv(65536)
                tls.sendall(http_reply(b"1ok"))
        except (OSError, ssl.SSLError):
            pass

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    testcase.addCleanup(thread.join, WAIT_SECONDS + 1)
    return listener.getsockname()[1]


@unittest.skipUnless(ipv6_loopback(), NO_IPV6)
class Ipv6Tls(ClientTestCase):
    def setUp(self):
        super().setUp()
        self.server = LabelServer(self.folder, https=True, bind="::1")
        self.addCleanup(self.server.stop)
        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={self.server.trust_file}\n")

    def test_a_certificate_for_the_address_is_checked_in_its_one_form(self):
        # The zone ("%1", the loopback interface) is no part of the address
        # that the certificate's IP entries are compared with.
        for form in ("[::1]:{}", "[0:0::1]:{}", "https://[::1]:{}/", "[::1%1]:{}",
                     "https://[::1%1]:{}/"):
            with self.subTest(form):
                arguments = [form.format(self.server.port), "label"]
                if not form.startswith("https"):
                    arguments.insert(0, "-s")
                self.assertAccepted(self.run_client(arguments))

    def test_a_certificate_without_the_address_is_refused(self):
        # From the same authority, but made out to 127.0.0.1 alone.
        state = self.server.state
        key, request, cert = self.folder / "v4.key", self.folder / "v4.csr", self.folder / "v4.pem"
        extensions = self.folder / "v4.ext"
        extensions.write_text("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n")
        quiet = {"check": True, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run(["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", str(key), "-out", str(request), "-subj", "/CN=v4"],
                       **quiet)
        subprocess.run(["openssl", "x509", "-req", "-in", str(request), "-CA", str(state / "ca.pem"),
                        "-CAkey", str(state / "ca.key"), "-CAcreateserial", "-out", str(cert),
                        "-days", "1", "-extfile", str(extensions)], **quiet)
        port = tls_peer(self, cert, key)
        result = self.run_client(["-s", f"[::1]:{port}", "label"])
        self.assertEqual(result.status, 1, result)
        self.assertIn("SSL_connect", result.result_line, result)


if __name__ == "__main__":
    unittest.main()
