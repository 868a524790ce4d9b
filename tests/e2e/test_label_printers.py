"""The label server sends what it spools to real printers: its printers
list, the host status answer, raw TCP printers on loopback that misbehave
on request, and a private CUPS with a raw queue, each driven by tagwcl."""

import concurrent.futures
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock
import urllib.request

from harness import (WAIT_SECONDS, ClientTestCase, LabelServer, Peer, end_process,
                     unused_port)
from peers import RecordingPrinter, host_status

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import label_printers  # noqa: E402

LABEL = ["^XA", "^FO50,50^ADN,36,20^FDShelf B-12^FS", "^XZ"]
LABEL_BYTES = "".join(line + "\n" for line in LABEL).encode()


class PrintersList(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="label-printers."))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def load(self, text):
        path = self.folder / "printers.txt"
        path.write_text(text)
        return label_printers.load_printers(path)

    def test_each_kind_of_printer(self):
        printers = self.load("# label printers\n\n"
                             "labels  socket://10.0.0.7   # in the dock\n"
                             "dock-3\tsocket://[fd00::8]:9101?status=no\n"
                             "Office cups:Office_Laser\n"
                             "archive spool:/var/tmp/labels\n")
        described = [(p.name, p.kind, p.address) for p in printers.values()]
        self.assertEqual(described, [("labels", "socket", "10.0.0.7:9100"),
                                     ("dock-3", "socket", "[fd00::8]:9101"),
                                     ("Office", "cups", "Office_Laser"),
                                     ("archive", "spool", "/var/tmp/labels")])
        self.assertTrue(printers["labels"].ask_status)
        self.assertFalse(printers["dock-3"].ask_status)

    def test_a_bad_line_is_named_by_its_number(self):
        cases = [
            ("one word", "labels\n", "line 1: want NAME URI"),
            ("three words", "\n# x\nlabels socket://a extra\n", "line 3: want NAME URI"),
            ("unknown kind", "labels lpd://a\n", "line 1: unknown kind of printer"),
            ("path after the host", "labels socket://a/x\n", "line 1: socket:// needs HOST"),
            ("no host", "labels socket://:9100\n", "line 1: socket:// needs HOST"),
            ("bad port", "labels socket://a:99999\n", "line 1: bad port"),
            ("unknown setting", "labels socket://a?speed=2\n", "line 1: the only setting"),
            ("queue with a slash", "labels cups:a/b\n", "line 1: bad CUPS queue name"),
            ("empty folder", "labels spool:\n", "line 1: spool: needs a folder"),
            ("bad name", "la/bels spool:/tmp\n", "line 1: bad printer name"),
            ("twice", "a spool:/x\na spool:/y\n", "line 2: printer a named twice"),
        ]
        for name, text, reason in cases:
            with self.subTest(name):
                with self.assertRaises(label_printers.PrintersListError) as caught:
                    self.load(text)
                self.assertIn(reason, str(caught.exception))

    def test_the_server_does_not_start_with_a_bad_list(self):
        (self.folder / "bad.txt").write_text("labels socket://a\nOffice\n")
        cases = [
            ("names instead of a file", "Office,HP4", "can not read the printers list Office,HP4"),
            ("bad line", str(self.folder / "bad.txt"), "bad.txt: line 2: want NAME URI"),
        ]
        for name, value, reason in cases:
            with self.subTest(name):
                done = subprocess.run([sys.executable, str(pathlib.Path(label_printers.__file__)
                                                           .with_name("label_server.py")),
                                       "--state", str(self.folder), "--printers", value],
                                      capture_output=True, timeout=WAIT_SECONDS, check=False)
                self.assertEqual(done.returncode, 2, done)
                self.assertEqual(done.stdout, b"")
                self.assertIn(reason, done.stderr.decode())
        self.assertFalse((self.folder / "spool").exists())


class HostStatus(unittest.TestCase):
    def test_conditions_in_the_answer(self):
        cases = [
            ("ready", host_status(), []),
            ("paper out", host_status(paper_out=True), ["paper out"]),
            ("head open and paused", host_status(head_open=True, paused=True),
             ["head open", "paused"]),
            ("all", host_status(True, True, True, True, True),
             ["paper out", "ribbon out", "head open", "paused", "buffer full"]),
            ("two lines only", b"".join(host_status().split(b"\r\n")[:2]), None),
            ("no frames", b"030,1,0\r\n001,0,0\r\n1234,0\r\n", None),
            ("nothing", b"", None),
        ]
        for name, answer, problems in cases:
            with self.subTest(name):
                self.assertEqual(label_printers.host_status_problems(answer), problems)


