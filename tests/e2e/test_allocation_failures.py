"""Allocation torture, for a tagwcl built with DW_ALLOC_FAILURE: a whole
request runs once for every heap allocation it makes, with that one
allocation failing (DW_ALLOC_FAIL_AT=N). Every run must end with exactly one
result line, status 0 with the server's "1" line or status 1 with a "0"
line and a reason, and no report of the sanitizers (crash, leak, undefined
behaviour) on standard error."""

import random
import re
import unittest

from harness import TERMINAL, ClientTestCase, LabelServer

ALLOCATIONS = re.compile(rb"allocations: (\d+)")
SANITIZER_REPORTS = (b"Sanitizer", b"runtime error", b"LeakSanitizer")


class AllocationFailures(ClientTestCase):
    def count_allocations(self, arguments, stdin, cwd):
        result = self.run_client(arguments, stdin, {"DW_ALLOC_FAIL_AT": "0"}, cwd)
        match = ALLOCATIONS.search(result.errors)
        if match is None:
            self.skipTest("tagwcl is not built with DW_ALLOC_FAILURE")
        self.assertAccepted(result)
        return int(match.group(1))

    def torture(self, arguments, stdin=TERMINAL, cwd=None):
        """Runs the request once per allocation; returns how many runs."""
        count = self.count_allocations(arguments, stdin, cwd)
        self.assertGreater(count, 0)
        for point in range(1, count + 1):
            result = self.run_client(arguments, stdin, {"DW_ALLOC_FAIL_AT": str(point)}, cwd)
            with self.subTest(failing=point):
                for report in SANITIZER_REPORTS:
                    self.assertNotIn(report, result.errors, result)
                self.assertIn(result.status, (0, 1), result)
                self.assertEqual(len(result.lines), 1, result)
                pattern = r"^1" if result.status == 0 else r"^0.+"
                self.assertRegex(result.result_line, pattern, result)
        return count

    def test_http_label_lines(self):
        server = LabelServer(self.folder)
        self.addCleanup(server.stop)
        self.torture(["-zpl", server.address, "^XA", "line two", "^XZ"])

    def test_http_job_on_standard_input(self):
        server = LabelServer(self.folder, printers=["HP4"])
        self.addCleanup(server.stop)
        job = random.Random(2).randbytes(100_000)  # several growths of the buffers
        self.torture(["-print=HP4", server.address], stdin=job)

    def test_https_with_a_private_authority(self):
        server = LabelServer(self.folder, https=True)
        self.addCleanup(server.stop)
        work = self.folder / "work"
        work.mkdir()
        (work / "dw.env").write_text(f"DW_TRUST_CA={server.trust_file}\n")
        self.torture(["-s", server.address, "secure line"], cwd=work)


if __name__ == "__main__":
    unittest.main()
