"""The stand-in label server's own pages: every spooled job, newest first.

    GET /                     an HTML page of the jobs, each with its picture
    GET /jobs.json            the same list for test automation
    GET /previews/<job>.svg   the job's picture, drawn by tagwcl --preview
    GET /jobs/<job>           the spooled file itself (page-printer jobs)

A picture is drawn once and kept beside the spooled file as a hidden file
(".job-0001-zpl.txt.svg"), so that it never counts as a job. The page carries
its own CSS and script (no outside fonts or scripts: the machines may have no
internet) and reloads itself when the list of jobs changes.
"""

import datetime
import html
import json
import os
import pathlib
import re
import shutil
import subprocess
import threading

# The names the spool gives: job-<number>-<format or printer>.<txt or prn>.
JOB_NAME = re.compile(r"^job-(\d+)-([A-Za-z0-9_-]+)\.(txt|prn)$")
LABEL_FORMATS = ("epl", "zpl", "ascii")
SHOWN_TEXT_BYTES = 64 * 1024  # label text shown on the page, at most
PREVIEW_SECONDS = 30
POLL_MILLISECONDS = 2000
SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[1]
# Only the page's own script, styles and pictures; a picture opened on its
# own may run nothing at all.
PAGE_POLICY = ("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
               "img-src 'self'; connect-src 'self'")
PICTURE_POLICY = "default-src 'none'; style-src 'unsafe-inline'"


def find_tagwcl(given=None):
    """--tagwcl, then $TAGWCL, then the release build, then the PATH."""
    for candidate in (given, os.environ.get("TAGWCL"),
                      SOURCE_ROOT / "build" / "release" / "client" / "tagwcl"):
        if candidate and pathlib.Path(candidate).is_file():
            return str(pathlib.Path(candidate).resolve())
    return shutil.which("tagwcl")


class JobPages:
    """Answers the page paths from the spool folder."""

    def __init__(self, spool_folder, tagwcl=None):
        self.folder = pathlib.Path(spool_folder)
        self.tagwcl = find_tagwcl(tagwcl)
        self.drawing = threading.Lock()  # one tagwcl at a time per server

    def jobs(self):
        """The spooled jobs, newest first, as dictionaries."""
        found = []
        for path in self.folder.iterdir():
            match = JOB_NAME.match(path.name)
            if not match or not path.is_file():
                continue
            number, tag, suffix = int(match.group(1)), match.group(2), match.group(3)
            stat = path.stat()
            label = suffix == "txt" and tag in LABEL_FORMATS
            job = {
                "number": number,
                "name": path.name,
                "time": datetime.datetime.fromtimestamp(stat.st_mtime, datetime.timezone.utc)
                .strftime("%Y-%m-%d %H:%M:%S UTC"),
                "format": tag if label else "page",
                "printer": None if label else tag,
                "size": stat.st_size,
                "preview": f"/previews/{path.name}.svg" if label else None,
                "download": None if label else f"/jobs/{path.name}",
            }
            if label:
                with path.open("rb") as file:
                    job["text"] = file.read(SHOWN_TEXT_BYTES).decode("utf-8", "replace")
            found.append(job)
        found.sort(key=lambda job: (job["number"], job["name"]), reverse=True)
        return found

    def job_path(self, name):
        """The spooled file of that exact name, or None: the name must be
        one the spool gives, so no path can reach outside the folder."""
        if not JOB_NAME.match(name):
            return None
        path = self.folder / name
        return path if path.is_file() else None

    def preview(self, name):
        """(SVG bytes, None) or (None, the reason there is none)."""
        path = self.job_path(name)
        if path is None or JOB_NAME.match(name).group(3) != "txt":
            return None, "no such label job"
        cached = path.with_name("." + name + ".svg")
        with self.drawing:
            if cached.is_file() and cached.stat().st_mtime >= path.stat().st_mtime:
                return cached.read_bytes(), None
            if self.tagwcl is None:
                return None, "tagwcl not found: give --tagwcl"
            label_format = JOB_NAME.match(name).group(2)
            drawing = path.with_name("." + name + ".drawing.svg")
            with path.open("rb") as text:
                try:
                    done = subprocess.run([self.tagwcl, "-" + label_format,
                                           "--preview=" + str(drawing)],
                                          stdin=text, capture_output=True,
                                          timeout=PREVIEW_SECONDS, check=False)
                except subprocess.TimeoutExpired:
                    return None, "tagwcl took too long"
            if done.returncode != 0 or not drawing.is_file():
                reason = done.stdout.decode("utf-8", "replace").strip().splitlines()
                return None, "tagwcl: " + (reason[-1] if reason else f"status {done.returncode}")
            # Renamed into place whole, so a reader never sees half a picture.
            drawing.replace(cached)
            return cached.read_bytes(), None

    def answer(self, path):
        """(status, content type, extra headers, body) for a page path, or
        None when the path is not one of the pages."""
        path = path.split("?", 1)[0]
        if path == "/":
            headers = {"Content-Security-Policy": PAGE_POLICY, "Cache-Control": "no-store"}
            return 200, "text/html; charset=utf-8", headers, self.page().encode("utf-8")
        if path == "/jobs.json":
            body = json.dumps({"jobs": self.jobs()}, ensure_ascii=True).encode("ascii")
            return 200, "application/json", {"Cache-Control": "no-store"}, body
        if path.startswith("/previews/") and path.endswith(".svg"):
            svg, reason = self.preview(path[len("/previews/"):-len(".svg")])
            if svg is None:
                return 404, "text/plain; charset=utf-8", {}, reason.encode("utf-8")
            return 200, "image/svg+xml", {"Content-Security-Policy": PICTURE_POLICY}, svg
        if path.startswith("/jobs/"):
            name = path[len("/jobs/"):]
            job = self.job_path(name)
            if job is None:
                return 404, "text/plain; charset=utf-8", {}, b"no such job"
            headers = {"Content-Disposition": f'attachment; filename="{name}"'}
            return 200, "application/octet-stream", headers, job.read_bytes()
        return None

    def page(self):
        jobs = self.jobs()
        items = "\n".join(job_item(job) for job in jobs) or '<p class="none">No jobs yet.</p>'
        newest = jobs[0]["name"] if jobs else ""
        return PAGE.format(items=items, count=len(jobs), newest=html.escape(newest, quote=True),
                           poll=POLL_MILLISECONDS)


