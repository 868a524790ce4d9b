"""Whole requests through the stand-in label server: what arrives in its
spool folder, byte for byte, and what tagwcl prints meanwhile."""

import random
import re
import time
import unittest

from harness import ClientTestCase, LabelServer

# A trace line: the 12-hour time stamp at column 0, a label at column 10.
TRACE_LINE = re.compile(r"^([ 1][0-9]):([0-5][0-9]):([0-5][0-9])([ap]) ")


def second_of_day(stamp):
    """The second of the day a trace line's time stamp names."""
    hours, minutes, seconds, half = stamp.groups()
    hours = int(hours) % 12 + (12 if half == "p" else 0)
    return hours * 3600 + int(minutes) * 60 + int(seconds)


def local_second_of_day():
    """The second of the day by the local clock, as Python reads it."""
    now = time.localtime()
    return now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec


class StandInServer(ClientTestCase):
    def setUp(self):
        super().setUp()
        self.server = LabelServer(self.folder, printers=["HP4"])
        self.addCleanup(self.server.stop)

    def spooled_bytes(self):
        files = self.server.spooled()
        self.assertEqual(len(files), 1, files)
        return files[0].read_bytes()

    def test_label_lines_arrive_one_per_line(self):
        result = self.run_client(["-zpl", self.server.address, "^XA", "  lead", "", "trail   ", "^XZ"])
        self.assertAccepted(result)
        self.assertIn("accepted zpl, 5 lines", result.result_line)
        self.assertEqual(self.spooled_bytes(), b"^XA\n  lead\n\ntrail\n^XZ\n")
        self.assertEqual(len(result.lines), 1, result)

    def test_binary_job_arrives_byte_exact(self):
        job = random.Random(7).randbytes(10_000)
        result = self.run_client(["-print=HP4", self.server.address], stdin=job)
        self.assertAccepted(result)
        self.assertEqual(self.spooled_bytes(), job)

    def test_large_text_on_standard_input_arrives_whole(self):
        alphabet = bytes(b for b in range(1, 256) if b not in (0xEE, 0xEF))
        generator = random.Random(11)
        text = bytes(generator.choice(alphabet) for _ in range(99_999)) + b"\n"
        result = self.run_client(["-ascii", self.server.address], stdin=text)
        self.assertAccepted(result)
        self.assertEqual(self.spooled_bytes(), text)

    def test_one_megabyte_job_arrives_whole(self):
        job = random.Random(5).randbytes(1_000_000)
        result = self.run_client(["-print=HP4", self.server.address], stdin=job)
        self.assertAccepted(result)
        self.assertEqual(self.spooled_bytes(), job)

    def test_server_refusal_is_the_red_line(self):
        result = self.run_client(["-print=Other", self.server.address], stdin=b"job")
        self.assertRefused(result, "0unknown printer Other")
        self.assertEqual(self.server.spooled(), [])

    def test_verbose_trace_in_order(self):
        before = local_second_of_day()
        result = self.run_client(["-v", self.server.address, "line"])
        after = local_second_of_day()
        self.assertAccepted(result)
        lines = result.lines
        self.assertTrue(lines[0].startswith("// --- Tagwire client"), result)
        self.assertEqual(lines[3], f"// ip address:     {self.server.address}")
        self.assertEqual(lines[4], f"// url base:       http://{self.server.address}")
        self.assertEqual(lines[5], "// url data:       /ascii/line")
        trace = lines[6:-1]
        self.assertTrue(trace, result)
        for line in trace:
            stamp = TRACE_LINE.match(line)
            self.assertIsNotNone(stamp, line)
            # The time of the run by the local clock; a midnight between is
            # allowed for.
            second = second_of_day(stamp)
            if before <= after:
                self.assertTrue(before <= second <= after, (line, before, after))
            else:
                self.assertTrue(second >= before or second <= after, (line, before, after))
        self.assertTrue(any("get /ascii/line" in line for line in trace), result)
        request = (b"GET /ascii/line HTTP/1.0\r\nHost: " + self.server.address.encode() +
                   b"\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n")
        self.assertTrue(any(f"sending {len(request)} bytes on socket" in line for line in trace),
                        result)

    def test_quiet_run_prints_only_the_result_line(self):
        result = self.run_client([self.server.address, "line"])
        self.assertAccepted(result)
        self.assertEqual(len(result.lines), 1, result)

    def test_columns_cut_the_result_line(self):
        for variable in ("DW_COLUMNS", "COLUMNS"):
            with self.subTest(variable):
                result = self.run_client([self.server.address, "a line long enough to be cut"],
                                         env={variable: "40"})
                self.assertAccepted(result)
                self.assertEqual(len(result.result_line), 39, result)
        self.assertEqual(len(self.server.spooled()), 2)

    def test_message_log_records_both_directions(self):
        (self.folder / "dw.env").write_text("DW_TCP_LOG=both\n")
        result = self.run_client([self.server.address, "logged line"])
        self.assertAccepted(result)
        log = (self.folder / "message.log").read_bytes()
        # The bytes exactly as sent, between the record's empty line and its end.
        self.assertIn(b"\r\n\r\nGET /ascii/logged%20line HTTP/1.0\r\nHost: " +
                      self.server.address.encode() +
                      b"\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n\r\n", log)
        self.assertIn(b"accepted ascii, 1 line", log)

    def test_message_log_kinds_over_two_runs(self):
        # A record's header: date, time, then its kind in columns 22 to 39.
        (self.folder / "dw.env").write_text("DW_TCP_LOG=both\n")
        for line in ("first", "second"):
            self.assertAccepted(self.run_client([self.server.address, line]))
        log = (self.folder / "message.log").read_text("latin-1")
        header = re.compile(r"^\d\d/\d\d/\d{4}  \d\d:\d\d:\d\d  ")
        kinds = [line[22:40].strip() for line in log.splitlines() if header.match(line)]
        self.assertEqual(kinds, ["send", "receipt", "send", "receipt"], log)

    def test_no_message_log_unless_asked(self):
        result = self.run_client([self.server.address, "line"])
        self.assertAccepted(result)
        self.assertFalse((self.folder / "message.log").exists())



