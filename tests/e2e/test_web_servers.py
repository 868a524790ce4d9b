"""Labels through real web servers in front of the stand-in label server:
nginx and Apache httpd as reverse proxies, over HTTP and over HTTPS with TLS
ended at the proxy (a certificate from a throwaway authority). Each server
is started on 127.0.0.1 from a temporary folder with its own configuration,
pid and log files, and stopped at the end.

A server that is not installed is skipped with the reason, except in CI
(CI=true), where it is a failure. The module ends by naming the servers it
ran against."""

import os
import pathlib
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from harness import WAIT_SECONDS, ClientTestCase, LabelServer, end_process, unused_port
from tls_certificates import CertificateAuthority

IN_CI = os.environ.get("CI") == "true"

# Longest request line the proxies take: a page-printer job travels base64
# in the path, a third longer than the job.
LONGEST_REQUEST_LINE = 4 * 1024 * 1024

# Label lines with what a proxy might rewrite: escapes, "/", "%", "#", "?",
# a two-byte character, a blank line and leading blanks.
LABEL_LINES = ["^XA", "^FO50,50^FDBox 12 / 50% #1 \u00e9?^FS", "", "  lead", "^XZ"]
LABEL_SPOOLED = "^XA\n^FO50,50^FDBox 12 / 50% #1 \u00e9?^FS\n\n  lead\n^XZ\n".encode()

# Servers the module ran against, with their version lines.
RAN_AGAINST = []


def as_root():
    return os.geteuid() == 0


def wait_for_port(port, process, log):
    """Waits until something accepts on 127.0.0.1:port; fails when the
    process ends first or after WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise AssertionError(f"web server ended with {process.returncode}: {log()}")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise AssertionError(f"web server not listening on {port}: {log()}")


class WebServer:
    """One web server in a folder of its own: http_port and https_port
    proxy to the label server, down_port to a port nothing listens on."""

    name = ""
    program = ""

    def __init__(self, folder, label_port, other_port, certificate, key):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir()
        # As root the workers run as nobody, and still need to reach the folder.
        self.folder.chmod(0o755)
        self.http_port, self.https_port, self.down_port = (unused_port() for _ in range(3))
        self.settings = {"folder": self.folder, "label": label_port, "other": other_port,
                         "dead": unused_port(), "http": self.http_port, "https": self.https_port,
                         "down": self.down_port, "certificate": certificate, "key": key,
                         "longest": LONGEST_REQUEST_LINE}
        self.error_log = self.folder / "error.log"
        with open(self.folder / "stderr.log", "wb") as errors:
            self.process = subprocess.Popen(self.command(), stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors)
        try:
            for port in (self.http_port, self.https_port, self.down_port):
                wait_for_port(port, self.process, self.log)
        except AssertionError:
            self.stop()
            raise

    def log(self):
        texts = [path.read_text(errors="replace")
                 for path in (self.folder / "stderr.log", self.error_log) if path.exists()]
        return "\n".join(texts)[-3000:]

    def stop(self):
        end_process(self.process)

    @classmethod
    def version(cls):
        found = subprocess.run([cls.program, "-v"], capture_output=True, text=True)
        lines = (found.stdout + found.stderr).splitlines()
        return lines[0] if lines else cls.program


class Nginx(WebServer):
    name = "nginx"
    program = "nginx"
    CONFIG = """daemon off;
