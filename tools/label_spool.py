"""The label server's spool: one folder of numbered job files, each with its
state kept beside it. This module alone knows how jobs are named, which
label formats there are and which states a job can be in.

    job-0001-zpl.txt     label lines, one per line (format zpl, epl or ascii)
    job-0002-HP4.prn     a page-printer job, byte for byte (printer HP4)
    .job-0002-HP4.prn.state   {"state": "failed", "reason": "...", "printer": "HP4"}

Hidden files (a leading dot) are never jobs: states and pictures live there.
A new job takes the number after the highest one in use, in the folder or
earlier in this run, so a gap left by a deleted job is never filled and
another process writing into the same folder is noticed.
"""

import json
import os
import pathlib
import re
import threading

LABEL_FORMATS = ("epl", "zpl", "ascii")
LABEL_SUFFIX = "txt"
PAGE_SUFFIX = "prn"
JOB_NAME = re.compile(r"^job-(\d+)-([A-Za-z0-9_-]+)\.(txt|prn)$")

# What became of a job: written and not yet given to a printer, taken
# whole by its printer, or not taken (the reason says why). A job of a
# spool-only printer stays "spooled".
SPOOLED = "spooled"
SENT = "sent"
FAILED = "failed"


class JobName:
    """The parts of a job file name: number, tag (format or printer), suffix."""

    def __init__(self, number, tag, suffix):
        self.number = number
        self.tag = tag
        self.suffix = suffix

    @property
    def is_label(self):
        return self.suffix == LABEL_SUFFIX and self.tag in LABEL_FORMATS

    def __str__(self):
        return f"job-{self.number:04d}-{self.tag}.{self.suffix}"


def parse_name(name):
    """The JobName of a spool file name, or None when it names no job."""
    match = JOB_NAME.match(name)
    if not match:
        return None
    return JobName(int(match.group(1)), match.group(2), match.group(3))


def safe_tag(tag):
    return "".join(c if c.isalnum() or c in "-_" else "_" for c in tag) or "_"


class Spool:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.lock = threading.Lock()
        self.number = self.highest_number()

    def highest_number(self):
        names = (parse_name(name) for name in os.listdir(self.folder))
        return max((name.number for name in names if name), default=0)

    def write_labels(self, label_format, text):
        return self.write(label_format, LABEL_SUFFIX, text)

    def write_page_job(self, printer, data):
        return self.write(printer, PAGE_SUFFIX, data)

    def write(self, tag, suffix, data):
        """Writes a new job file with the state "spooled"; returns its name."""
        with self.lock:
            while True:
                self.number = max(self.number, self.highest_number()) + 1
                name = str(JobName(self.number, safe_tag(tag), suffix))
                try:
                    # "x": a file of that name, made meanwhile, is never replaced.
                    with open(self.folder / name, "xb") as job:
                        job.write(data)
                    break
                except FileExistsError:
                    continue
        self.set_state(name, SPOOLED)
        return name

    def path(self, name):
        """The file of a job of that exact name, or None: the name must be one
        the spool gives, so no path can reach outside the folder."""
        if parse_name(name) is None:
            return None
        path = self.folder / name
        return path if path.is_file() else None

    def state_path(self, name):
        return self.folder / f".{name}.state"

    def set_state(self, name, state, reason="", printer=""):
        record = {"state": state, "reason": reason, "printer": printer}
        temporary = self.folder / f".{name}.state.new"
        temporary.write_text(json.dumps(record), encoding="utf-8")
        # Renamed into place whole, so a reader never sees half a state.
        temporary.replace(self.state_path(name))

    def state(self, name):
        """{"state", "reason", "printer"} of a job; a job written by an older
        server, without a state file, counts as spooled. Read from its file
        each time, so memory does not grow with the number of jobs."""
        try:
            return json.loads(self.state_path(name).read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return {"state": SPOOLED, "reason": "", "printer": ""}

    def names(self):
        """Every job's JobName, newest first."""
        found = [parse_name(entry.name) for entry in os.scandir(self.folder)]
        found = [name for name in found if name]
        found.sort(key=lambda name: (name.number, str(name)), reverse=True)
        return found