class Settings(ClientTestCase):
    """What a run says about its dw.env: with -v the file and the settings in
    effect, on standard error a value that cannot mean what it says."""

    def setUp(self):
        super().setUp()
        self.server = LabelServer(self.folder)
        self.addCleanup(self.server.stop)

    def test_verbose_names_the_file_and_the_settings_in_effect(self):
        (self.folder / "dw.env").write_text("DW_TCP_LOG=rcve\nDW_TCP_TIMEOUT=30\nAPP_PASSWORD=hunter2\n")
        result = self.run_client(["-v", self.server.address, "line"], env={"DW_TCP_LOG": "both"})
        self.assertAccepted(result)
        lines = result.lines
        start = lines.index(f"// dw.env loaded from {self.folder.resolve()}")
        self.assertEqual(lines[start + 1:start + 3], ["// DW_TCP_LOG=both", "// DW_TCP_TIMEOUT=30"])
        self.assertNotIn("hunter2", result.text)
        self.assertEqual(result.errors, b"", result)

    def test_values_that_cannot_mean_what_they_say_are_named_once(self):
        cases = [
            ("timeout with a unit", "DW_TCP_TIMEOUT=15s\n",
             'tagwcl: DW_TCP_TIMEOUT "15s" is not a whole number of seconds from 0 to 2147482,'
             " taken as 15 seconds"),
            ("timeout not a number", "DW_TCP_TIMEOUT=ten\n",
             'tagwcl: DW_TCP_TIMEOUT "ten" is not a whole number of seconds from 0 to 2147482,'
             " taken as no time-out"),
            ("log value that turns nothing on", "DW_TCP_LOG=yes\n",
             'tagwcl: DW_TCP_LOG "yes" turns no log on: send, rcve or both'),
            ("sound values", "DW_TCP_LOG=send\nDW_TCP_TIMEOUT=0\n", None),
        ]
        for name, settings, notice in cases:
            with self.subTest(name):
                (self.folder / "dw.env").write_text(settings)
                result = self.run_client([self.server.address, "line"])
                self.assertAccepted(result)
                self.assertEqual(len(result.lines), 1, result)
                expected = [] if notice is None else [notice]
                self.assertEqual(result.errors.decode().splitlines(), expected)

    def test_time_out_of_the_environment_without_dw_env_is_named(self):
        """Without a dw.env no setting is read; a DW_TCP_TIMEOUT of the
        environment says so instead of meaning "wait forever" unseen."""
        notice = ('tagwcl: DW_TCP_TIMEOUT "{}" is read only with a dw.env in the working folder,'
                  " taken as no time-out: give --timeout=SECONDS")
        cases = [
            ("not whole seconds", {"DW_TCP_TIMEOUT": "0x2"}, [], notice.format("0x2")),
            ("negative", {"DW_TCP_TIMEOUT": "-1"}, [], notice.format("-1")),
            ("whole seconds", {"DW_TCP_TIMEOUT": "30"}, [], notice.format("30")),
            ("--timeout= given", {"DW_TCP_TIMEOUT": "0x2"}, ["--timeout=30"], None),
            ("not set", {}, [], None),
        ]
        for name, env, option, expected in cases:
            with self.subTest(name):
                result = self.run_client([*option, self.server.address, "line"], env=env)
                self.assertAccepted(result)
                self.assertEqual(result.errors.decode().splitlines(),
                                 [] if expected is None else [expected])

    def test_unwritable_message_log_is_named_when_verbose(self):
        (self.folder / "dw.env").write_text("DW_TCP_LOG=both\n")
        (self.folder / "message.log").mkdir()  # a folder: the log cannot be opened
        for verbose in (True, False):
            with self.subTest(verbose=verbose):
                result = self.run_client(["-v"] * verbose + [self.server.address, "line"])
                self.assertAccepted(result)
                named = [line for line in result.lines if line.endswith("can not write message.log")]
                if verbose:
                    self.assertTrue(named, result)
                    self.assertRegex(named[0], TRACE_LINE)
                else:
                    self.assertEqual(result.lines, [result.result_line])

if __name__ == "__main__":
    unittest.main()