worker_processes 1;
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
{user}
events {{ worker_connections 64; }}
http {{
    access_log {folder}/access.log;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    large_client_header_buffers 4 {longest};
    server {{
        listen 127.0.0.1:{http};
        location / {{ proxy_pass http://127.0.0.1:{label}; }}
    }}
    server {{
        listen 127.0.0.1:{https} ssl;
        ssl_certificate {certificate};
        ssl_certificate_key {key};
        location / {{ proxy_pass http://127.0.0.1:{label}; }}
    }}
    server {{
        listen 127.0.0.1:{down};
        location / {{ proxy_pass http://127.0.0.1:{dead}; }}
    }}
}}
"""

    def command(self):
        config = self.folder / "nginx.conf"
        user = "user nobody nogroup;" if as_root() else ""
        config.write_text(self.CONFIG.format(user=user, **self.settings))
        return [self.program, "-p", str(self.folder), "-c", str(config), "-e",
                str(self.error_log)]


class Apache(WebServer):
    """Apache httpd with two name-based virtual hosts on each port: the
    first, and so the default, stands for another site (a second label
    server); only Host 127.0.0.1 reaches the label server."""

    name = "Apache httpd"
    program = "apache2"
    MODULES = "/usr/lib/apache2/modules"
    CONFIG = """ServerRoot {folder}
ServerName 127.0.0.1
PidFile {folder}/apache.pid
DefaultRuntimeDir {folder}
ErrorLog {folder}/error.log
LogLevel warn
{user}
LoadModule mpm_event_module {modules}/mod_mpm_event.so
LoadModule authz_core_module {modules}/mod_authz_core.so
LoadModule proxy_module {modules}/mod_proxy.so
LoadModule proxy_http_module {modules}/mod_proxy_http.so
LoadModule socache_shmcb_module {modules}/mod_socache_shmcb.so
LoadModule ssl_module {modules}/mod_ssl.so
SSLSessionCache shmcb:{folder}/ssl_cache(512000)
LimitRequestLine {longest}
Listen 127.0.0.1:{http}
Listen 127.0.0.1:{https}
Listen 127.0.0.1:{down}
<VirtualHost 127.0.0.1:{http}>
    ServerName other.example
    ProxyPass / http://127.0.0.1:{other}/ nocanon
</VirtualHost>
<VirtualHost 127.0.0.1:{http}>
    ServerName 127.0.0.1
    ProxyPass / http://127.0.0.1:{label}/ nocanon
</VirtualHost>
<VirtualHost 127.0.0.1:{https}>
    ServerName other.example
    SSLEngine on
    SSLCertificateFile {certificate}
    SSLCertificateKeyFile {key}
    ProxyPass / http://127.0.0.1:{other}/ nocanon
</VirtualHost>
<VirtualHost 127.0.0.1:{https}>
    ServerName 127.0.0.1
    SSLEngine on
    SSLCertificateFile {certificate}
    SSLCertificateKeyFile {key}
    ProxyPass / http://127.0.0.1:{label}/ nocanon
</VirtualHost>
<VirtualHost 127.0.0.1:{down}>
    ProxyPass / http://127.0.0.1:{dead}/
</VirtualHost>
"""

    def command(self):
        config = self.folder / "apache.conf"
        user = "User nobody\nGroup nogroup" if as_root() else ""
        config.write_text(self.CONFIG.format(user=user, modules=self.MODULES, **self.settings))
        return [self.program, "-d", str(self.folder), "-f", str(config), "-DFOREGROUND"]


class ThroughWebServer:
    """The cases every web server runs, mixed into a ClientTestCase that
    names the server and the status it answers when the label server is
    down."""

    SERVER = None
    DOWN_STATUS = ""

    @classmethod
    def setUpClass(cls):
        if shutil.which(cls.SERVER.program) is None:
            reason = f"{cls.SERVER.name} is not installed ({cls.SERVER.program}; tools/setup.sh)"
            if IN_CI:
                raise AssertionError(reason)
            raise unittest.SkipTest(reason)
        cls.shared = pathlib.Path(tempfile.mkdtemp(prefix="tagwcl-proxy."))
        try:
            cls.label = LabelServer(cls.shared / "label", printers=["HP4"])
            cls.other = LabelServer(cls.shared / "other")
            authority = CertificateAuthority(cls.shared / "ca", name="Proxy Test Root")
            certificate, key = authority.issue("127.0.0.1", dns=["localhost"],
                                               ips=["127.0.0.1"])
            cls.server = cls.SERVER(cls.shared / "server", cls.label.port, cls.other.port,
                                    certificate, key)
        except BaseException:
            cls.tearDownClass()
            raise
        cls.trust = authority.pem
        RAN_AGAINST.append(cls.SERVER.version())

    @classmethod
    def tearDownClass(cls):
        for name in ("server", "label", "other"):
            if hasattr(cls, name):
                getattr(cls, name).stop()
        if hasattr(cls, "shared"):
            shutil.rmtree(cls.shared, True)

    def setUp(self):
        super().setUp()
        (self.folder / "dw.env").write_text(f"DW_TRUST_CA={self.trust}\n")
        for spool in (self.label.spool, self.other.spool):
            for job in spool.glob("job-*"):
                job.unlink()

    def schemes(self):
        """(name, tagwcl options, address) for plain HTTP and for HTTPS."""
        return [("http", [], f"127.0.0.1:{self.server.http_port}"),
                ("https", ["-s"], f"127.0.0.1:{self.server.https_port}")]

    def only_spooled(self):
        """The one job file of the label server; the other site has none."""
        self.assertEqual(list(self.other.spool.glob("job-*")), [])
        files = self.label.spooled()
        self.assertEqual(len(files), 1, files)
        job = files[0].read_bytes()
        files[0].unlink()
        return job

    def test_label_lines_arrive_byte_exact(self):
        for scheme, options, address in self.schemes():
            with self.subTest(scheme):
                result = self.run_client([*options, "-zpl", address, *LABEL_LINES])
                self.assertAccepted(result)
                self.assertRegex(result.result_line, r"^1accepted zpl, 5 lines, spooled job-")
                self.assertEqual(len(result.lines), 1, result)
                self.assertEqual(self.only_spooled(), LABEL_SPOOLED)

    def test_page_printer_job_arrives_byte_exact(self):
        job = random.Random(3).randbytes(300_000)
        for scheme, options, address in self.schemes():
            with self.subTest(scheme):
                result = self.run_client([*options, "-print=HP4", address], stdin=job)
                self.assertAccepted(result)
                self.assertEqual(self.only_spooled(), job)

    def test_refusal_is_the_red_line(self):
        for scheme, options, address in self.schemes():
            with self.subTest(scheme):
                result = self.run_client([*options, "-print=Other", address], stdin=b"job")
                self.assertRefused(result, "0unknown printer Other")
                self.assertEqual(result.lines, ["0unknown printer Other"], result)
                self.assertEqual(self.label.spooled(), [])

    def run_while_down(self):
        return self.run_client([f"127.0.0.1:{self.server.down_port}", "line"])

    def test_label_server_down_fails(self):
        result = self.run_while_down()
        self.assertEqual(result.status, 1, result)
        self.assertEqual(len(result.lines), 1, result)
        self.assertTrue(result.result_line.startswith("0"), result)

    def test_label_server_down_names_the_status(self):
        result = self.run_while_down()
        self.assertEqual(result.lines, [f"0server answered {self.DOWN_STATUS}"], result)
        self.assertEqual(result.status, 1, result)


class ThroughNginx(ThroughWebServer, ClientTestCase):
    SERVER = Nginx
    DOWN_STATUS = "502 Bad Gateway"

    def test_the_wrong_side_of_tls_gets_a_hint(self):
        cases = [
            # Answered 400 with a page that says so.
            ("plain request to the TLS port", [f"127.0.0.1:{self.server.https_port}"],
             "0server answered 400 Bad Request", b"hint: the server expects TLS; add -s?\n"),
            ("TLS to the plain port", ["-s", f"127.0.0.1:{self.server.http_port}"], None,
             b"hint: the server does not speak TLS on this port; leave out -s?\n"),
        ]
        for name, arguments, line, hint in cases:
            with self.subTest(name):
                result = self.run_client([*arguments, "line"])
                self.assertEqual(result.status, 1, result)
                if line is not None:
                    self.assertEqual(result.lines, [line], result)
                self.assertIn(hint, result.errors, result)
                self.assertEqual(self.label.spooled(), [])


class ThroughApache(ThroughWebServer, ClientTestCase):
    SERVER = Apache
    DOWN_STATUS = "503 Service Unavailable"

    def test_only_the_right_host_reaches_the_label_server(self):
        """The same request with another Host, or none, goes to the default
        site: the label server is reached by the Host line alone."""
        cases = [("no Host line", b""), ("another host", b"Host: other.example\r\n")]
        for name, host_line in cases:
            with self.subTest(name):
                with socket.create_connection(("127.0.0.1", self.server.http_port),
                                              timeout=WAIT_SECONDS) as connection:
                    connection.sendall(b"GET /ascii/stray HTTP/1.0\r\n" + host_line + b"\r\n")
                    reply = read_to_end(connection)
                self.assertIn(b"1accepted ascii, 1 line", reply)
                self.assertEqual(self.label.spooled(), [])
                strays = list(self.other.spool.glob("job-*"))
                self.assertEqual(len(strays), 1, strays)
                strays[0].unlink()


def read_to_end(connection):
    reply = b""
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            return reply
        reply += chunk


def tearDownModule():
    ran = "; ".join(RAN_AGAINST) if RAN_AGAINST else "none"
    print(f"\nweb servers: {ran}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
