"""The label server's spool: one folder of numbered job files, each with its
state kept beside it. This module alone knows how jobs are named, which
label formats there are and which states a job can be in.

    job-0001-zpl.txt     label lines, one per line (format zpl, epl or ascii)
    job-0002-HP4.prn     a page-printer job, byte for byte (printer HP4)
    .job-0002-HP4.prn.state   {"state": "failed", "reason": "...", "printer": "HP4"}

Hidden files (a leading dot) are never jobs: states and pictures live there.
A new job takes the number after the last one given, by this server or
another on the same folder (the file .last-number, under a file lock), or
after the highest in the folder when that is higher: a gap left by a deleted
job is never filled, a file is never replaced, and no job costs a look at
the whole folder (which grows with every job).
"""

import fcntl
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



def write_new_file(path, data):
    """Writes data into a new file at path: a file of that name, made
    meanwhile, is never replaced ("x"), and a write that fails part way (a
    full disk) takes its part with it, so that no cut job is ever left
    looking like a whole one."""
    new_file = open(path, "xb")
    try:
        with new_file:
            new_file.write(data)
    except OSError:
        path.unlink(missing_ok=True)
        raise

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
    # ASCII only, as JOB_NAME reads it back: "Drücker" becomes "Dr_cker".
    return "".join(c if c.isascii() and (c.isalnum() or c in "-_") else "_"
                   for c in tag) or "_"


class Spool:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.lock = threading.Lock()
        self.counter = self.folder / ".last-number"
        self.number = self.highest_number()

    def highest_number(self):
        highest = 0
        with os.scandir(self.folder) as entries:
            for entry in entries:
                name = parse_name(entry.name)
                if name and name.number > highest:
                    highest = name.number
        return highest

    def write_labels(self, label_format, text):
        return self.write(label_format, LABEL_SUFFIX, text)

    def write_page_job(self, printer, data):
        return self.write(printer, PAGE_SUFFIX, data)

    def write(self, tag, suffix, data):
        """Writes a new job file with the state "spooled"; returns its name."""
        with self.lock, open(self.counter, "a+", encoding="ascii") as counter:
            fcntl.flock(counter, fcntl.LOCK_EX)  # other servers on this folder wait
            counter.seek(0)
            given = counter.read().strip()
            self.number = max(self.number, int(given) if given.isdigit() else 0)
            while True:
                self.number += 1
                name = str(JobName(self.number, safe_tag(tag), suffix))
                try:
                    write_new_file(self.folder / name, data)
                    break
                except FileExistsError:
                    # Written by something that does not count: look once.
                    self.number = max(self.number, self.highest_number())
            counter.seek(0)
            counter.truncate()
            counter.write(str(self.number))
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
