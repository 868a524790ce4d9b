"""Pieces of misbehaving loopback peers for the end-to-end tests: the
harness's Peer (one connection on 127.0.0.1, plain or TLS, that does what its
behaviour function says and records the bytes it received), a reset instead
of a close, and a listener that never completes a connect."""

import socket
import struct
import time

from harness import Peer  # noqa: F401  (the peers' class, kept with the harness)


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
        time.sleep(0.2)

    def stop(self):
        for filler in self.fillers:
            filler.close()
        self.listener.close()
