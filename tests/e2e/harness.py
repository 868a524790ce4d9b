"""Shared pieces of the end-to-end tests: running the real tagwcl binary with
a chosen standard input, the stand-in label server, and loopback peers that
misbehave on request. Every wait is bounded."""

import json
import os
import pathlib
import pty
import shlex
import queue
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
LABEL_SERVER = SOURCE_ROOT / "tools" / "label_server.py"

# Set by run_e2e.py from its arguments.
TAGWCL = os.environ.get("TAGWCL", "")
# A command that runs tagwcl under it (a memory checker, say), or nothing.
TAGWCL_WRAPPER = shlex.split(os.environ.get("TAGWCL_WRAPPER", ""))
# The program that runs a Windows tagwcl.exe here (Wine), or empty.
LAUNCHER = os.environ.get("TAGWCL_LAUNCHER", "")

RUN_SECONDS = 60  # longest a single tagwcl run may take
WAIT_SECONDS = 10  # longest a peer or the server waits for anything

USER_AGENT_REQUEST_LINE = b"User-Agent: dwtcp/0.01 dwtcp/1.0\r\n"

# Settings of the calling environment that would change what tagwcl does.
CLEARED_ENVIRONMENT = ("DW_COLUMNS", "COLUMNS", "DW_TCP_LOG", "DW_TCP_TIMEOUT", "DW_TRUST_CA",
                       "NO_COLOR", "OPENSSL_CONF")

TERMINAL = "terminal"  # standard input a pseudo-terminal
CLOSED = "closed"  # no standard input at all: descriptor 0 closed, as `<&-` does


class Result:
    def __init__(self, status, output, errors):
        self.status = status
        if LAUNCHER:
            # Standard output and error of a Windows program are in text mode: CR LF.
            output = output.replace(b"\r\n", b"\n")
            errors = errors.replace(b"\r\n", b"\n")
        self.output = output  # bytes of standard output
        self.errors = errors  # bytes of standard error

    @property
    def text(self):
        return self.output.decode("utf-8", "replace")

    @property
    def lines(self):
        return self.text.splitlines()

    @property
    def result_line(self):
        lines = self.lines
        return lines[-1] if lines else ""

    def __repr__(self):
        return f"status {self.status}, output {self.output[-2000:]!r}, errors {self.errors[-2000:]!r}"


def client_environment(extra=None):
    environment = {key: value for key, value in os.environ.items()
                   if key not in CLEARED_ENVIRONMENT}
    environment.update(extra or {})
    return environment


def client_command(arguments):
    """The command line that runs tagwcl with arguments, under the wrapper
    and the launcher when there are."""
    launcher = [LAUNCHER] if LAUNCHER else []
    return [*TAGWCL_WRAPPER, *launcher, TAGWCL, *arguments]


def start_client(arguments, stdin=TERMINAL, cwd=None, env=None):
    """Starts tagwcl. stdin: TERMINAL, CLOSED, bytes for a pipe, a path for a
    file, or None for /dev/null. Returns (process, terminal master fd or None)."""
    master = None
    pipe_data = None
    before_start = None
    if stdin == CLOSED:
        if TAGWCL_WRAPPER:
            # valgrind takes descriptor 0 for itself when it starts without
            # one, so the program under it never sees it closed.
            raise unittest.SkipTest("under a wrapper standard input cannot reach tagwcl closed")
        if LAUNCHER:
            # Wine hands the program a handle of its own in place of a closed
            # descriptor 0, which cannot be told from a file on standard input.
            raise unittest.SkipTest("under Wine standard input cannot reach tagwcl closed")
        stdin_handle = None
        before_start = lambda: os.close(0)
    elif stdin == TERMINAL:
        master, slave = pty.openpty()
        stdin_handle = slave
    elif isinstance(stdin, (bytes, bytearray)):
        stdin_handle = subprocess.PIPE
        pipe_data = bytes(stdin)
    elif stdin is None:
        stdin_handle = subprocess.DEVNULL
    else:
        stdin_handle = open(stdin, "rb")
    process = subprocess.Popen(client_command(arguments), stdin=stdin_handle, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=cwd, env=client_environment(env),
                               preexec_fn=before_start)
    if stdin == TERMINAL:
        os.close(slave)
    elif hasattr(stdin_handle, "close"):
        stdin_handle.close()
    process.pipe_data = pipe_data
    return process, master


