"""Signed Zelpa for Windows: the zip and the installer made by CPack as scripts/release.sh makes
them, once unsigned and once with a throwaway code-signing certificate that the test makes (a
root and a leaf for code signing, with openssl) and time stamps from a time-stamp server of the
test's own (openssl ts behind a local HTTP server, with a leaf of that root for time stamps),
both installed under Wine. Each signed file (the zip's Zelpa.exe, the installer, and the
Zelpa.exe and Uninstall.exe it installs) verifies against the throwaway root, names the leaf's
subject and bears a time stamp that verifies, and without its signature it is the same bytes as
the unsigned one. The password reaches no command line and no output.

--zelpa names the unsigned installer of the build; CPack's configuration lies beside it."""

import http.server
import os
import re
import shutil
import subprocess
import tempfile
import threading
import zipfile
from pathlib import Path

import pytest

import peheaders

SUBJECT = "/O=Zelpa test signer/CN=Zelpa Test Code Signing"
PASSWORD = "a throwaway password"
INSTALL_TIMEOUT = 120.0


def openssl(*arguments, folder):
    subprocess.run(["openssl", *arguments], cwd=folder, check=True, capture_output=True)


def make_leaf(folder, name, subject, usage):
    """A certificate of the root in folder, NAME.pem with its key NAME.key, for one usage."""
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key",
            "-out", f"{name}.csr", "-subj", subject, folder=folder)
    (folder / f"{name}.ext").write_text("basicConstraints=CA:FALSE\n"
                                        "keyUsage=critical,digitalSignature\n"
                                        f"extendedKeyUsage={usage}\n")
    openssl("x509", "-req", "-in", f"{name}.csr", "-CA", "root.pem", "-CAkey", "root.key",
            "-CAcreateserial", "-days", "2", "-extfile", f"{name}.ext", "-out", f"{name}.pem",
            folder=folder)


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """The throwaway root (root.pem), the PKCS#12 file of its code-signing leaf, and its leaf
    for time stamps."""
    folder = tmp_path_factory.mktemp("certificate")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key",
            "-out", "root.pem", "-days", "2", "-subj", "/CN=Zelpa Test Root",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign", folder=folder)
    make_leaf(folder, "leaf", SUBJECT, "codeSigning")
    make_leaf(folder, "tsa", "/CN=Zelpa Test Time Stamps", "critical,timeStamping")
    (folder / "password").write_text(PASSWORD)
    openssl("pkcs12", "-export", "-inkey", "leaf.key", "-in", "leaf.pem", "-out", "leaf.p12",
            "-passout", "file:password", folder=folder)
    (folder / "password").unlink()
    return folder


@pytest.fixture(scope="module")
def time_stamp_server(certificate):
    """The address of an RFC 3161 time-stamp server on this machine: openssl ts answers each
    query with a time stamp signed by the throwaway root's time-stamp leaf."""
    config = certificate / "tsa.cnf"
    config.write_text(f"[tsa]\ndefault_tsa = zelpa\n[zelpa]\nserial = {certificate}/tsa.serial\n"
                      f"signer_cert = {certificate}/tsa.pem\nsigner_key = {certificate}/tsa.key\n"
                      f"certs = {certificate}/root.pem\nsigner_digest = sha256\n"
                      "default_policy = 1.2.3.4.1\ndigests = sha256\ness_cert_id_alg = sha256\n")

    class TimeStamps(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            with tempfile.TemporaryDirectory() as scratch:
                query, reply = Path(scratch) / "query", Path(scratch) / "reply"
                query.write_bytes(self.rfile.read(int(self.headers["Content-Length"])))
                subprocess.run(["openssl", "ts", "-reply", "-config", str(config),
                                "-queryfile", str(query), "-out", str(reply)],
                               check=True, capture_output=True)
                stamp = reply.read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(stamp)))
            self.end_headers()
            self.wfile.write(stamp)

    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield f"http://127.0.0.1:{server.server_port}"
    server.shutdown()


@pytest.fixture(scope="module")
def recorded_osslsigncode(tmp_path_factory):
    """A folder for PATH whose osslsigncode writes its arguments to a log, then runs the one
    of PATH: what any other process of the machine could read of it."""
    folder = tmp_path_factory.mktemp("recording")
    wrapper = folder / "osslsigncode"
    wrapper.write_text(f'#!/bin/sh\necho "$@" >>"{folder}/arguments"\n'
                       f'exec "{shutil.which("osslsigncode")}" "$@"\n')
    wrapper.chmod(0o755)
    return folder


def make_packages(pytestconfig, into, environment):
    """The zip and the installer as CPack makes them, into a folder; returns CPack's output.
    The time that scripts/release.sh gives the build (SOURCE_DATE_EPOCH, which strip writes
    into Zelpa.exe's header) is one for both."""
    build = Path(pytestconfig.getoption("zelpa")).parent
    made = subprocess.run(["cpack", "--config", str(build / "CPackConfig.cmake"), "-G",
                           "ZIP;NSIS", "-B", str(into)], cwd=build,
                          env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000", **environment},
                          capture_output=True, text=True)
    assert made.returncode == 0, made.stdout + made.stderr
    return made.stdout + made.stderr


