#!/usr/bin/env python3
"""A small label server: it prints what tagwcl sends on the printers of a
printers list, or keeps it in a spool folder for development, demos and tests.

It answers the GET requests of tagwcl on 127.0.0.1 (or the address of
--bind), over HTTP or, with --https, over HTTPS with a throwaway
certificate authority of its own:

    /epl/<line>/<line>...         label lines (also /zpl/..., /ascii/...)
    /ascii/<escaped file>         a whole file as one piece
    /print-<name>/base64:<job>    a page-printer job in URL-safe base64

Each accepted job is written to the spool folder as one file, the label
lines one per line or the job's exact bytes, before anything else happens
to it. With a printers list (label_printers.py) it is then sent: label jobs
to the printer "labels" (or --label-printer), page-printer jobs to the
printer they name; the job's state beside it says whether the printer took
it. The reply body is one line: "1" and where the job went, or "0" and the
reason.

    tools/label_server.py [--https] [--bind ADDRESS] [--port N] [--state DIR]
                          [--spool DIR] [--printers FILE] [--label-printer NAME]
                          [--longest-request BYTES] [--connections N]
                          [--request-deadline SECONDS]

It prints the URL it listens on (and, for HTTPS, the dw.env line that
trusts its certificate authority), logs one line per request to standard
error and stops on SIGTERM or Ctrl-C. GET / shows the jobs received, drawn,
and GET /about the printers (label_server_page.py). Python 3 standard
library only (Debian's python3-cups when there, for CUPS queues); the
certificates are made with the openssl command.

A job is never overwritten: each takes the next number (label_spool.py)
and its file is created exclusively. One request line holds at most
--longest-request bytes (414 beyond), and at most --connections requests are
served at once; later connections wait in the listen queue. A request not
read whole within --request-deadline seconds of its connection is dropped
without being spooled, so a client that gave up is never printed for.
"""

import argparse
import base64
import binascii
import http.server
import os
import pathlib
import signal
import socket
import ssl
import subprocess
import sys
import threading

import label_printers
import label_server_page
import label_spool

# The installed command is made from this file with this set to False: it
# then names installed paths and keeps its state in the user's state folder.
RUNS_FROM_SOURCE_TREE = True
PRINT_PREFIX = "print-"
BASE64_PREFIX = b"base64:"
# Longest request line read by default; label data of a large job travels in
# the path, so it is long, but each request may hold that much memory.
LONGEST_REQUEST_LINE = 64 * 1024 * 1024
# Requests served at once by default; later connections wait to be accepted.
MOST_CONNECTIONS = 16
# Longest time from a connection's accept to its request read whole.
REQUEST_DEADLINE_SECONDS = 60
LABEL_PRINTER = "labels"
LOOPBACK_ADDRESSES = ("127.0.0.1", "::1", "localhost")
# The first bytes of a TLS handshake record: content type 22, version 3.x.
TLS_RECORD_START = b"\x16\x03"
HEX_DIGITS = b"0123456789abcdefABCDEF"


def unescape(segment):
    """Percent codes back to bytes, "+" as a blank; the codes and raw bytes
    0xEE and 0xEF stand for "/" and "\\", as the client's escaping writes
    them. Of "%" and two characters only the leading hex digits count."""
    out = bytearray()
    at = 0
    while at < len(segment):
        byte = segment[at]
        if byte == ord("%"):
            if at + 2 >= len(segment):
                raise ValueError("short percent code")
            digits = segment[at + 1:at + 3]
            value = 0
            for digit in digits:
                if digit not in HEX_DIGITS:
                    break
                value = value * 16 + int(chr(digit), 16)
            byte = value
            at += 3
        else:
            if byte == ord("+"):
                byte = ord(" ")
            at += 1
        if byte == 0xEE:
            byte = ord("/")
        elif byte == 0xEF:
            byte = ord("\\")
        out.append(byte)
    return bytes(out)


def decode_job(encoded):
    """URL-safe base64 (padding optional) to bytes; ValueError when bad."""
    if not encoded:
        raise ValueError("empty")
    try:
        return base64.urlsafe_b64decode(encoded + b"=" * (-len(encoded) % 4))
    except (binascii.Error, ValueError) as error:
        raise ValueError(str(error)) from error


class Refusal(Exception):
    """A request the server answers with "0" and the reason."""


