"""The label server's printers: the printers list, and the three ways a job
reaches a printer.

    # printers.txt: one printer a line, NAME URI
    labels   socket://10.0.0.7          raw TCP, port 9100 unless given
    dock-3   socket://10.0.0.8:9100?status=no
    Office   cups:Office_Laser          a queue of this machine's CUPS
    archive  spool:/var/tmp/labels      a folder (no printing)

A printer's deliver(...) returns where the job went ("sent to dock-3") or
raises PrintFailure with the reason; nothing from a request ever becomes a
host, a path, a queue name or an argument: those come from the list only.
"""

import fcntl
import os
import pathlib
import re
import shutil
import socket
import struct
import subprocess
import termios
import threading
import urllib.parse

import label_spool

DEFAULT_SOCKET_PORT = 9100
CONNECT_SECONDS = 10
# A printer that does not answer the status query in this time is sent to
# as before: not every printer speaks it.
STATUS_SECONDS = 2
# The write of the whole job (socket.sendall counts its time-out over all
# of it), and the wait for the printer to end the connection after the
# job's last byte.
SEND_SECONDS = 30
CUPS_SECONDS = 30
PRINTER_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$")
# CUPS queue names: printable, without blank, "/", "#" or quotes.
CUPS_QUEUE = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.@+-]{0,126}$")

# The host status answer (~HS): three lines, each framed by STX and ETX.
# Fields of the first line, counted from 0: 1 paper out, 2 pause, 5 buffer
# full; of the second: 2 head up (open), 3 ribbon out. A flag is "1" when set.
STATUS_QUERY = b"~HS"
STX, ETX = b"\x02", b"\x03"
STATUS_FLAGS = (
    # (line, field, words), in the order the answer names them
    (0, 1, "paper out"),
    (1, 3, "ribbon out"),
    (1, 2, "head open"),
    (0, 2, "paused"),
    (0, 5, "buffer full"),
)


class Job:
    """A spooled job on its way: its file, its bytes, its label format
    (None for a page-printer job)."""

    def __init__(self, path, data, label_format):
        self.path = pathlib.Path(path)
        self.data = data
        self.label_format = label_format


class PrintFailure(Exception):
    """A job the printer did not take; the text names the printer and gives
    the reason, reason alone the reason."""

    def __init__(self, text, reason):
        super().__init__(text)
        self.reason = reason


class PrintersListError(Exception):
    """A printers list the server can not start with."""


def host_status_problems(answer):
    """The conditions a whole ~HS answer reports (["paper out", ...]), or
    None when the answer is not three framed lines."""
    if answer.count(ETX) < 3:
        return None
    lines = []
    for frame in answer.split(ETX)[:3]:
        start = frame.find(STX)
        if start < 0:
            return None
        lines.append(frame[start + 1:].decode("latin-1").split(","))
    problems = []
    for line, field, words in STATUS_FLAGS:
        fields = lines[line]
        if field < len(fields) and fields[field].strip() == "1":
            problems.append(words)
    return problems


class Printer:
    """One printer of the list: its name, kind, address and last known state."""

    kind = ""
    # The state of a job this printer took.
    done_state = label_spool.SENT

    def __init__(self, name, address):
        self.name = name
        self.address = address
        self.state = "not asked yet"

    def failure(self, reason):
        return PrintFailure(f"printer {self.name}: {reason}", reason)

    def current_state(self):
        return self.state

    def describe(self):
        return {"name": self.name, "kind": self.kind, "address": self.address,
                "state": self.current_state()}


