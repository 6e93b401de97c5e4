"""Signed Zelpa for Windows: the zip and the installer made by CPack as scripts/release.sh makes
them, once unsigned and once with a throwaway code-signing certificate that the test makes (a
root and a leaf for code signing, with openssl), both installed under Wine. Each signed file
(the zip's Zelpa.exe, the installer, and the Zelpa.exe and Uninstall.exe it installs) verifies
against the throwaway root and names the leaf's subject, and without its signature it is the
same bytes as the unsigned one. The password reaches no command line and no output.

--zelpa names the unsigned installer of the build; CPack's configuration lies beside it."""

import os
import re
import shutil
import subprocess
import zipfile
from pathlib import Path

import pytest

import peheaders

SUBJECT = "/O=Zelpa test signer/CN=Zelpa Test Code Signing"
PASSWORD = "a throwaway password"
INSTALL_TIMEOUT = 120.0


def openssl(*arguments, folder):
    subprocess.run(["openssl", *arguments], cwd=folder, check=True, capture_output=True)


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """The throwaway root (root.pem) and the PKCS#12 file of its code-signing leaf."""
    folder = tmp_path_factory.mktemp("certificate")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key",
            "-out", "root.pem", "-days", "2", "-subj", "/CN=Zelpa Test Root",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign", folder=folder)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "leaf.key", "-out", "leaf.csr",
            "-subj", SUBJECT, folder=folder)
    (folder / "leaf.ext").write_text("basicConstraints=CA:FALSE\n"
                                     "keyUsage=critical,digitalSignature\n"
                                     "extendedKeyUsage=codeSigning\n")
    openssl("x509", "-req", "-in", "leaf.csr", "-CA", "root.pem", "-CAkey", "root.key",
            "-CAcreateserial", "-days", "2", "-extfile", "leaf.ext", "-out", "leaf.pem",
            folder=folder)
    (folder / "password").write_text(PASSWORD)
    openssl("pkcs12", "-export", "-inkey", "leaf.key", "-in", "leaf.pem", "-out", "leaf.p12",
            "-passout", "file:password", folder=folder)
    (folder / "password").unlink()
    return folder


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
def packages(pytestconfig, tmp_path_factory, certificate, recorded_osslsigncode):
    """The unsigned and the signed zip and installer, by kind, and what signing printed."""
    folder = tmp_path_factory.mktemp("packages")
    unsigned = make_packages(pytestconfig, folder / "unsigned", {})
    signed = make_packages(pytestconfig, folder / "signed", {
        "ZELPA_SIGN_PKCS12": str(certificate / "leaf.p12"), "ZELPA_SIGN_PASSWORD": PASSWORD,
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
def test_signed_file_verifies_against_the_root_and_names_the_certificate(
        kind, name, packages, installed, certificate, tmp_path):
    signed, _ = signed_file(kind, name, packages, installed)
    path = tmp_path / name
    path.write_bytes(signed)
    verified = osslsigncode("verify", "-CAfile", certificate / "root.pem", "-in", path)
    assert verified.returncode == 0, verified.stdout + verified.stderr
    signers = re.findall(r"Signer #0:\s+Subject: (.*)", verified.stdout)
    assert signers and set(signers) == {SUBJECT}, verified.stdout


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