def read_to_end(peer, connection):
    while connection.recv(65536):
        pass


def read_and_hold(peer, connection):
    read_to_end(peer, connection)
    peer.hold()


def end_unread(peer, connection):
    connection.shutdown(socket.SHUT_WR)
    peer.hold()


class SocketSend(unittest.TestCase):
    """What a raw TCP printer did with a job's bytes, told apart."""

    def test_how_the_connection_ended(self):
        cases = [
            ("read and closed", read_to_end, 20000, None),
            ("stopped taking the job", lambda peer, connection: peer.hold(), 64 << 20,
             "printer dock-3: the printer stopped taking the job: not all of it taken within 1 s"),
            ("took it and kept the connection", read_and_hold, 20000,
             "printer dock-3: every byte sent, but the printer did not end the connection"
             " within 1 s (the job may print)"),
            # Its receive buffer is small: most of the job stays unacknowledged.
            ("ended before taking it", end_unread, 20000,
             "printer dock-3: the printer ended the connection with "),
        ]
        for name, behaviour, size, failure in cases:
            with self.subTest(name), mock.patch.object(label_printers, "SEND_SECONDS", 1):
                peer = Peer(behaviour)
                self.addCleanup(peer.stop)
                peer.listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
                printer = label_printers.SocketPrinter("dock-3", "127.0.0.1", peer.port, False)
                if failure is None:
                    printer.send(b"x" * size)
                    continue
                with self.assertRaises(label_printers.PrintFailure) as caught:
                    printer.send(b"x" * size)
                self.assertTrue(str(caught.exception).startswith(failure), caught.exception)


def fetch_json(server, path):
    with urllib.request.urlopen(server.url + path, timeout=WAIT_SECONDS) as reply:
        return json.loads(reply.read())