class LabelService:
    """Judges one request path, spools what it accepts and sends it on.
    printers: {name: label_printers.Printer}, or None to spool only (any
    page-printer name is then taken)."""

    def __init__(self, spool, printers=None, label_printer=LABEL_PRINTER):
        self.spool = spool
        self.printers = printers
        self.label_printer = label_printer

    def answer(self, path):
        try:
            return "1" + self.accept(path)
        except Refusal as refusal:
            return "0" + str(refusal)

    def accept(self, path):
        raw = path.encode("latin-1")
        if not raw.startswith(b"/"):
            raise Refusal("bad request path")
        kind, _, rest = raw[1:].partition(b"/")
        kind_text = kind.decode("latin-1")
        if kind_text.startswith(PRINT_PREFIX):
            try:
                printer = unescape(kind[len(PRINT_PREFIX):]).decode("utf-8", "replace")
            except ValueError:
                raise Refusal("bad percent code") from None
            return self.accept_job(printer, rest)
        if kind_text not in label_spool.LABEL_FORMATS:
            raise Refusal(f"unknown format {kind_text[:40]}")
        return self.accept_labels(kind_text, rest)

    def accept_labels(self, label_format, rest):
        segments = rest.replace(b"?", b"/").split(b"/")
        try:
            lines = [unescape(segment) for segment in segments]
        except ValueError:
            raise Refusal("bad percent code") from None
        while lines and lines[-1] == b"":
            lines.pop()
        if not lines:
            raise Refusal("empty content")
        # A single blank is how a blank label line travels.
        lines = [b"" if line == b" " else line for line in lines]
        text = b"".join(line if line.endswith(b"\n") else line + b"\n" for line in lines)
        self.check_printer(self.label_printer)
        name = self.spool.write_labels(label_format, text)
        where = self.deliver(name, self.label_printer, text, label_format)
        # A file sent whole is one piece of several lines: count the lines.
        count = text.count(b"\n")
        noun = "line" if count == 1 else "lines"
        return f"accepted {label_format}, {count} {noun}, {where}"

    def accept_job(self, printer, rest):
        if not printer.strip():
            raise Refusal("need printer name")
        self.check_printer(printer)
        if not rest.startswith(BASE64_PREFIX):
            raise Refusal("bad base64: job must start with base64:")
        encoded = rest[len(BASE64_PREFIX):]
        if not encoded:
            raise Refusal("empty content")
        try:
            job = decode_job(encoded)
        except ValueError:
            raise Refusal("bad base64") from None
        if not job:
            raise Refusal("empty content")
        name = self.spool.write_page_job(printer, job)
        where = self.deliver(name, printer, job, None)
        return f"accepted job for {printer}, {len(job)} bytes, {where}"

    def check_printer(self, printer):
        if self.printers is not None and printer not in self.printers:
            raise Refusal(f"unknown printer {printer[:40]}")

    def deliver(self, name, printer, data, label_format):
        """Gives a spooled job to its printer and keeps the outcome beside it;
        where the job went, or Refusal with the reason it did not."""
        if self.printers is None:
            return f"spooled {name}"
        target = self.printers[printer]
        job = label_printers.Job(self.spool.folder / name, data, label_format)
        try:
            where = target.deliver(job)
        except label_printers.PrintFailure as failure:
            self.keep_state(name, label_spool.FAILED, str(failure), printer)
            raise Refusal(str(failure)) from None
        self.keep_state(name, target.done_state, where, printer)
        return where

    def keep_state(self, name, state, reason, printer):
        # A state that can not be written is logged, not answered: the answer
        # follows what the printer did, or the client's retry prints twice.
        try:
            self.spool.set_state(name, state, reason, printer)
        except OSError as error:
            print(f"job {name}: state not kept: {error}", file=sys.stderr, flush=True)


class RequestDeadline:
    """Ends a connection's reading when its request is not read whole in
    time: a timer shuts the socket down, and met() tells the handler whether
    what it read may be served."""

    def __init__(self, connection, seconds):
        self.connection = connection
        self.lock = threading.Lock()
        self.settled = False
        self.missed = False
        self.timer = threading.Timer(seconds, self.expire)
        self.timer.daemon = True
        self.timer.start()

    def expire(self):
        with self.lock:
            if self.settled:
                return
            self.settled = self.missed = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def met(self):
        """True when the request was read in time; the timer is off after it."""
        self.timer.cancel()
        with self.lock:
            self.settled = True
            return not self.missed


class LabelHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "label-server/1.0"
    sys_version = ""

    def handle_one_request(self):
        # As the standard handler, with room for label data in the path and
        # a deadline for the whole request.
        deadline = RequestDeadline(self.connection, self.server.request_deadline)
        try:
            if self.rfile.peek(len(TLS_RECORD_START))[:2] == TLS_RECORD_START:
                self.log_message("TLS handshake on the HTTP port (a client using https://?)"
                                 "; connection closed")
                self.close_connection = True
                return
            longest = self.server.longest_request
            self.raw_requestline = self.rfile.readline(longest + 1)
            if len(self.raw_requestline) > longest:
                self.command, self.request_version = "", ""
                self.requestline = f"request line of more than {longest} bytes"
                self.send_error(414)
                return
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            if not deadline.met():
                # Cut by the deadline: what was read may be half a request.
                self.log_message("request not read whole within %s s; dropped, nothing spooled",
                                 self.server.request_deadline)
                self.close_connection = True
                return
            if not self.raw_requestline.endswith(b"\n"):
                # The client ended its sending mid-line: the request may be cut.
                self.log_message("request line cut off; dropped, nothing spooled")
                self.close_connection = True
                return
            if self.command != "GET":
                self.send_error(501)
                return
            self.do_GET()
            self.wfile.flush()
        except TimeoutError as error:
            self.log_error("request timed out: %r", error)
            self.close_connection = True
        finally:
            deadline.met()

    def do_GET(self):
        if self.server.pages is not None and self.send_page():
            return
        self.answer = self.server.service.answer(self.path)
        body = self.answer.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_page(self):
        """The job pages of label_server_page; False for any other path."""
        page = self.server.pages.answer(self.path)
        if page is None:
            return False
        status, content_type, headers, body = page
        self.answer = f"page {status}"
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Content-Type-Options", "nosniff")
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        return True

    def log_request(self, code="-", size="-"):
        # A request refused before its line was read whole has no path.
        path = getattr(self, "path", None) or getattr(self, "requestline", "")
        path = path if len(path) <= 60 else path[:57] + "..."
        self.log_message("%s %s -> %s", getattr(self, "command", None) or "-", path,
                         getattr(self, "answer", code))


class LabelServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, service, tls_context, longest_request=LONGEST_REQUEST_LINE,
                 connections=MOST_CONNECTIONS, bind="127.0.0.1",
                 request_deadline=REQUEST_DEADLINE_SECONDS):
        # An IPv6 address ("::1", "::") needs a socket of that family.
        self.address_family = socket.AF_INET6 if ":" in bind else socket.AF_INET
        super().__init__((bind, port), LabelHandler)
        self.service = service
        self.tls_context = tls_context
        self.pages = None  # label_server_page.Pages, when the pages are served
        self.longest_request = longest_request
        self.request_deadline = request_deadline
        self.free_slots = threading.BoundedSemaphore(connections)

    def process_request(self, request, client_address):
        # The accept loop waits here for a free slot, so later connections
        # stay in the listen queue.
        self.free_slots.acquire()
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.free_slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.free_slots.release()

    def get_request(self):
        connection, address = super().get_request()
        connection.settimeout(30)
        if self.tls_context is not None:
            # The handshake runs on the first read, in the request's own thread.
            connection = self.tls_context.wrap_socket(connection, server_side=True,
                                                      do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        sys.stderr.write(f"{client_address[0]} - connection failed: {error}\n")


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(state):
    """A certificate authority and a server certificate for localhost,
    127.0.0.1 and ::1, made once per state folder. Returns (ca, cert, key) paths."""
    ca, ca_key = state / "ca.pem", state / "ca.key"
    cert, key = state / "server.pem", state / "server.key"
    if all(path.exists() for path in (ca, ca_key, cert, key)):
        return ca, cert, key
    state.mkdir(parents=True, exist_ok=True)
    curve = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes")
    openssl("req", "-x509", *curve, "-keyout", str(ca_key), "-out", str(ca), "-days", "30",
            "-subj", "/CN=label server stand-in CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    request = state / "server.csr"
    openssl("req", *curve, "-keyout", str(key), "-out", str(request), "-subj", "/CN=localhost")
    extensions = state / "server.ext"
    extensions.write_text("subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n"
                          "basicConstraints=CA:FALSE\n"
                          "keyUsage=critical,digitalSignature\n"
                          "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", str(request), "-CA", str(ca), "-CAkey", str(ca_key),
            "-CAcreateserial", "-out", str(cert), "-days", "30", "-extfile", str(extensions))
    for path in (ca_key, key):
        path.chmod(0o600)
    return ca, cert, key


def parse_arguments(argv):
    tagwcl_default = ("$TAGWCL, then build/release/client/tagwcl, then the PATH"
                      if RUNS_FROM_SOURCE_TREE else "$TAGWCL, then the PATH")
    parser = argparse.ArgumentParser(
        description="Label server: takes tagwcl's requests on 127.0.0.1 and spools them, or"
                    " sends them to the printers of a printers list.")
    parser.add_argument("--https", action="store_true", help="serve HTTPS instead of HTTP")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (0: any free one)")
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1; ::1 and :: for IPv6);"
                        " anyone who reaches another address can print")
    parser.add_argument("--state", default=None,
                        help=f"folder for the certificates and the spool (default {default_state()})")
    parser.add_argument("--spool", help="folder for the job files (default <state>/spool)")
    parser.add_argument("--tagwcl", help=f"the tagwcl that draws the job pictures (default "
                        f"{tagwcl_default})")
    parser.add_argument("--printers", metavar="FILE",
                        help="printers list: one printer a line, NAME URI, where URI is"
                        " socket://HOST[:PORT][?status=no], cups:QUEUE or spool:FOLDER;"
                        " without it every job is only spooled")
    parser.add_argument("--label-printer", default=LABEL_PRINTER, metavar="NAME",
                        help=f"the printer of the list that label jobs go to"
                        f" (default {LABEL_PRINTER})")
    parser.add_argument("--longest-request", type=positive, default=LONGEST_REQUEST_LINE,
                        metavar="BYTES", help="longest request line read"
                        f" (default {LONGEST_REQUEST_LINE}); a longer one gets 414")
    parser.add_argument("--connections", type=positive, default=MOST_CONNECTIONS, metavar="N",
                        help=f"requests served at once (default {MOST_CONNECTIONS})")
    parser.add_argument("--request-deadline", type=positive, default=REQUEST_DEADLINE_SECONDS,
                        metavar="SECONDS", help="a request not read whole this long after its"
                        f" connection is dropped unspooled (default {REQUEST_DEADLINE_SECONDS})")
    return parser.parse_args(argv)


