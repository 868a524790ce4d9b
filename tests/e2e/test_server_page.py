"""The stand-in label server's page of jobs, loaded in headless Chromium after
three jobs were sent with tagwcl. The screenshot is kept in the build folder
(artifacts/label-server-page.png) for people to look at, not checked in."""

import html.parser
import http.server
import json
import pathlib
import shutil
import subprocess
import tempfile
import threading
import urllib.error
import urllib.request
import xml.etree.ElementTree as ElementTree

from harness import TAGWCL, ClientTestCase, LabelServer

BROWSER_SECONDS = 120
JOBS = [
    ("-zpl", b"^XA^FO40,40^ADN,36,20^FDShelf B-12^FS^BY2^FO40,100^BCN,80,Y^FDPKG-1^FS^XZ\n"),
    ("-epl", b"N\nA20,20,0,4,1,1,N,\"EPL LABEL\"\nP1\n"),
    ("-print=Office", b"%PDF-1.4 stand-in job\n"),
]


class PageItems(html.parser.HTMLParser):
    """The job articles of the page in order, with their pictures and links."""

    def __init__(self):
        super().__init__()
        self.jobs = []
        self.addresses = []  # every src and href
        self.texts = []  # the label texts, unescaped
        self.in_text = False

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        self.addresses += [attributes[name] for name in ("src", "href") if attributes.get(name)]
        if tag == "article" and attributes.get("class") == "job":
            self.jobs.append({"name": attributes.get("id"), "img": None, "download": None})
        elif self.jobs and tag == "img" and attributes.get("class") == "preview":
            self.jobs[-1]["img"] = attributes.get("src")
        elif self.jobs and tag == "a" and attributes.get("class") == "download":
            self.jobs[-1]["download"] = attributes.get("href")
        elif tag == "pre":
            self.in_text = True
            self.texts.append("")

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_text = False

    def handle_data(self, data):
        if self.in_text:
            self.texts[-1] += data


def chromium(*arguments):
    profile = tempfile.mkdtemp(prefix="tagwcl-chromium.")
    try:
        return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                               f"--user-data-dir={profile}", *arguments],
                              capture_output=True, timeout=BROWSER_SECONDS, check=True)
    finally:
        shutil.rmtree(profile, True)


class StalePageFront(http.server.ThreadingHTTPServer):
    """Serves a page kept from earlier once, then passes every request on to
    the label server: a browser that shows the kept page sees the live list
    only when the page's own script reloads it."""

    def __init__(self, server_url, stale_page):
        self.server_url = server_url
        self.stale_page = stale_page
        self.pages_served = 0
        super().__init__(("127.0.0.1", 0), StalePageHandler)
        threading.Thread(target=self.serve_forever, kwargs={"poll_interval": 0.1},
                         daemon=True).start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.server_address[1]}"


class StalePageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/" and self.server.pages_served == 0:
            content_type, body = "text/html; charset=utf-8", self.server.stale_page
        else:
            with urllib.request.urlopen(self.server.server_url + self.path, timeout=60) as reply:
                content_type, body = reply.headers.get("Content-Type"), reply.read()
        if self.path == "/":
            self.server.pages_served += 1
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class ServerPage(ClientTestCase):
    def setUp(self):
        super().setUp()
        self.server = LabelServer(self.folder)
        self.addCleanup(self.server.stop)
        for option, data in JOBS:
            self.assertAccepted(self.run_client([option, self.server.address], stdin=data))

    def fetch(self, path):
        with urllib.request.urlopen(self.server.url + path, timeout=60) as reply:
            return reply.headers.get("Content-Type"), reply.read()

    def test_jobs_json_newest_first_with_cached_previews(self):
        content_type, body = self.fetch("/jobs.json")
        self.assertEqual(content_type, "application/json")
        listing = json.loads(body)
        self.assertEqual(listing["total"], 3)
        self.assertEqual(listing["jobs"], [
            {"name": "job-0003-Office.prn", "state": "spooled", "reason": "",
             "size": len(JOBS[2][1])},
            {"name": "job-0002-epl.txt", "state": "spooled", "reason": "", "size": len(JOBS[1][1])},
            {"name": "job-0001-zpl.txt", "state": "spooled", "reason": "", "size": len(JOBS[0][1])},
        ])
        # Each job's text at its own address.
        for job, (_, data) in zip(listing["jobs"], reversed(JOBS)):
            self.assertEqual(self.fetch("/jobs/" + job["name"])[1], data)
        for job in listing["jobs"][1:]:
            content_type, svg = self.fetch(f"/previews/{job['name']}.svg")
            self.assertEqual(content_type, "image/svg+xml")
            self.assertEqual(ElementTree.fromstring(svg).get("viewBox"), "0 0 812 1218")
            # Cached beside the spooled file, where it does not count as a job.
            self.assertTrue((self.server.spool / ("." + job["name"] + ".svg")).is_file())
        self.assertEqual(len(self.server.spooled()), 3)

    def test_fifty_jobs_a_page_newest_first(self):
        for number in range(4, 121):
            self.fetch(f"/ascii/label%20{number}")
        cases = [(1, 120, 71), (2, 70, 21), (3, 20, 1), (4, None, None)]
        for page, newest, oldest in cases:
            with self.subTest(page=page):
                listed = json.loads(self.fetch(f"/jobs.json?page={page}")[1])
                self.assertEqual(listed["total"], 120)
                numbers = [int(job["name"].split("-")[1]) for job in listed["jobs"]]
                expected = list(range(newest, oldest - 1, -1)) if newest else []
                self.assertEqual(numbers, expected)
                items = PageItems()
                items.feed(self.fetch(f"/?page={page}")[1].decode())
                self.assertEqual([int(job["name"].split("-")[1]) for job in items.jobs], expected)

    def test_label_text_is_escaped_on_the_page(self):
        text = b"<b>bold</b> & \"quoted\" <script>x</script>\n"
        self.assertAccepted(self.run_client(["-ascii", self.server.address], stdin=text))
        page = self.fetch("/")[1].decode()
        self.assertIn("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot;", page)
        self.assertNotIn("<b>bold", page)
        self.assertNotIn("<script>x", page)
        texts = PageItems()
        texts.feed(page)
        self.assertEqual(texts.texts[0], text.decode())

    def test_only_spooled_jobs_are_served(self):
        for path in ("/previews/..%2Fserver.pem.svg", "/previews/job-0003-Office.prn.svg",
                     "/jobs/..%2F..%2Fetc%2Fpasswd", "/jobs/job-0009-zpl.txt"):
            with self.subTest(path):
                with self.assertRaises(urllib.error.HTTPError) as caught:
                    self.fetch(path)
                self.assertEqual(caught.exception.code, 404)

    def test_page_in_a_browser(self):
        # Pictures are drawn on first request; the page must list them all.
        dom = chromium("--dump-dom", self.server.url + "/").stdout.decode("utf-8", "replace")
        items = PageItems()
        items.feed(dom)
        self.assertEqual([job["name"] for job in items.jobs],
                         ["job-0003-Office.prn", "job-0002-epl.txt", "job-0001-zpl.txt"])
        self.assertEqual(items.jobs[0]["download"], "/jobs/job-0003-Office.prn")
        self.assertEqual([job["img"] for job in items.jobs[1:]],
                         ["/previews/job-0002-epl.txt.svg", "/previews/job-0001-zpl.txt.svg"])
        self.assertIn("<summary>Label text</summary>", dom)
        # Nothing from outside: the machines may have no internet.
        self.assertTrue(items.addresses)
        self.assertEqual([a for a in items.addresses if not a.startswith("/")], [])
        self.assertNotIn("@import", dom)
        artifacts = pathlib.Path(TAGWCL).resolve().parents[1] / "artifacts"
        artifacts.mkdir(exist_ok=True)
        screenshot = artifacts / "label-server-page.png"
        screenshot.unlink(missing_ok=True)
        chromium("--window-size=1000,900", f"--screenshot={screenshot}", self.server.url + "/")
        self.assertEqual(screenshot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

    def test_page_reloads_itself_when_a_job_arrives(self):
        # The page as it was with three jobs, shown after a fourth arrived.
        stale_page = self.fetch("/")[1]
        self.assertAccepted(self.run_client(["-ascii", self.server.address], stdin=b"fourth\n"))
        front = StalePageFront(self.server.url, stale_page)
        self.addCleanup(front.server_close)
        self.addCleanup(front.shutdown)
        # Virtual time runs the page's polling timer without waiting for it.
        dom = chromium("--virtual-time-budget=20000", "--dump-dom", front.url + "/")
        items = PageItems()
        items.feed(dom.stdout.decode("utf-8", "replace"))
        self.assertEqual(items.jobs[0]["name"], "job-0004-ascii.txt", dom.stdout[-2000:])
        self.assertEqual(len(items.jobs), 4)
        self.assertGreaterEqual(front.pages_served, 2)
