"""Certificates made at test time with the openssl command: a throwaway root,
intermediates, and leaves with chosen names, validity, key and digest; and
server contexts for the loopback peers that present them."""

import datetime
import pathlib
import ssl
import subprocess

QUIET = {"check": True, "stdout": subprocess.DEVNULL, "stderr": subprocess.PIPE}

# The smallest configuration "openssl ca" works with: its own database, any
# subject, the validity and digest given on the command line.
CA_CONFIG = """[ca]
default_ca = here
[here]
dir = {folder}
database = $dir/index.txt
new_certs_dir = $dir
serial = $dir/serial
policy = anything
unique_subject = no
copy_extensions = none
[anything]
commonName = supplied
"""

ROOT_EXTENSIONS = "basicConstraints=critical,CA:true\nkeyUsage=critical,keyCertSign,cRLSign\n"


def openssl(*arguments):
    subprocess.run(["openssl", *map(str, arguments)], **QUIET)


def stamp(moment):
    """openssl ca's time form: YYYYMMDDHHMMSSZ."""
    return moment.strftime("%Y%m%d%H%M%SZ")


class CertificateAuthority:
    """A root (or, with parent, an intermediate) in a folder of its own. pem
    is its certificate; trust files name the roots a client trusts. An
    intermediate's extensions may say it is no CA at all (it signs anyway)."""

    def __init__(self, folder, name="Test Root", parent=None, key="ec",
                 extensions=ROOT_EXTENSIONS):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.name = name
        self.key = self.folder / "ca.key"
        self.pem = self.folder / "ca.pem"
        self.config = self.folder / "ca.cnf"
        self.config.write_text(CA_CONFIG.format(folder=self.folder))
        (self.folder / "index.txt").write_text("")
        (self.folder / "serial").write_text("1000\n")
        self.count = 0
        if parent is None:
            self._self_signed_root(key)
        else:
            request = self.folder / "ca.csr"
            openssl("req", "-new", *key_options(key), "-nodes", "-keyout", self.key, "-out",
                    request, "-subj", f"/CN={name}")
            parent.sign(request, self.pem, extensions)

    def _self_signed_root(self, key):
        request = self.folder / "ca.csr"
        openssl("req", "-new", *key_options(key), "-nodes", "-keyout", self.key, "-out", request,
                "-subj", f"/CN={self.name}")
        self.sign(request, self.pem, ROOT_EXTENSIONS, self_sign=True)

    def sign(self, request, out, extensions, start=None, end=None, digest="sha256",
             self_sign=False):
        now = datetime.datetime.now(datetime.timezone.utc)
        start = start or now - datetime.timedelta(hours=1)
        end = end or now + datetime.timedelta(days=1)
        self.count += 1
        extension_file = self.folder / f"sign-{self.count}.ext"
        extension_file.write_text(extensions)
        arguments = ["ca", "-batch", "-notext", "-config", self.config, "-keyfile", self.key,
                     "-in", request, "-out", out, "-startdate", stamp(start), "-enddate",
                     stamp(end), "-md", digest, "-extfile", extension_file]
        arguments += ["-selfsign"] if self_sign else ["-cert", self.pem]
        openssl(*arguments)

    def issue(self, common_name, dns=(), ips=(), start=None, end=None, digest="sha256",
              key="ec"):
        """A server certificate; returns (certificate file, key file)."""
        self.count += 1
        stem = self.folder / f"leaf-{self.count}"
        key_file, request, cert = (stem.with_suffix(".key"), stem.with_suffix(".csr"),
                                   stem.with_suffix(".pem"))
        openssl("req", "-new", *key_options(key), "-nodes", "-keyout", key_file, "-out",
                request, "-subj", f"/CN={common_name}")
        names = [f"DNS:{name}" for name in dns] + [f"IP:{address}" for address in ips]
        extensions = "basicConstraints=CA:false\nextendedKeyUsage=serverAuth\n"
        if names:
            extensions += "subjectAltName=" + ",".join(names) + "\n"
        self.sign(request, cert, extensions, start, end, digest)
        return cert, key_file

    def server_context(self, common_name, dns=(), ips=(), **options):
        cert, key = self.issue(common_name, dns or [common_name], ips, **options)
        return server_context(cert, key)


def key_options(key):
    if key == "ec":
        return ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"]
    return ["-newkey", key]  # e.g. "rsa:1024"


def server_context(cert, key, chain=(), versions=None):
    """A TLS server context presenting cert (and the chain files after it).
    versions: (lowest, highest) ssl.TLSVersion to offer. The peer itself
    takes weak keys, digests and old versions, so that only the client can
    refuse them."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.set_ciphers("ALL:@SECLEVEL=0")
    if versions is not None:
        context.minimum_version, context.maximum_version = versions
    full = pathlib.Path(str(cert) + ".chain")
    full.write_bytes(b"".join(pathlib.Path(part).read_bytes() for part in (cert, *chain)))
    context.load_cert_chain(str(full), str(key))
    return context