class SocketPrinters(ClientTestCase):
    """tagwcl -> label server -> a recording printer on loopback."""

    def serve(self, uri):
        server = LabelServer(self.folder, printers={"dock-3": uri},
                             options=["--label-printer", "dock-3"])
        self.addCleanup(server.stop)
        return server

    def printer(self, **behaviour):
        printer = RecordingPrinter(**behaviour)
        self.addCleanup(printer.stop)
        return printer

    def test_what_the_printer_says_decides(self):
        sent = "1accepted zpl, 3 lines, sent to dock-3"
        cases = [
            ("ready", {}, "", sent, "ready"),
            ("no answer to the status query", {"status": None}, "", sent,
             "unknown (no answer to the status query)"),
            ("status query off", {"status": host_status(paper_out=True)}, "?status=no", sent,
             "status query off"),
            ("paper out", {"status": host_status(paper_out=True)}, "",
             "0printer dock-3: paper out", "paper out"),
            ("head open, paused", {"status": host_status(head_open=True, paused=True)}, "",
             "0printer dock-3: head open, paused", "head open, paused"),
            ("ribbon out, buffer full", {"status": host_status(ribbon_out=True,
                                                                buffer_full=True)}, "",
             "0printer dock-3: ribbon out, buffer full", "ribbon out, buffer full"),
        ]
        for name, behaviour, setting, line, state in cases:
            with self.subTest(name):
                printer = self.printer(**behaviour)
                server = self.serve(printer.uri + setting)
                result = self.run_client(["-zpl", server.address, *LABEL])
                self.assertEqual(result.result_line, line, result)
                self.assertEqual(result.status, 0 if line.startswith("1") else 1, result)
                jobs = printer.wait_for_jobs(1) if line.startswith("1") else printer.jobs
                self.assertEqual(jobs, [LABEL_BYTES] if line.startswith("1") else [])
                self.assertEqual(printer.queries, 0 if setting else 1)
                [job] = server.spooled()
                self.assertEqual(job.read_bytes(), LABEL_BYTES)
                kept = server.state_of(job.name)
                self.assertEqual(kept["state"], "sent" if line.startswith("1") else "failed")
                # The reason of a sent job says where it went.
                self.assertTrue(kept["reason"] and line.endswith(kept["reason"]), kept)
                about = fetch_json(server, "/about.json")["printers"]
                self.assertEqual(about, [{"name": "dock-3", "kind": "socket",
                                          "address": f"127.0.0.1:{printer.port}",
                                          "state": state}])
                server.stop()
                shutil.rmtree(server.state)

    def test_a_lost_connection_fails_the_job_and_keeps_it(self):
        printer = self.printer(close_after=10)
        absent = f"socket://127.0.0.1:{unused_port()}"
        # Large enough that the printer closes with bytes unread.
        big = b"^XA\n" + b"^FO10,10^FDxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx^FS\n" * 40000 + b"^XZ\n"
        cases = [
            ("closed mid-job", printer.uri, "0printer dock-3: connection lost while sending: "),
            ("nobody listens", absent, "0printer dock-3: connection refused"),
        ]
        for name, uri, line in cases:
            with self.subTest(name):
                server = self.serve(uri)
                result = self.run_client(["-zpl", server.address], stdin=big)
                self.assertEqual(result.status, 1, result)
                self.assertTrue(result.result_line.startswith(line), result)
                [job] = server.spooled()
                self.assertEqual(job.read_bytes(), big)
                kept = server.state_of(job.name)
                self.assertEqual((kept["state"], kept["reason"]), ("failed", result.result_line[1:]))
                server.stop()
                shutil.rmtree(server.state)

    def test_page_printer_jobs_and_labels_at_once_arrive_whole_and_once(self):
        printer = self.printer()
        server = LabelServer(self.folder, printers={"labels": printer.uri, "HP4": printer.uri})
        self.addCleanup(server.stop)
        page_job = bytes(range(256)) * 40
        running = [self.start(["-print=HP4", server.address], page_job)]
        labels = [f"^XA\n^FO10,10^FDprocess {n} label {i}^FS\n^XZ\n".encode()
                  for n in range(4) for i in range(5)]
        for n in range(4):
            running.append(self.start(["-zpl", server.address], labels[n * 5:(n + 1) * 5]))
        for process in running:
            for result in process():
                self.assertEqual(result.status, 0, result)
        received = printer.wait_for_jobs(len(labels) + 1)
        self.assertEqual(sorted(received), sorted(labels + [page_job]))

    def start(self, arguments, stdins):
        """Runs tagwcl once per standard input, one after the other, in a
        thread of its own; the returned function waits and gives the results."""
        stdins = stdins if isinstance(stdins, list) else [stdins]
        pool = concurrent.futures.ThreadPoolExecutor(1)
        self.addCleanup(pool.shutdown)
        future = pool.submit(lambda: [self.run_client(arguments, stdin=data) for data in stdins])
        return future.result


