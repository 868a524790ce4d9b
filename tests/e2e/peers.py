"""Misbehaving loopback peers for the end-to-end tests: each serves one
connection on 127.0.0.1, plain or TLS, and does with it what its behaviour
function says. Every wait is bounded by WAIT_SECONDS, and each peer records
the bytes it received, so a test can tell whether the label data was sent."""

import socket
import ssl
import struct
import threading
import time

from harness import WAIT_SECONDS, accept_until_stopped


def read_request_head(connection):
    """Bytes received up to the end of the request head (or the close)."""
    request = b""
    while b"\n\n" not in request and b"\r\n\r\n" not in request:
        chunk = connection.recv(65536)
        if not chunk:
            break
        request += chunk
    return request


def reset(connection):
    """Closes with a reset instead of an orderly close."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


class Peer:
    """One connection on 127.0.0.1. behaviour(peer, connection) runs once the
    connection is accepted; it may call peer.receive_request. context: an
    ssl.SSLContext for a TLS peer (the handshake runs before behaviour unless
    handshake is False)."""

    def __init__(self, behaviour, context=None, handshake=True, backlog=None):
        self.behaviour = behaviour
        self.context = context
        self.handshake = handshake
        self.received = b""
        self.handshake_error = None
        self.stopping = threading.Event()
        self.done = threading.Event()
        self.listener = socket.create_server(("127.0.0.1", 0), backlog=backlog)
        self.listener.settimeout(0.1)  # short waits, so that stop ends the accept loop at once
        self.port = self.listener.getsockname()[1]
        self.address = f"127.0.0.1:{self.port}"
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def receive_request(self, connection):
        self.received += read_request_head(connection)
        return self.received

    def hold(self):
        """Keeps the connection open until the test stops the peer."""
        self.stopping.wait(WAIT_SECONDS)

    def _accept(self):
        return accept_until_stopped(self.listener, self.stopping)

    def _serve(self):
        try:
            connection = self._accept()
            if connection is None:
                return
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
        time.sleep(0.2)

    def stop(self):
        for filler in self.fillers:
            filler.close()
        self.listener.close()
