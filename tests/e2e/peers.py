"""Pieces of misbehaving loopback peers for the end-to-end tests: the
harness's Peer (one connection on 127.0.0.1, plain or TLS, that does what its
behaviour function says and records the bytes it received), a reset instead
of a close, and a listener that never completes a connect."""

import select
import socket
import struct
import threading
import time

from harness import WAIT_SECONDS, Peer  # noqa: F401  (the peers' class, kept with the harness)


def reset(connection):
    """Closes with a reset instead of an orderly close."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


class FullBacklog:
    """A listener whose accept queue is full and that never accepts: a
    connect to it is neither refused nor completed (the system drops its
    handshake), as with an unreachable host."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        self.port = self.listener.getsockname()[1]
        self.address = f"127.0.0.1:{self.port}"
        self.fillers = []
        # Queue length 0 still admits one or two connections; fill it.
        for _ in range(4):
            filler = socket.socket()
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", self.port))
            self.fillers.append(filler)
        # The queue is full once a filler's connect has completed (the system
        # queued it for an accept that never comes); the later ones stay
        # pending, as a new connect will.
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.queued() and time.monotonic() < deadline:
            select.select([], self.fillers, [], 0.05)
        if not self.queued():
            self.stop()
            raise AssertionError("no connection reached the accept queue")

    def queued(self):
        """True when at least one filler is connected, none refused."""
        _, writable, _ = select.select([], self.fillers, [], 0)
        errors = [filler.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) for filler in writable]
        return bool(writable) and not any(errors)

    def stop(self):
        for filler in self.fillers:
            filler.close()
        self.listener.close()


def host_status(paper_out=False, paused=False, buffer_full=False, head_open=False,
                ribbon_out=False):
    """A printer's answer to the host status query ~HS, laid out as the ZPL
    command reference gives it: three lines framed by STX and ETX, each
    ended by CR LF. Line 1: communication settings, paper out, pause, label
    length, formats in the buffer, buffer full, diagnostic mode, partial
    format, unused, corrupt RAM, under and over temperature. Line 2: function
    settings, unused, head up, ribbon out, thermal transfer, print mode,
    print width, label waiting, labels remaining, format while printing,
    graphics stored. Line 3: password, static RAM."""
    flag = lambda value: "1" if value else "0"  # noqa: E731
    lines = (f"030,{flag(paper_out)},{flag(paused)},1218,000,{flag(buffer_full)},0,0,000,0,0,0",
             f"001,0,{flag(head_open)},{flag(ribbon_out)},1,2,6,0,00000000,1,000",
             "1234,0")
    return b"".join(b"\x02" + line.encode() + b"\x03\r\n" for line in lines)


HOST_STATUS_QUERY = b"~HS"


class RecordingPrinter:
    """A raw TCP printer on 127.0.0.1 that records every connection's bytes
    in order. A connection that sends only ~HS is a status query: it gets
    status (bytes), or no answer at all when status is None (the printer
    then holds the connection until the other side closes). close_after: the
    printer stops reading after that many bytes of a job and closes, with the
    rest unread (the system then resets the connection)."""

    def __init__(self, status=b"", close_after=None):
        self.status = host_status() if status == b"" else status
        self.close_after = close_after
        self.jobs = []  # bytes of each job connection, in the order they ended
        self.queries = 0
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.listener = socket.create_server(("127.0.0.1", 0), backlog=64)
        self.listener.settimeout(0.1)
        self.port = self.listener.getsockname()[1]
        self.uri = f"socket://127.0.0.1:{self.port}"
        self.threads = []
        self.accepting = threading.Thread(target=self._accept, daemon=True)
        self.accepting.start()

    def _accept(self):
        while not self.stopping.is_set():
            try:
                connection = self.listener.accept()[0]
            except socket.timeout:
                continue
            except OSError:
                return
            thread = threading.Thread(target=self._serve, args=(connection,), daemon=True)
            thread.start()
            # Only the threads still serving are kept, so a long run stays small.
            self.threads = [alive for alive in self.threads if alive.is_alive()] + [thread]

    def _serve(self, connection):
        connection.settimeout(WAIT_SECONDS)
        received = b""
        try:
            while True:
                chunk = connection.recv(65536)
                if not chunk:
                    break
                received += chunk
                if received == HOST_STATUS_QUERY:
                    with self.lock:
                        self.queries += 1
                    if self.status is not None:
                        connection.sendall(self.status)
                    received = b""
                    continue
                if self.close_after is not None and len(received) >= self.close_after:
                    break
        except OSError:
            pass
        finally:
            connection.close()
        if received:
            with self.lock:
                self.jobs.append(received)

    def wait_for_jobs(self, count):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            with self.lock:
                if len(self.jobs) >= count:
                    return list(self.jobs)
            time.sleep(0.02)
        with self.lock:
            return list(self.jobs)

    def stop(self):
        self.stopping.set()
        self.listener.close()
        self.accepting.join(WAIT_SECONDS)
        for thread in self.threads:
            thread.join(WAIT_SECONDS)
