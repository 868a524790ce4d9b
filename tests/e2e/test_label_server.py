"""The stand-in label server: its judgement of request paths without
sockets (what it accepts, what it spools, how it refuses), and the server
process itself over loopback (its HTTP answers, its limits, its log)."""

import contextlib
import io
import pathlib
import resource
import select
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import label_printers  # noqa: E402
import label_server  # noqa: E402
from harness import WAIT_SECONDS, end_process  # noqa: E402
import label_spool  # noqa: E402


class Decoding(unittest.TestCase):
    def test_unescape(self):
        cases = [
            (b"Box%2012", b"Box 12"),
            (b"a+b", b"a b"),
            (b"C%3a%efx%eey", b"C:\\x/y"),
            (b"%4g", b"\x04"),
            (b"%0a%00", b"\n\x00"),
        ]
        for escaped, raw in cases:
            with self.subTest(escaped):
                self.assertEqual(label_server.unescape(escaped), raw)
        with self.assertRaises(ValueError):
            label_server.unescape(b"ab%4")


class Service(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
        self.addCleanup(shutil.rmtree, self.folder, True)
        printers = {name: label_printers.SpoolPrinter(name, self.folder)
                    for name in ("labels", "HP4", "Drücker")}
        self.service = label_server.LabelService(label_spool.Spool(self.folder), printers)

    def spooled(self):
        return sorted(path.name for path in self.folder.glob("job-*"))

    def test_accepted_requests_are_spooled(self):
        cases = [
            ("/zpl/%5eXA/%5eXZ", "1accepted zpl, 2 lines, spooled job-0001-zpl.txt", b"^XA\n^XZ\n"),
            ("/ascii/a/%20/c", "1accepted ascii, 3 lines, spooled job-0002-ascii.txt", b"a\n\nc\n"),
            ("/epl/L1%0aL2%0a", "1accepted epl, 2 lines, spooled job-0003-epl.txt", b"L1\nL2\n"),
            ("/print-HP4/base64:TWFu", "1accepted job for HP4, 3 bytes, spooled job-0004-HP4.prn",
             b"Man"),
            ("/print-HP4/base64:-_8", "1accepted job for HP4, 2 bytes, spooled job-0005-HP4.prn",
             b"\xfb\xff"),
            ("/ascii/a?b/c?", "1accepted ascii, 3 lines, spooled job-0006-ascii.txt",
             b"a\nb\nc\n"),
            # A file name the spool reads back as a job: ASCII only.
            ("/print-Dr%C3%BCcker/base64:aGVsbG8",
             "1accepted job for Drücker, 5 bytes, spooled job-0007-Dr_cker.prn", b"hello"),
        ]
        for path, answer, content in cases:
            with self.subTest(path):
                self.assertEqual(self.service.answer(path), answer)
                name = answer.rsplit(" ", 1)[1]
                self.assertEqual((self.folder / name).read_bytes(), content)

    def test_refusals_spool_nothing(self):
        cases = [
            ("/pdf/x", "0unknown format pdf"),
            ("/ascii", "0empty content"),
            ("/ascii/", "0empty content"),
            ("/ascii/ab%4", "0bad percent code"),
            ("/print-Other/base64:TWFu", "0unknown printer Other"),
            ("/print-HP4/TWFu", "0bad base64: job must start with base64:"),
            ("/print-HP4/base64:", "0empty content"),
            ("/print-HP4/base64:T", "0bad base64"),
            ("/print-/base64:TWFu", "0need printer name"),
            ("/print-H%4/base64:TWFu", "0bad percent code"),
            ("ascii/a", "0bad request path"),
            ("", "0bad request path"),
        ]
        for path, answer in cases:
            with self.subTest(path):
                self.assertEqual(self.service.answer(path), answer)
        self.assertEqual(self.spooled(), [])

    def test_labels_without_a_label_printer_in_the_list_are_refused_unspooled(self):
        only_pages = {"HP4": label_printers.SpoolPrinter("HP4", self.folder)}
        service = label_server.LabelService(label_spool.Spool(self.folder), only_pages)
        self.assertEqual(service.answer("/zpl/%5eXA/%5eXZ"), "0unknown printer labels")
        self.assertEqual(self.spooled(), [])

    def test_a_spool_printer_of_another_folder_gets_a_copy(self):
        elsewhere = self.folder / "archive"
        printers = {"labels": label_printers.SpoolPrinter("labels", elsewhere)}
        service = label_server.LabelService(label_spool.Spool(self.folder), printers)
        self.assertEqual(service.answer("/ascii/a"),
                         "1accepted ascii, 1 line, spooled job-0001-ascii.txt")
        self.assertEqual((elsewhere / "job-0001-ascii.txt").read_bytes(), b"a\n")
        self.assertEqual((self.folder / "job-0001-ascii.txt").read_bytes(), b"a\n")

    def test_a_state_not_written_leaves_the_answer_to_the_printer(self):
        cases = [
            ("taken", None, "1accepted job for HP4, 3 bytes, sent to HP4"),
            ("not taken", "paper out", "0printer HP4: paper out"),
        ]
        for name, failure, answer in cases:
            with self.subTest(name):
                spool = label_spool.Spool(self.folder / name)
                printer = StateBlockingPrinter("HP4", spool, failure)
                service = label_server.LabelService(spool, {"HP4": printer})
                log = io.StringIO()
                with contextlib.redirect_stderr(log):
                    self.assertEqual(service.answer("/print-HP4/base64:TWFu"), answer)
                self.assertRegex(log.getvalue(),
                                 r"^job job-0001-HP4\.prn: state not kept: .*directory")

    def test_numbering_goes_on_after_a_restart(self):
        self.service.answer("/ascii/a")
        again = label_server.LabelService(label_spool.Spool(self.folder))
        self.assertIn("job-0002-ascii.txt", again.answer("/ascii/b"))


class StateBlockingPrinter(label_printers.Printer):
    """Takes a job, or fails it with the given reason, and leaves a folder
    where the job's state file goes, so that writing the state fails."""

    def __init__(self, name, spool, failure):
        super().__init__(name, "")
        self.spool = spool
        self.failure_reason = failure

    def deliver(self, job):
        state = self.spool.state_path(job.path.name)
        state.unlink()
        state.mkdir()
        if self.failure_reason:
            raise self.failure(self.failure_reason)
        return f"sent to {self.name}"


class Numbering(unittest.TestCase):
    """A new job takes the number after the highest in the folder and never
    replaces a file that is there."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-spool."))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def place(self, names):
        for name in names:
            (self.folder / name).write_bytes(name.encode())

    def assertUntouched(self, names):
        for name in names:
            self.assertEqual((self.folder / name).read_bytes(), name.encode(), name)

    def test_the_next_number_follows_the_highest(self):
        cases = [
            ("empty spool", [], "job-0001-ascii.txt"),
            ("gap after a deleted job", ["job-0001-ascii.txt", "job-0003-ascii.txt"],
             "job-0004-ascii.txt"),
            ("other files and tags", ["job-0009-HP4.prn", "notes.txt", "job-x.txt"],
             "job-0010-ascii.txt"),
            ("past four digits", ["job-12345-ascii.txt"], "job-12346-ascii.txt"),
        ]
        for name, present, expected in cases:
            with self.subTest(name):
                for path in self.folder.iterdir():
                    path.unlink()
                self.place(present)
                spool = label_spool.Spool(self.folder)
                self.assertEqual(spool.write("ascii", "txt", b"new\n"), expected)
                self.assertEqual((self.folder / expected).read_bytes(), b"new\n")
                self.assertUntouched(present)

    def test_a_job_cut_by_a_failing_write_is_not_left_behind(self):
        # A file size limit of 4 bytes fails the write part way, as a full
        # disk does.
        spool = label_spool.Spool(self.folder)
        previous_handler = signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4, hard))
        try:
            with self.assertRaises(OSError):
                spool.write("ascii", "txt", b"a label longer than four bytes\n")
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
            signal.signal(signal.SIGXFSZ, previous_handler)
        self.assertEqual(sorted(self.folder.glob("job-*")), [])

    def test_jobs_written_meanwhile_or_deleted_do_not_bring_a_number_back(self):
        spool = label_spool.Spool(self.folder)
        for _ in range(3):
            spool.write("ascii", "txt", b"x\n")
        (self.folder / "job-0003-ascii.txt").unlink()
        self.assertEqual(spool.write("ascii", "txt", b"x\n"), "job-0004-ascii.txt")
        # Another server on the same folder wrote jobs 5 and 6, and job 7 was
        # put there by hand.
        other = label_spool.Spool(self.folder)
        self.assertEqual([other.write("ascii", "txt", b"o\n") for _ in range(2)],
                         ["job-0005-ascii.txt", "job-0006-ascii.txt"])
        self.place(["job-0007-ascii.txt"])
        self.assertEqual(spool.write("ascii", "txt", b"x\n"), "job-0008-ascii.txt")
        self.assertUntouched(["job-0007-ascii.txt"])
        self.assertEqual((self.folder / "job-0006-ascii.txt").read_bytes(), b"o\n")

    def test_a_file_made_after_the_look_is_not_replaced(self):
        spool = label_spool.Spool(self.folder)
        # The folder looks empty, but job 1 arrives before the write.
        spool.highest_number = lambda: 0
        self.place(["job-0001-ascii.txt"])
        self.assertEqual(spool.write("ascii", "txt", b"new\n"), "job-0002-ascii.txt")
        self.assertUntouched(["job-0001-ascii.txt"])



class ServerProcess:
    """tools/label_server.py as a child process with the given options; its
    standard error goes to a file that log() reads."""

    def __init__(self, folder, *options):
        self.log_path = pathlib.Path(folder) / "server.log"
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [sys.executable, str(label_server.__file__), "--state", str(folder), *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log_file)
        self.first_line = self.process.stdout.readline().decode()
        self.port = None
        if "listening on http://" in self.first_line:
            self.port = int(self.first_line.split()[4].rsplit(":", 1)[1])

    def log(self):
        return self.log_path.read_text(errors="replace")

    def stop(self):
        end_process(self.process)
        self.process.stdout.close()
        self.log_file.close()


class Served(unittest.TestCase):
    """The server process over loopback: a request line of at most 100
    bytes, at most two requests at once."""

    LONGEST = 100

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.server = ServerProcess(self.folder, "--longest-request", str(self.LONGEST),
                                    "--connections", "2")
        self.addCleanup(self.server.stop)
        self.assertIsNotNone(self.server.port, self.server.first_line)

    def connect(self):
        connection = socket.create_connection(("127.0.0.1", self.server.port),
                                              timeout=WAIT_SECONDS)
        self.addCleanup(connection.close)
        return connection

    def exchange(self, request):
        """Sends the request whole, ends the sending side and reads the reply
        until the server closes."""
        connection = self.connect()
        connection.sendall(request)
        connection.shutdown(socket.SHUT_WR)
        return read_to_end(connection)

    def assertLogClean(self):
        log = self.server.log()
        for fault in ("Traceback", "attribute", "connection failed"):
            self.assertNotIn(fault, log)

    def test_answers_by_request(self):
        def line_of(length):
            start, end = b"GET /ascii/", b" HTTP/1.0\r\n"
            return start + b"a" * (length - len(start) - len(end)) + end

        cases = [
            ("longest request line", line_of(self.LONGEST) + b"\r\n", b"HTTP/1.0 200 ", b"1"),
            ("one byte longer", line_of(self.LONGEST + 1), b"HTTP/1.0 414 ", None),
            ("POST", b"POST /ascii/a HTTP/1.0\r\nContent-Length: 0\r\n\r\n",
             b"HTTP/1.0 501 ", None),
            ("path without its slash", b"GET ascii/a HTTP/1.0\r\n\r\n", b"HTTP/1.0 200 ",
             b"0bad request path"),
            # A line that is no request gets the bare page of an HTTP/0.9 answer.
            ("not a request line", b"hello\r\n\r\n", b"<!DOCTYPE", b"Error code: 400"),
            # The client ends its sending in the middle of the line: no answer.
            ("request line cut off", b"GET /zpl/^XA/^FDHello+wor", b"", None),
        ]
        for name, request, status, body in cases:
            with self.subTest(name):
                reply = self.exchange(request)
                if not status:
                    self.assertEqual(reply, b"")
                    continue
                self.assertTrue(reply.startswith(status), reply)
                if status == b"<!DOCTYPE":
                    self.assertIn(body, reply)
                    continue
                if body is not None:
                    self.assertEqual(reply.split(b"\r\n\r\n", 1)[1][:len(body)], body, reply)
        self.assertEqual(len(list((self.folder / "spool").glob("job-*"))), 1)
        self.assertIn("request line cut off; dropped, nothing spooled", self.server.log())
        self.assertLogClean()

    def test_tls_on_the_http_port_is_logged_as_such(self):
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        with self.assertRaises((ssl.SSLError, ConnectionError)):
            with context.wrap_socket(self.connect()) as tls:
                tls.recv(1)
        deadline = time.monotonic() + WAIT_SECONDS
        while "TLS handshake" not in self.server.log() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn("TLS handshake on the HTTP port", self.server.log())
        self.assertLogClean()

    def test_requests_beyond_the_bound_wait_for_a_free_slot(self):
        idle = [self.connect() for _ in range(2)]
        waiting = self.connect()
        waiting.sendall(b"GET /ascii/a HTTP/1.0\r\n\r\n")
        # Nothing may come while both slots are held; a quiet second is the
        # only way to see that nothing comes.
        waiting.settimeout(1)
        with self.assertRaises(socket.timeout):
            waiting.recv(1)
        idle[0].close()
        waiting.settimeout(WAIT_SECONDS)
        reply = read_to_end(waiting)
        self.assertTrue(reply.startswith(b"HTTP/1.0 200 "), reply)
        self.assertTrue(reply.endswith(b"spooled job-0001-ascii.txt"), reply)


class Deadline(unittest.TestCase):
    """A request must be read whole within a second of its connection."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.server = ServerProcess(self.folder, "--request-deadline", "1")
        self.addCleanup(self.server.stop)
        self.assertIsNotNone(self.server.port, self.server.first_line)

    def test_a_trickling_request_is_dropped_unspooled(self):
        connection = socket.create_connection(("127.0.0.1", self.server.port),
                                              timeout=WAIT_SECONDS)
        self.addCleanup(connection.close)
        connection.sendall(b"GET /ascii/a")
        # A byte at a time, each well within the per-read time-out, until the
        # server ends the connection.
        deadline = time.monotonic() + WAIT_SECONDS
        ended = False
        while not ended and time.monotonic() < deadline:
            readable, _, _ = select.select([connection], [], [], 0.2)
            try:
                ended = bool(readable) and connection.recv(1024) == b""
                if not ended:
                    connection.sendall(b"b")
            except OSError:
                ended = True
        self.assertTrue(ended, "the server kept the trickling connection")
        # The socket is shut before the handler logs.
        while "dropped" not in self.server.log() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn("dropped, nothing spooled", self.server.log())
        self.assertEqual(list((self.folder / "spool").glob("job-*")), [])
        # A request sent whole is served as before.
        with socket.create_connection(("127.0.0.1", self.server.port),
                                      timeout=WAIT_SECONDS) as whole:
            whole.sendall(b"GET /ascii/a HTTP/1.0\r\n\r\n")
            self.assertTrue(read_to_end(whole).endswith(b"spooled job-0001-ascii.txt"))


class Start(unittest.TestCase):
    def test_an_address_beyond_loopback_is_warned_about(self):
        cases = [("127.0.0.1", False), ("::1", False), ("0.0.0.0", True)]
        for bind, warned in cases:
            with self.subTest(bind):
                folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
                self.addCleanup(shutil.rmtree, folder, True)
                server = ServerProcess(folder, "--bind", bind)
                self.addCleanup(server.stop)
                self.assertIn("listening on", server.first_line)
                warning = "anyone who reaches that address can print"
                self.assertEqual(warning in server.log(), warned, server.log())

    def test_port_in_use_ends_with_one_line(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-test."))
        self.addCleanup(shutil.rmtree, folder, True)
        with socket.create_server(("127.0.0.1", 0)) as holder:
            port = holder.getsockname()[1]
            server = ServerProcess(folder, "--port", str(port))
            self.addCleanup(server.stop)
            self.assertEqual(server.process.wait(timeout=WAIT_SECONDS), 1)
        self.assertEqual(server.first_line, "")
        log = server.log().splitlines()
        self.assertEqual(len(log), 1, log)
        self.assertRegex(log[0], f"^label server: can not listen on 127.0.0.1:{port}: .*in use")


def read_to_end(connection):
    reply = b""
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            return reply
        reply += chunk


if __name__ == "__main__":
    unittest.main()