class PrivateCups:
    """Debian's cupsd in a temporary folder of its own, listening on a free
    port of 127.0.0.1 only. Its backends run as the user lp, which needs a
    cupsd started as root."""

    NEEDED = (("/usr/sbin/cupsd", "cups-daemon"), ("/usr/lib/cups/backend/socket", "cups"),
              ("/usr/sbin/lpadmin", "cups-client"), ("/usr/sbin/cupsdisable", "cups-client"))

    def __init__(self):
        if os.geteuid() != 0:
            raise unittest.SkipTest("cupsd runs its backends as the user lp only when started"
                                    " as root")
        for path, package in self.NEEDED:
            if not os.path.exists(path):
                raise unittest.SkipTest(f"no {path}: install the package {package}")
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="tagwcl-cups."))
        self.port = unused_port()
        self.environment = {"CUPS_SERVER": f"127.0.0.1:{self.port}"}
        self.configure()
        self.log = open(self.folder / "cupsd.out", "wb")
        self.process = subprocess.Popen(
            ["/usr/sbin/cupsd", "-f", "-c", str(self.folder / "cupsd.conf"),
             "-s", str(self.folder / "cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        self.wait_until_listening()

    def configure(self):
        root = self.folder
        root.chmod(0o755)
        for name in ("spool", "cache", "state", "log", "run"):
            (root / name).mkdir()
            shutil.chown(root / name, "root", "lp")
        (root / "spool").chmod(0o770)
        (root / "cupsd.conf").write_text(
            f"Listen 127.0.0.1:{self.port}\nListen {root}/run/cups.sock\n"
            "Browsing No\nDefaultAuthType None\nLogLevel warn\n"
            "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        (root / "cups-files.conf").write_text(
            f"ServerRoot {root}\nRequestRoot {root}/spool\nTempDir {root}/spool\n"
            f"CacheDir {root}/cache\nStateDir {root}/state\n"
            f"ErrorLog {root}/log/error_log\nAccessLog {root}/log/access_log\n"
            f"PageLog {root}/log/page_log\n"
            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n")

    def wait_until_listening(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        raise AssertionError("cupsd did not start: " + (self.folder / "cupsd.out").read_text())

    def command(self, *arguments):
        done = subprocess.run(arguments, capture_output=True, timeout=WAIT_SECONDS, check=False,
                              env=dict(os.environ, **self.environment))
        if done.returncode != 0:
            raise AssertionError(f"{arguments}: {done}")
        return done

    def stop(self):
        end_process(self.process)
        self.log.close()
        shutil.rmtree(self.folder, True)


# The server under the system's Python submits through Debian's python3-cups;
# without its site packages (-S) that module is not found and it runs lp.
SYSTEM_PYTHON = "/usr/bin/python3"


def cups_ways():
    ways = []
    if subprocess.run([SYSTEM_PYTHON, "-c", "import cups"], capture_output=True,
                      check=False).returncode == 0:
        ways.append(("python3-cups", [SYSTEM_PYTHON]))
    ways.append(("lp", [SYSTEM_PYTHON, "-S"]))
    return ways


class CupsQueue(ClientTestCase):
    """tagwcl -> label server -> CUPS raw queue -> a recording printer."""

    @classmethod
    def setUpClass(cls):
        cls.cups = PrivateCups()

    @classmethod
    def tearDownClass(cls):
        cls.cups.stop()

    def setUp(self):
        super().setUp()
        self.printer = RecordingPrinter()
        self.addCleanup(self.printer.stop)
        self.cups.command("/usr/sbin/lpadmin", "-p", "Dock3", "-E", "-v",
                          f"socket://127.0.0.1:{self.printer.port}", "-m", "raw")
        self.addCleanup(self.cups.command, "/usr/sbin/lpadmin", "-x", "Dock3")

    def serve(self, way, python):
        server = LabelServer(self.folder / way, python=python,
                             printers={"labels": "cups:Dock3", "Office": "cups:Dock3"},
                             env=self.cups.environment)
        self.addCleanup(server.stop)
        return server

    def test_labels_and_a_page_job_reach_the_printer_byte_for_byte(self):
        page_job = b"%!PS\n" + bytes(range(256)) + b"\nshowpage\n"
        for way, python in cups_ways():
            with self.subTest(way):
                server = self.serve(way, python)
                received_before = len(self.printer.jobs)
                result = self.run_client(["-zpl", server.address, *LABEL])
                self.assertAccepted(result)
                self.assertRegex(result.result_line,
                                 r"^1accepted zpl, 3 lines, CUPS job \d+ on labels$")
                result = self.run_client(["-print=Office", server.address], stdin=page_job)
                self.assertAccepted(result)
                self.assertRegex(result.result_line, r"^1accepted job for Office, "
                                 rf"{len(page_job)} bytes, CUPS job \d+ on Office$")
                received = self.printer.wait_for_jobs(received_before + 2)[received_before:]
                self.assertEqual(sorted(received), sorted([LABEL_BYTES, page_job]))
                states = [server.state_of(job.name)["state"] for job in server.spooled()]
                self.assertEqual(states, ["sent", "sent"])

    def test_a_stopped_queue_or_one_not_accepting_is_refused_with_cups_reason(self):
        cases = [
            ("stopped", ("/usr/sbin/cupsdisable", "-r", "Out of labels", "Dock3"),
             ("/usr/sbin/cupsenable", "Dock3"), "0printer labels: Out of labels"),
            ("not accepting", ("/usr/sbin/cupsreject", "-r", "Stock-taking", "Dock3"),
             ("/usr/sbin/cupsaccept", "Dock3"), "0printer labels: Stock-taking"),
        ]
        for way, python in cups_ways():
            server = self.serve(way, python)
            for name, stop, restart, line in cases:
                with self.subTest(f"{name}, {way}"):
                    self.cups.command(*stop)
                    try:
                        self.assertRefused(self.run_client(["-zpl", server.address, *LABEL]),
                                           line)
                    finally:
                        self.cups.command(*restart)
                    job = server.spooled()[-1]
                    self.assertEqual(server.state_of(job.name)["state"], "failed")
            server.stop()
        self.assertEqual(self.printer.jobs, [])


if __name__ == "__main__":
    unittest.main()