class SocketPrinter(Printer):
    """A printer on a raw TCP port: one job at a time, the job's bytes and
    nothing else on its connection."""

    kind = "socket"

    def __init__(self, name, host, port, ask_status):
        super().__init__(name, f"{host}:{port}" if ":" not in host else f"[{host}]:{port}")
        self.host = host
        self.port = port
        self.ask_status = ask_status
        self.busy = threading.Lock()
        if not ask_status:
            self.state = "status query off"

    def connect(self):
        try:
            return socket.create_connection((self.host, self.port), timeout=CONNECT_SECONDS)
        except socket.timeout:
            raise self.failure(f"no connection within {CONNECT_SECONDS} s") from None
        except socket.gaierror as error:
            raise self.failure(f"address not found: {error.strerror}") from None
        except OSError as error:
            raise self.failure(reason_of(error)) from None

    def query_status(self):
        """The conditions the printer reports, or None when it does not answer."""
        with self.connect() as connection:
            connection.settimeout(STATUS_SECONDS)
            answer = b""
            try:
                connection.sendall(STATUS_QUERY)
                while answer.count(ETX) < 3:
                    chunk = connection.recv(1024)
                    if not chunk:
                        break
                    answer += chunk
            except OSError:
                return None
        return host_status_problems(answer)

    def deliver(self, job):
        with self.busy:
            if self.ask_status and job.label_format == "zpl":
                problems = self.query_status()
                if problems is None:
                    self.state = "unknown (no answer to the status query)"
                elif problems:
                    self.state = ", ".join(problems)
                    raise self.failure(self.state)
                else:
                    self.state = "ready"
            self.send(job.data)
        return f"sent to {self.name}"

    def send(self, data):
        """Writes the job and waits for the printer to end the connection:
        only a clean end says the printer took every byte."""
        with self.connect() as connection:
            connection.settimeout(SEND_SECONDS)
            try:
                connection.sendall(data)
            except socket.timeout:
                raise self.failure("the printer stopped taking the job: not all of it taken"
                                   f" within {SEND_SECONDS} s") from None
            except OSError as error:
                raise self.failure("connection lost while sending: " + reason_of(error)) from None
            try:
                connection.shutdown(socket.SHUT_WR)
                while connection.recv(4096):
                    pass
            except socket.timeout:
                raise self.failure("every byte sent, but the printer did not end the connection"
                                   f" within {SEND_SECONDS} s (the job may print)") from None
            except OSError as error:
                raise self.failure("connection lost while sending: " + reason_of(error)) from None
            # A printer may end the connection before the last bytes reach it:
            # they are still in the system's queue, sent and not acknowledged.
            untaken = unacknowledged_bytes(connection)
            if untaken > 1:  # our own end of the connection may count as one
                raise self.failure(f"the printer ended the connection with {untaken} bytes"
                                   " of the job not taken")


class CupsPrinter(Printer):
    """A queue of this machine's CUPS, given the job as a raw document, through
    Debian's python3-cups when this Python has it, else the lp command."""

    kind = "cups"

    def __init__(self, name, queue):
        super().__init__(name, queue)
        self.queue = queue

    def current_state(self):
        try:
            refusal = self.refusal()
        except PrintFailure as failure:
            return failure.reason
        return refusal or "accepting jobs"

    def deliver(self, job):
        refusal = self.refusal()
        if refusal:
            raise self.failure(refusal)
        number = self.submit(job.path, job.path.name)
        return f"CUPS job {number} on {self.name}"

    def refusal(self):
        """CUPS's reason why the queue takes no job now, or "" when it does."""
        cups = cups_module()
        if cups is not None:
            return self.refusal_by_ipp(cups)
        return self.refusal_by_lpstat()

    def submit(self, path, title):
        cups = cups_module()
        if cups is not None:
            try:
                return cups.Connection().printFile(self.queue, str(path), title, {"raw": "true"})
            except (RuntimeError, cups.IPPError) as error:
                raise self.failure("CUPS: " + ipp_reason(error)) from None
        answer = self.run_cups_command("lp", "-d", self.queue, "-o", "raw", "-t", title, "--",
                                       str(path))
        found = re.search(r"request id is .*-(\d+)", answer)
        if not found:
            raise self.failure(f"lp gave no job id: {answer.strip()[:200]}")
        return int(found.group(1))

    def refusal_by_ipp(self, cups):
        try:
            attributes = cups.Connection().getPrinterAttributes(
                self.queue, requested_attributes=["printer-state", "printer-state-message",
                                                  "printer-is-accepting-jobs"])
        except (RuntimeError, cups.IPPError) as error:
            raise self.failure("CUPS: " + ipp_reason(error)) from None
        message = attributes.get("printer-state-message", "")
        if attributes.get("printer-state") == cups.IPP_PRINTER_STOPPED:
            return message or "stopped"
        if not attributes.get("printer-is-accepting-jobs", True):
            return message or "not accepting jobs"
        return ""

    def refusal_by_lpstat(self):
        # "printer Q disabled since ... -\n\treason" and "Q not accepting
        # requests since ... -\n\treason" (C locale).
        printer = self.run_cups_command("lpstat", "-p", self.queue)
        accepting = self.run_cups_command("lpstat", "-a", self.queue)
        for answer, words, fallback in ((printer, " disabled", "stopped"),
                                        (accepting, " not accepting", "not accepting jobs")):
            lines = answer.splitlines()
            if lines and words in lines[0]:
                reason = " ".join(line.strip() for line in lines[1:]).strip()
                return reason or fallback
        return ""

    def run_cups_command(self, *arguments):
        environment = dict(os.environ, LC_ALL="C")
        command = shutil.which(arguments[0])
        if command is None:
            raise self.failure(f"no python3-cups and no {arguments[0]} command")
        try:
            done = subprocess.run([command, *arguments[1:]], capture_output=True,
                                  timeout=CUPS_SECONDS, env=environment, check=False)
        except subprocess.TimeoutExpired:
            raise self.failure(f"{arguments[0]} took more than {CUPS_SECONDS} s") from None
        if done.returncode != 0:
            reason = done.stderr.decode("utf-8", "replace").strip().splitlines()
            raise self.failure("CUPS: " + (reason[-1] if reason else f"{arguments[0]} failed"))
        return done.stdout.decode("utf-8", "replace")