def job_item(job):
    e = lambda value: html.escape(str(value), quote=True)  # noqa: E731
    kind = e(job["format"]) if job["printer"] is None else "page printer " + e(job["printer"])
    parts = [f'<article class="job" id="{e(job["name"])}">',
             f'<h2>Job {job["number"]} <span>{kind}</span></h2>',
             f'<p class="facts">{e(job["time"])} &middot; {job["size"]} bytes &middot; '
             f'{e(job["name"])}</p>']
    if job["preview"]:
        parts.append(f'<img class="preview" src="{e(job["preview"])}" '
                     f'alt="preview of job {job["number"]}" loading="lazy">')
        parts.append(f'<details><summary>Label text</summary><pre>{e(job["text"])}</pre>'
                     '</details>')
    if job["download"]:
        parts.append(f'<p><a class="download" href="{e(job["download"])}" download>'
                     'Download the job</a></p>')
    parts.append("</article>")
    return "\n".join(parts)


PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Label server: {count} jobs</title>
<style>
body {{ margin: 0; font-family: system-ui, sans-serif; background: #eef0f3; color: #1d2330; }}
header {{ padding: 0.8rem 1rem; background: #1d2330; color: #fff; }}
header h1 {{ margin: 0; font-size: 1.2rem; }}
main {{ display: grid; gap: 1rem; padding: 1rem; align-items: start;
        grid-template-columns: repeat(auto-fill, minmax(min(100%, 22rem), 1fr)); }}
.job {{ background: #fff; border-radius: 6px; padding: 0.8rem; box-shadow: 0 1px 3px #0003; }}
.job h2 {{ margin: 0 0 0.2rem; font-size: 1.05rem; }}
.job h2 span {{ font-weight: normal; color: #5a6270; }}
.facts {{ margin: 0 0 0.6rem; font-size: 0.85rem; color: #5a6270; overflow-wrap: anywhere; }}
.preview {{ display: block; width: 100%; height: auto; max-height: 30rem; object-fit: contain;
            object-position: left top; border: 1px solid #ccd; background: #fff; }}
pre {{ white-space: pre-wrap; overflow-wrap: anywhere; background: #f6f7f9; padding: 0.5rem;
       max-height: 20rem; overflow: auto; }}
summary {{ cursor: pointer; margin-top: 0.5rem; }}
.none {{ padding: 1rem; }}
</style>
</head>
<body>
<header><h1>Label server &middot; <span id="count">{count}</span> jobs</h1></header>
<main id="jobs" data-newest="{newest}">
{items}
</main>
<script>
// Reloads the page when the newest job is another than the one shown.
(function () {{
  var shown = document.getElementById("jobs").dataset.newest;
  function poll() {{
    fetch("/jobs.json", {{cache: "no-store"}})
      .then(function (reply) {{ return reply.json(); }})
      .then(function (list) {{
        var newest = list.jobs.length ? list.jobs[0].name : "";
        if (newest !== shown) {{ location.reload(); }}
      }})
      .catch(function () {{}})
      .then(function () {{ setTimeout(poll, {poll}); }});
  }}
  setTimeout(poll, {poll});
}})();
</script>
</body>
</html>
"""