def default_state():
    """.label-server in the working folder from the source tree; the user's
    state folder (XDG) for the installed command."""
    if RUNS_FROM_SOURCE_TREE:
        return pathlib.Path(".label-server")
    base = os.environ.get("XDG_STATE_HOME", "")
    if not os.path.isabs(base):
        base = pathlib.Path.home() / ".local" / "state"
    return pathlib.Path(base) / "tagwcl-label-server"


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text} is not a positive number")
    return value


def main(argv):
    options = parse_arguments(argv)
    state = pathlib.Path(options.state or default_state()).resolve()
    printers = None
    if options.printers is not None:
        try:
            printers = label_printers.load_printers(options.printers)
        except label_printers.PrintersListError as error:
            print(f"label server: {error}", file=sys.stderr, flush=True)
            return 2
    spool = label_spool.Spool(pathlib.Path(options.spool).resolve() if options.spool
                              else state / "spool")
    tls_context = None
    if options.https:
        ca, cert, key = make_certificates(state)
        tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls_context.load_cert_chain(str(cert), str(key))
        print(f"DW_TRUST_CA={ca}", flush=True)
    host = f"[{options.bind}]" if ":" in options.bind else options.bind
    service = LabelService(spool, printers, options.label_printer)
    try:
        server = LabelServer(options.port, service, tls_context, options.longest_request,
                             options.connections, options.bind, options.request_deadline)
    except OSError as error:
        reason = error.strerror or error
        print(f"label server: can not listen on {host}:{options.port}: {reason}",
              file=sys.stderr, flush=True)
        return 1
    if options.bind not in LOOPBACK_ADDRESSES:
        print(f"label server: warning: listening on {host}, anyone who reaches that address"
              " can print; put it behind a web server that checks who asks,"
              " or bind 127.0.0.1", file=sys.stderr, flush=True)
    server.pages = label_server_page.Pages(spool, options.tagwcl, printers,
                                           RUNS_FROM_SOURCE_TREE)
    scheme = "https" if options.https else "http"
    print(f"label server listening on {scheme}://{host}:{server.server_address[1]}"
          f" (spool {spool.folder}, pid {os.getpid()})", flush=True)

    def stop(signal_number, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    print("label server stopped", file=sys.stderr, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