def finish_client(process, master):
    try:
        output, errors = process.communicate(process.pipe_data, timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        output, errors = process.communicate()
        raise AssertionError(f"tagwcl did not end within {RUN_SECONDS} s: {output[-500:]!r}")
    finally:
        if master is not None:
            os.close(master)
    return Result(process.returncode, output, errors)


def run_client(arguments, stdin=TERMINAL, cwd=None, env=None):
    process, master = start_client(arguments, stdin, cwd, env)
    return finish_client(process, master)


class ClientTestCase(unittest.TestCase):
    """Runs every test in a fresh working folder, and checks of every run
    that standard output, not a terminal, carries no escape byte."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="tagwcl-e2e."))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def run_client(self, arguments, stdin=TERMINAL, env=None, cwd=None):
        result = run_client(arguments, stdin, cwd or self.folder, env)
        self.assertNotIn(b"\x1b", result.output, result)
        return result

    def assertAccepted(self, result):
        self.assertEqual(result.status, 0, result)
        self.assertTrue(result.result_line.startswith("1"), result)

    def assertRefused(self, result, line):
        self.assertEqual(result.status, 1, result)
        self.assertEqual(result.result_line, line, result)


class LabelServer:
    """tools/label_server.py in a child process, on a free port. printers:
    {name: URI} for its printers list, or a list of names, which then with
    "labels" are printers that keep their jobs in the spool. python: the
    command that runs it (["/usr/bin/python3", "-S"]); options and env: more
    of each."""

    def __init__(self, folder, https=False, printers=None, bind=None, python=None,
                 options=(), env=None):
        self.state = pathlib.Path(folder) / "server"
        self.spool = self.state / "spool"
        arguments = [*(python or [sys.executable]), str(LABEL_SERVER), "--state", str(self.state),
                     *options]
        if bind:
            arguments += ["--bind", bind]
        if https:
            arguments.append("--https")
        if printers:
            arguments += ["--printers", str(self.write_printers(printers))]
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL,
                                        env=dict(os.environ, **(env or {})))
        self.trust_file = None
        self.url = None
        lines = queue.Queue()
        threading.Thread(target=self._read_lines, args=(lines,), daemon=True).start()
        # Its log, read all along so that a full pipe never stops the server.
        self.log_lines = []
        threading.Thread(target=self._read_log, daemon=True).start()
        deadline = time.monotonic() + 30
        while self.url is None:
            try:
                line = lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                self.stop()
                raise AssertionError("label server did not start")
            if line.startswith("DW_TRUST_CA="):
                self.trust_file = line.split("=", 1)[1]
            elif "listening on " in line:
                self.url = line.split("listening on ", 1)[1].split()[0]
        self.address = self.url.split("://", 1)[1]
        self.port = int(self.address.rsplit(":", 1)[1])

    def write_printers(self, printers):
        if not isinstance(printers, dict):
            printers = {name: f"spool:{self.spool}" for name in ["labels", *printers]}
        self.state.mkdir(parents=True, exist_ok=True)
        path = self.state / "printers.txt"
        path.write_text("".join(f"{name} {uri}\n" for name, uri in printers.items()))
        return path

    def state_of(self, name):
        """The state kept beside a spooled job: {"state", "reason", "printer"}."""
        return json.loads((self.spool / f".{name}.state").read_text())

    def _read_log(self):
        for raw in self.process.stderr:
            self.log_lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def _read_lines(self, lines):
        for raw in self.process.stdout:
            lines.put(raw.decode("utf-8", "replace").strip())

    def spooled(self):
        return sorted(self.spool.glob("job-*"))

    def stop(self):
        end_process(self.process)
        for stream in (self.process.stdout, self.process.stderr):
            stream.close()


def end_process(process):
    """Asks a server process to end (SIGTERM) and waits for it; kills it if
    it is still there after WAIT_SECONDS."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def http_reply(body, status="200 OK", line_end=b"\r\n", length=True):
    head = [b"HTTP/1.0 " + status.encode()]
    if length:
        head.append(b"Content-Length: " + str(len(body)).encode())
    return line_end.join(head) + line_end + line_end + body


def accept_until_stopped(listener, stopping):
    """The next connection on a listener with short time-outs, or None once
    stopping is set, WAIT_SECONDS have passed or the listener is closed."""
    deadline = time.monotonic() + WAIT_SECONDS
    while not stopping.is_set() and time.monotonic() < deadline:
        try:
            return listener.accept()[0]
        except socket.timeout:
            continue
        except OSError:
            return None
    return None


def read_request_head(connection):
    """Bytes received up to the end of the request head (or the close)."""
    request = b""
    while b"\n\n" not in request and b"\r\n\r\n" not in request:
        chunk = connection.recv(65536)
        if not chunk:
            break
        request += chunk
    return request


class Peer:
    """One connection on 127.0.0.1 (or another loopback host given, "::1" for
    one on IPv6; port 0: any free one). behaviour(peer, connection) runs once the
    connection is accepted; it may call peer.receive_request, which records
    the request head in peer.received. context: an ssl.SSLContext for a TLS
    peer (the handshake runs before behaviour unless handshake is False).
    Every wait gives up after WAIT_SECONDS."""

    def __init__(self, behaviour, context=None, handshake=True, backlog=None, host="127.0.0.1",
                 port=0):
        self.behaviour = behaviour
        self.context = context
        self.handshake = handshake
        self.received = b""
        self.connections = 0
        self.accepted_at = None  # time.monotonic() of the accept
        self.handshake_error = None
        self.got_request = threading.Event()
        self.stopping = threading.Event()
        self.done = threading.Event()
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        self.listener = socket.create_server((host, port), family=family, backlog=backlog)
        self.listener.settimeout(0.1)  # short waits, so that stop ends the accept loop at once
        self.port = self.listener.getsockname()[1]
        self.address = f"[{host}]:{self.port}" if ":" in host else f"{host}:{self.port}"
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def receive_request(self, connection):
        try:
            self.received += read_request_head(connection)
        finally:
            self.got_request.set()
        return self.received

    def hold(self):
        """Keeps the connection open until the test stops the peer."""
        self.stopping.wait(WAIT_SECONDS)

    def _serve(self):
        try:
            connection = accept_until_stopped(self.listener, self.stopping)
            if connection is None:
                return
            self.accepted_at = time.monotonic()
            self.connections += 1
            connection.settimeout(WAIT_SECONDS)
            if self.context is not None and self.handshake:
                try:
                    connection = self.context.wrap_socket(connection, server_side=True)
                except (OSError, ssl.SSLError) as error:
                    self.handshake_error = error
                    connection.close()
                    return
            try:
                self.behaviour(self, connection)
            except OSError:
                pass
            finally:
                connection.close()
        finally:
            self.done.set()

    def stop(self):
        self.stopping.set()
        self.thread.join(WAIT_SECONDS + 1)
        self.listener.close()


def answering(reply=b"", hold=False, close_after_reply=True):
    """The behaviour of a well-mannered peer: it reads the request head, then
    answers with reply and closes, or holds the connection open until
    stopped (hold=True: without answering; close_after_reply=False: after
    the answer)."""

    def behaviour(peer, connection):
        peer.receive_request(connection)
        if not hold:
            connection.sendall(reply)
        if hold or not close_after_reply:
            peer.hold()

    return behaviour


class LoopbackPeer(Peer):
    """A Peer with the answering behaviour: LoopbackPeer(http_reply(b"1ok"))."""

    def __init__(self, reply=b"", hold=False, close_after_reply=True, host="127.0.0.1", port=0):
        super().__init__(answering(reply, hold, close_after_reply), host=host, port=port)


# Tests that reach a loopback peer through the name "localhost" need the
# machine's resolver to give 127.0.0.1 for it, where the peers listen.
LOCALHOST_NOT_LOOPBACK = ("this machine's resolver does not give 127.0.0.1 for \"localhost\", "
                          "where the peer listens")


def localhost_is_loopback():
    try:
        return socket.gethostbyname("localhost") == "127.0.0.1"
    except OSError:
        return False


def unused_port():
    """A port on 127.0.0.1 that nothing listens on (closed right away)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
