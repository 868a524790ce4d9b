"""Server addresses as the user types them: ports, dotted IPv4 addresses
read as written, URL forms, IPv6. Every wrong form must fail before anything
is sent; peers stand ready where today's reading of a form would land, so a
form that is silently reinterpreted shows up as a connection."""

import socket
import unittest

from harness import ClientTestCase, LabelServer, LoopbackPeer, http_reply


def peer(testcase, host="127.0.0.1", port=0, reply=b"1printed"):
    started = LoopbackPeer(http_reply(reply), host=host, port=port)
    testcase.addCleanup(started.stop)
    return started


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
                self.assertEqual(target.requests, plain.requests)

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


if __name__ == "__main__":
    unittest.main()
