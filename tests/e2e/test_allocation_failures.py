"""Allocation torture, for a tagwcl built with DW_ALLOC_FAILURE: a whole
request runs once for every heap allocation of the library it makes, with
that one allocation failing (DW_ALLOC_FAIL_AT=N), and over HTTPS once more
for a spread of OpenSSL's allocations (DW_ALLOC_FAIL_FOREIGN_AT=N). Every run
must end with exactly one result line, status 0 with the server's "1" line
(and the job spooled) or status 1 with a "0" line and a reason, and no report
of the sanitizers (crash, leak, undefined behaviour) on standard error."""

import os
import pathlib
import random
import re
import unittest

from harness import TERMINAL, ClientTestCase, LabelServer

ALLOCATIONS = re.compile(rb"^allocations: (\d+)$", re.M)
FOREIGN_ALLOCATIONS = re.compile(rb"^foreign allocations: (\d+)$", re.M)
SANITIZER_REPORTS = (b"Sanitizer", b"runtime error", b"LeakSanitizer")
# Lines a verbose run shows before its result line: comment lines and
# time-stamped trace lines (" 9:05:07a client 4120: ...").
VERBOSE_LINE = re.compile(r"^(//|[ 1]\d:\d\d:\d\d[ap] )")

# OpenSSL makes some 13 000 allocations in one HTTPS request; failing each
# under the sanitizers would take an hour. The spread: every one of the
# first FOREIGN_HEAD (library set-up), every FOREIGN_STRIDE-th after them
# (set-up, context, trust, handshake, certificate verification), and every
# one of the last FOREIGN_TAIL (end of the handshake, the request written,
# the reply read, the close).
FOREIGN_HEAD = 64
FOREIGN_STRIDE = 71
FOREIGN_TAIL = 128

# OpenSSL's own leaks on its failure paths, told apart from ours by their
# frames inside libcrypto, which only the slow unwinder sees.
OPENSSL_LEAKS = pathlib.Path(__file__).resolve().parent / "openssl_leaks.supp"
FULL_STACKS = {
    "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                           "fast_unwind_on_malloc=0"])),
    "LSAN_OPTIONS": ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                           f"suppressions={OPENSSL_LEAKS}"])),
}


def foreign_spread(count):
    return sorted({*range(1, min(count, FOREIGN_HEAD) + 1),
                   *range(FOREIGN_HEAD + 1, count + 1, FOREIGN_STRIDE),
                   *range(max(1, count - FOREIGN_TAIL + 1), count + 1)})


class AllocationFailures(ClientTestCase):
    def count_allocations(self, arguments, stdin, cwd):
        """Library and foreign allocations of the request run whole."""
        result = self.run_client(arguments, stdin, {"DW_ALLOC_FAIL_AT": "0"}, cwd)
        library = ALLOCATIONS.search(result.errors)
        foreign = FOREIGN_ALLOCATIONS.search(result.errors)
        # CTest runs this module only for a tagwcl built with DW_ALLOC_FAILURE,
        # which always reports both counts: a missing one (a renamed counter,
        # a build without the hooks) would leave every run below untried.
        self.assertIsNotNone(library, f"no \"allocations: N\" line: {result}")
        self.assertIsNotNone(foreign, f"no \"foreign allocations: N\" line: {result}")
        self.assertAccepted(result)
        return int(library.group(1)), int(foreign.group(1))

    def check_run(self, result, server, spooled_before, verbose):
        for report in SANITIZER_REPORTS:
            self.assertNotIn(report, result.errors, result)
        self.assertIn(result.status, (0, 1), result)
        lines = result.lines
        if verbose:
            self.assertGreater(len(lines), 0, result)
            for line in lines[:-1]:
                self.assertRegex(line, VERBOSE_LINE, result)
        else:
            self.assertEqual(len(lines), 1, result)
        pattern = r"^1" if result.status == 0 else r"^0.+"
        self.assertRegex(result.result_line, pattern, result)
        if result.status == 0:
            # Accepted only when the server truly took the job.
            self.assertEqual(len(server.spooled()), spooled_before + 1, result)

    def torture(self, server, arguments, stdin=TERMINAL, cwd=None, foreign=None):
        """Fails every library allocation of the request in turn, then the
        foreign ones that foreign (a function of their count) picks; returns
        the numbers of runs."""
        library, foreign_count = self.count_allocations(arguments, stdin, cwd)
        self.assertGreater(library, 0)
        runs = [("DW_ALLOC_FAIL_AT", point) for point in range(1, library + 1)]
        if foreign is not None:
            self.assertGreater(foreign_count, 0, "OpenSSL's allocations are not counted")
            runs += [("DW_ALLOC_FAIL_FOREIGN_AT", point) for point in foreign(foreign_count)]
        for variable, point in runs:
            spooled_before = len(server.spooled())
            result = self.run_client(arguments, stdin, {variable: str(point)}, cwd)
            if b"LeakSanitizer" in result.errors and variable == "DW_ALLOC_FAIL_FOREIGN_AT":
                # Once more with full stacks, where OpenSSL's own leaks are
                # known and left out; the rerun is the one checked.
                spooled_before = len(server.spooled())
                result = self.run_client(arguments, stdin, {variable: str(point), **FULL_STACKS},
                                         cwd)
            with self.subTest(variable=variable, failing=point):
                self.check_run(result, server, spooled_before, "-v" in arguments)
        return len(runs)

    def https_server(self):
        server = LabelServer(self.folder, https=True)
        self.addCleanup(server.stop)
        work = self.folder / "work"
        work.mkdir()
        (work / "dw.env").write_text(f"DW_TRUST_CA={server.trust_file}\n")
        return server, work

    def test_http_label_lines(self):
        server = LabelServer(self.folder)
        self.addCleanup(server.stop)
        self.torture(server, ["-zpl", server.address, "^XA", "line two", "^XZ"])

    def test_http_label_lines_verbose(self):
        server = LabelServer(self.folder)
        self.addCleanup(server.stop)
        self.torture(server, ["-v", "-zpl", server.address, "^XA", "line two", "^XZ"])

    def test_http_job_on_standard_input(self):
        server = LabelServer(self.folder, printers=["HP4"])
        self.addCleanup(server.stop)
        job = random.Random(2).randbytes(100_000)  # several growths of the buffers
        self.torture(server, ["-print=HP4", server.address], stdin=job)

    def test_https_with_a_private_authority(self):
        server, work = self.https_server()
        self.torture(server, ["-s", server.address, "secure line"], cwd=work,
                     foreign=foreign_spread)

    def test_https_verbose(self):
        # OpenSSL allocates the same with or without -v: library points only.
        server, work = self.https_server()
        self.torture(server, ["-v", "-s", server.address, "secure line"], cwd=work)


if __name__ == "__main__":
    unittest.main()