@pytest.fixture(scope="module")
def packages(pytestconfig, tmp_path_factory, certificate, time_stamp_server,
             recorded_osslsigncode):
    """The unsigned and the signed zip and installer, by kind, and what signing printed."""
    folder = tmp_path_factory.mktemp("packages")
    unsigned = make_packages(pytestconfig, folder / "unsigned", {})
    signed = make_packages(pytestconfig, folder / "signed", {
        "ZELPA_SIGN_PKCS12": str(certificate / "leaf.p12"), "ZELPA_SIGN_PASSWORD": PASSWORD,
        "ZELPA_SIGN_TIMESTAMP_URL": time_stamp_server, "no_proxy": "127.0.0.1",
        "PATH": f"{recorded_osslsigncode}:{os.environ['PATH']}"})
    return {"unsigned": folder / "unsigned", "signed": folder / "signed",
            "output": unsigned + signed}


def only(folder, pattern):
    (found,) = folder.glob(pattern)
    return found


@pytest.fixture(scope="module")
def installed(packages, session):
    """The folders where the unsigned and the signed installer installed Zelpa under Wine, by
    kind."""
    drive_c = Path(session.env["WINEPREFIX"]) / "drive_c"
    folders = {}
    for kind in ("unsigned", "signed"):
        installer = only(packages[kind], "*-setup.exe")
        code = session.wine_to_end([installer, "/S", rf"/D=C:\{kind}"], f"install-{kind}.log",
                                   INSTALL_TIMEOUT)
        assert code == 0, f"the {kind} installer ended with {code}"
        folders[kind] = drive_c / kind
    return folders


def zip_member(zip_path, name):
    with zipfile.ZipFile(zip_path) as archive:
        (member,) = [member for member in archive.namelist() if member.endswith(f"/{name}")]
        return archive.read(member)


def signed_file(kind, name, packages, installed):
    """The bytes of a file of a kind of package, by name, with its unsigned counterpart."""
    def of(which):
        if kind == "zip":
            return zip_member(only(packages[which], "*.zip"), name)
        if kind == "installed":
            return (installed[which] / name).read_bytes()
        return only(packages[which], "*-setup.exe").read_bytes()
    return of("signed"), of("unsigned")


FILES = [("zip", "Zelpa.exe"), ("installer", "setup.exe"), ("installed", "Zelpa.exe"),
         ("installed", "Uninstall.exe")]


def osslsigncode(*arguments):
    return subprocess.run(["osslsigncode", *map(str, arguments)], capture_output=True,
                          text=True)


@pytest.mark.parametrize("kind, name", FILES, ids=[" ".join(row) for row in FILES])
def test_signed_file_verifies_against_the_root_names_the_certificate_and_is_time_stamped(
        kind, name, packages, installed, certificate, tmp_path):
    signed, _ = signed_file(kind, name, packages, installed)
    path = tmp_path / name
    path.write_bytes(signed)
    root = certificate / "root.pem"
    verified = osslsigncode("verify", "-CAfile", root, "-TSA-CAfile", root, "-in", path)
    assert verified.returncode == 0, verified.stdout + verified.stderr
    signer = re.search(r"Signer's certificate:\s+(?:-+\s+)?Signer #0:\s+Subject: (.*)",
                       verified.stdout)
    assert signer and signer[1] == SUBJECT, verified.stdout
    assert "Timestamp Server Signature verification: ok" in verified.stdout, verified.stdout


# The installer holds the signed Zelpa.exe and uninstaller: without its own signature it is the
# unsigned installer only of those.
PROGRAMS = [row for row in FILES if row[0] != "installer"]


@pytest.mark.parametrize("kind, name", PROGRAMS, ids=[" ".join(row) for row in PROGRAMS])
def test_without_its_signature_a_program_is_the_unsigned_one(
        kind, name, packages, installed, tmp_path):
    signed, unsigned = signed_file(kind, name, packages, installed)
    (tmp_path / "signed").write_bytes(signed)
    removed = osslsigncode("remove-signature", "-in", tmp_path / "signed",
                           "-out", tmp_path / "removed")
    assert removed.returncode == 0, removed.stdout + removed.stderr
    assert signed != unsigned
    assert (tmp_path / "removed").read_bytes() == unsigned


def test_the_password_is_on_no_command_line_and_in_no_output(packages, recorded_osslsigncode):
    arguments = (recorded_osslsigncode / "arguments").read_text()
    assert "sign -pkcs12" in arguments
    assert PASSWORD not in arguments
    assert PASSWORD not in packages["output"]


def test_the_uninstaller_keeps_dep_and_is_made_for_windows_6(installed):
    header = peheaders.read(installed["unsigned"] / "Uninstall.exe")
    assert peheaders.has(header, "dep") and peheaders.has(header, "subsystem=6.0")