class SpoolPrinter(Printer):
    """A folder: the job stays a file there, as it was written."""

    kind = "spool"
    done_state = label_spool.SPOOLED

    def __init__(self, name, folder):
        super().__init__(name, str(folder))
        self.folder = pathlib.Path(folder)
        self.state = "ready"

    def deliver(self, job):
        if self.folder.resolve() != job.path.parent.resolve():
            try:
                self.folder.mkdir(parents=True, exist_ok=True)
                label_spool.write_new_file(self.folder / job.path.name, job.data)
            except OSError as error:
                raise self.failure(reason_of(error)) from None
        return f"spooled {job.path.name}"


def cups_module():
    try:
        import cups  # Debian's python3-cups; only the system's Python has it
    except ImportError:
        return None
    return cups


def ipp_reason(error):
    # IPPError carries (status, text); RuntimeError a text.
    return str(error.args[-1]) if error.args else str(error)


def unacknowledged_bytes(connection):
    """The bytes of a connection the other side has not acknowledged, or 0
    where the system does not tell."""
    request = getattr(termios, "TIOCOUTQ", None)
    if request is None:
        return 0
    try:
        return struct.unpack("i", fcntl.ioctl(connection, request, b"\0" * 4))[0]
    except OSError:
        return 0


def reason_of(error):
    return (error.strerror or str(error)).lower()


def printer_from_uri(name, uri):
    """The Printer a URI of the list names; ValueError with the reason."""
    if uri.startswith("cups:"):
        queue = uri[len("cups:"):]
        if not CUPS_QUEUE.match(queue):
            raise ValueError(f"bad CUPS queue name \"{queue}\"")
        return CupsPrinter(name, queue)
    if uri.startswith("spool:"):
        folder = uri[len("spool:"):]
        if not folder:
            raise ValueError("spool: needs a folder")
        return SpoolPrinter(name, pathlib.Path(folder).expanduser())
    if uri.startswith("socket://"):
        return socket_printer(name, uri)
    raise ValueError(f"unknown kind of printer \"{uri}\" (socket://, cups: or spool:)")


def socket_printer(name, uri):
    parts = urllib.parse.urlsplit(uri)
    try:
        port = parts.port or DEFAULT_SOCKET_PORT
    except ValueError:
        raise ValueError(f"bad port in \"{uri}\"") from None
    if not parts.hostname or parts.path not in ("", "/") or parts.username or parts.fragment:
        raise ValueError(f"socket:// needs HOST[:PORT] and nothing else: \"{uri}\"")
    query = urllib.parse.parse_qs(parts.query, keep_blank_values=True)
    if set(query) - {"status"} or query.get("status", ["yes"]) not in (["yes"], ["no"]):
        raise ValueError(f"the only setting of socket:// is ?status=no: \"{uri}\"")
    return SocketPrinter(name, parts.hostname, port, query.get("status") != ["no"])


def load_printers(path):
    """{name: Printer} from a printers list; PrintersListError on the first
    bad line, with its number."""
    try:
        text = pathlib.Path(path).read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        raise PrintersListError(f"can not read the printers list {path}: "
                                f"{getattr(error, 'strerror', None) or error}"
                                " (--printers takes a file of NAME URI lines)") from None
    printers = {}
    for number, line in enumerate(text.splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        where = f"{path}: line {number}"
        if len(words) != 2:
            raise PrintersListError(f"{where}: want NAME URI, found \"{line.strip()[:80]}\"")
        name, uri = words
        if not PRINTER_NAME.match(name):
            raise PrintersListError(f"{where}: bad printer name \"{name[:80]}\"")
        if name in printers:
            raise PrintersListError(f"{where}: printer {name} named twice")
        try:
            printers[name] = printer_from_uri(name, uri)
        except ValueError as error:
            raise PrintersListError(f"{where}: {error}") from None
    return printers
