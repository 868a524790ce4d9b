"""The label server's own pages: the spooled jobs, newest first, and the
printers.

    GET /[?page=N]            an HTML page of 50 jobs, each with its state and picture
    GET /jobs.json[?page=N]   the same 50 jobs for scripts: names, states, sizes
    GET /jobs/<job>           the spooled file itself, each job at its own address
    GET /previews/<job>.svg   a label job's picture, drawn by tagwcl --preview
    GET /about                the printers with their kind, address and state
    GET /about.json           the same for scripts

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
import shutil
import subprocess
import threading
import urllib.parse

import label_spool

JOBS_PER_PAGE = 50
SHOWN_TEXT_BYTES = 64 * 1024  # label text shown on the page, at most
PREVIEW_SECONDS = 30
POLL_MILLISECONDS = 2000
SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[1]
# Only the page's own script, styles and pictures; a picture opened on its
# own may run nothing at all.
PAGE_POLICY = ("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
               "img-src 'self'; connect-src 'self'")
PICTURE_POLICY = "default-src 'none'; style-src 'unsafe-inline'"
PLAIN_TEXT = "text/plain; charset=utf-8"


def find_tagwcl(given=None, from_source_tree=True):
    """--tagwcl, then $TAGWCL, then the release build of the source tree, then the PATH."""
    candidates = [given, os.environ.get("TAGWCL")]
    if from_source_tree:
        candidates.append(SOURCE_ROOT / "build" / "release" / "client" / "tagwcl")
    for candidate in candidates:
        if candidate and pathlib.Path(candidate).is_file():
            return str(pathlib.Path(candidate).resolve())
    return shutil.which("tagwcl")


def escape(value):
    return html.escape(str(value), quote=True)


class Pages:
    """Answers the page paths from the spool and the printers list (None:
    spooling only)."""

    def __init__(self, spool, tagwcl=None, printers=None, from_source_tree=True):
        self.spool = spool
        self.folder = spool.folder
        self.printers = printers
        self.tagwcl = find_tagwcl(tagwcl, from_source_tree)
        self.drawing = threading.Lock()  # one tagwcl at a time per server

    def jobs(self, page=1):
        """(the jobs of that page as dictionaries, newest first; the number of jobs)."""
        names = self.spool.names()
        first = (page - 1) * JOBS_PER_PAGE
        shown = [self.job(name) for name in names[first:first + JOBS_PER_PAGE]]
        return [job for job in shown if job], len(names)

    def job(self, name):
        path = self.folder / str(name)
        try:
            stat = path.stat()
        except OSError:
            return None  # deleted since the folder was read
        state = self.spool.state(str(name))
        return {
            "number": name.number,
            "name": str(name),
            "time": datetime.datetime.fromtimestamp(stat.st_mtime, datetime.timezone.utc)
            .strftime("%Y-%m-%d %H:%M:%S UTC"),
            "format": name.tag if name.is_label else "page",
            "printer": state.get("printer") or (None if name.is_label else name.tag),
            "state": state.get("state", label_spool.SPOOLED),
            "reason": state.get("reason", ""),
            "size": stat.st_size,
            "preview": f"/previews/{name}.svg" if name.is_label else None,
            "address": f"/jobs/{name}",
            "label": name.is_label,
        }

    def preview(self, name):
        """(SVG bytes, None) or (None, the reason there is none)."""
        path = self.spool.path(name)
        if path is None or not label_spool.parse_name(name).is_label:
            return None, "no such label job"
        cached = path.with_name("." + name + ".svg")
        # The kept picture is read without the drawing lock: a picture is
        # renamed into place whole, so it is never seen half written.
        picture = fresh_picture(cached, path)
        if picture is not None:
            return picture, None
        with self.drawing:
            picture = fresh_picture(cached, path)
            if picture is not None:
                return picture, None
            return self.draw(path, cached)

    def draw(self, path, cached):
        if self.tagwcl is None:
            return None, "tagwcl not found: give --tagwcl"
        label_format = label_spool.parse_name(path.name).tag
        drawing = path.with_name("." + path.name + ".drawing.svg")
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
        drawing.replace(cached)
        return cached.read_bytes(), None

    def answer(self, path):
        """(status, content type, extra headers, body) for a page path, or
        None when the path is not one of the pages."""
        path, _, query = path.partition("?")
        page = page_number(query)
        if path == "/":
            headers = {"Content-Security-Policy": PAGE_POLICY, "Cache-Control": "no-store"}
            return 200, "text/html; charset=utf-8", headers, self.page(page).encode("utf-8")
        if path == "/jobs.json":
            jobs, total = self.jobs(page)
            listed = [{key: job[key] for key in ("name", "state", "reason", "size")}
                      for job in jobs]
            body = json.dumps({"total": total, "page": page, "per_page": JOBS_PER_PAGE,
                               "jobs": listed}, ensure_ascii=True).encode("ascii")
            return 200, "application/json", {"Cache-Control": "no-store"}, body
        if path == "/about":
            headers = {"Content-Security-Policy": PAGE_POLICY, "Cache-Control": "no-store"}
            return 200, "text/html; charset=utf-8", headers, self.about().encode("utf-8")
        if path == "/about.json":
            body = json.dumps({"printers": self.printer_list()}, ensure_ascii=True)
            return 200, "application/json", {"Cache-Control": "no-store"}, body.encode("ascii")
        if path.startswith("/previews/") and path.endswith(".svg"):
            svg, reason = self.preview(path[len("/previews/"):-len(".svg")])
            if svg is None:
                return 404, PLAIN_TEXT, {}, reason.encode("utf-8")
            return 200, "image/svg+xml", {"Content-Security-Policy": PICTURE_POLICY}, svg
        if path.startswith("/jobs/"):
            return self.job_file(path[len("/jobs/"):])
        return None

    def job_file(self, name):
        job = self.spool.path(name)
        if job is None:
            return 404, PLAIN_TEXT, {}, b"no such job"
        if label_spool.parse_name(name).is_label:
            return 200, PLAIN_TEXT, {}, job.read_bytes()
        headers = {"Content-Disposition": f'attachment; filename="{name}"'}
        return 200, "application/octet-stream", headers, job.read_bytes()

    def printer_list(self):
        if self.printers is None:
            return [{"name": "*", "kind": "spool", "address": str(self.folder),
                     "state": "every job is spooled, none printed"}]
        return [printer.describe() for printer in self.printers.values()]

    def page(self, page):
        jobs, total = self.jobs(page)
        for job in jobs:
            if job["label"]:
                with open(self.folder / job["name"], "rb") as file:
                    job["text"] = file.read(SHOWN_TEXT_BYTES).decode("utf-8", "replace")
        items = "\n".join(job_item(job) for job in jobs) or '<p class="none">No jobs yet.</p>'
        newest = jobs[0]["name"] if jobs and page == 1 else ""
        return PAGE.format(items=items, count=total, newest=escape(newest),
                           poll=POLL_MILLISECONDS if page == 1 else 0,
                           pages=page_links(page, total))

    def about(self):
        rows = "\n".join(f"<tr><td>{escape(p['name'])}</td><td>{escape(p['kind'])}</td>"
                         f"<td>{escape(p['address'])}</td><td>{escape(p['state'])}</td></tr>"
                         for p in self.printer_list())
        return ABOUT.format(rows=rows)


def fresh_picture(cached, path):
    """The kept picture when it is newer than the job, else None."""
    try:
        if cached.stat().st_mtime >= path.stat().st_mtime:
            return cached.read_bytes()
    except OSError:
        pass
    return None


def page_number(query):
    values = urllib.parse.parse_qs(query).get("page", ["1"])
    try:
        return max(1, int(values[0]))
    except ValueError:
        return 1


def page_links(page, total):
    last = max(1, -(-total // JOBS_PER_PAGE))
    links = []
    if page > 1:
        links.append(f'<a href="/?page={page - 1}">newer</a>')
    links.append(f"page {page} of {last}")
    if page < last:
        links.append(f'<a href="/?page={page + 1}">older</a>')
    return " &middot; ".join(links)


def job_item(job):
    e = escape
    kind = e(job["format"]) if job["label"] else "page printer " + e(job["printer"])
    state = e(job["state"])
    if job["printer"] and job["label"]:
        kind += " for " + e(job["printer"])
    parts = [f'<article class="job" id="{e(job["name"])}">',
             f'<h2>Job {job["number"]} <span>{kind}</span></h2>',
             f'<p class="facts">{e(job["time"])} &middot; {job["size"]} bytes &middot; '
             f'{e(job["name"])}</p>',
             f'<p class="state {state}">{state}'
             + (f": {e(job['reason'])}" if job["reason"] else "") + "</p>"]
    if job["label"]:
        parts.append(f'<img class="preview" src="{e(job["preview"])}" '
                     f'alt="preview of job {job["number"]}" loading="lazy">')
        parts.append(f'<details><summary>Label text</summary><pre>{e(job["text"])}</pre>'
                     '</details>')
    else:
        parts.append(f'<p><a class="download" href="{e(job["address"])}" download>'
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
.state {{ margin: 0 0 0.6rem; font-size: 0.9rem; overflow-wrap: anywhere; }}
.state.sent {{ color: #1a7f37; }}
.state.failed {{ color: #c62828; font-weight: bold; }}
nav {{ padding: 0 1rem; }}
header a, nav a {{ color: inherit; }}
</style>
</head>
<body>
<header><h1>Label server &middot; <span id="count">{count}</span> jobs
&middot; <a href="/about">printers</a></h1></header>
<nav>{pages}</nav>
<main id="jobs" data-newest="{newest}">
{items}
</main>
<script>
// On the first page: reloads it when the newest job is another than the one shown.
(function () {{
  if ({poll} <= 0) {{ return; }}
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

ABOUT = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Label server: printers</title>
<style>
body {{ margin: 0; font-family: system-ui, sans-serif; background: #eef0f3; color: #1d2330; }}
header {{ padding: 0.8rem 1rem; background: #1d2330; color: #fff; }}
header h1 {{ margin: 0; font-size: 1.2rem; }}
header a {{ color: inherit; }}
table {{ margin: 1rem; border-collapse: collapse; background: #fff; }}
th, td {{ padding: 0.4rem 0.8rem; text-align: left; border-bottom: 1px solid #dde; }}
</style>
</head>
<body>
<header><h1><a href="/">Label server</a> &middot; printers</h1></header>
<table>
<thead><tr><th>Name</th><th>Kind</th><th>Address</th><th>State</th></tr></thead>
<tbody>
{rows}
</tbody>
</table>
</body>
</html>
"""
