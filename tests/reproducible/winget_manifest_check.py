"""The winget manifest that scripts/release.sh wrote beside the packages of the same run:
    winget_manifest_check.py DIST
Each file names only fields of its manifest type in winget's schema 1.12.0 and all that the
type requires; the four agree on the package and its version, which is the installer's; the
installer file gives that installer's SHA-256, its type, both scopes with their folders and
elevation, the silent switches, the upgrade behaviour, what its exit codes mean and the
uninstall entry's key as the product code; the default locale is English and a Czech one
follows. Prints each fault and exits with 1 if there is one."""

import hashlib
import re
import sys
from pathlib import Path

import yaml

PACKAGE = "ZelpaDevelopers.Zelpa"
SCHEMA = "1.12.0"
# The uninstall entry's key of packaging/windows/NSIS.template.in.
PRODUCT_CODE = "Zelpa"

# The fields of each manifest type as schema 1.12.0 documents them: those it requires, and the
# others it allows that these files use.
COMMON = {"PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"}
LOCALE = {"PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"}
FIELDS = {
    "version": (COMMON | {"DefaultLocale"}, set()),
    "installer": (COMMON | {"Installers"},
                  {"MinimumOSVersion", "InstallerType", "InstallModes", "InstallerSwitches",
                   "UpgradeBehavior", "InstallerSuccessCodes", "ExpectedReturnCodes",
                   "ProductCode", "AppsAndFeaturesEntries"}),
    "defaultLocale": (COMMON | LOCALE, set()),
    "locale": (COMMON | {"PackageLocale"}, LOCALE),
}
INSTALLER_FIELDS = {"Architecture", "Scope", "InstallerUrl", "InstallerSha256",
                    "ElevationRequirement", "InstallationMetadata"}
SWITCHES = {"Silent": "/S", "SilentWithProgress": "/S", "InstallLocation": "/D=<INSTALLPATH>"}
# The installer's exit codes (README.md): 5 installed beside the other kind of installation, and
# those of an installation that did not happen, as winget's responses name them.
SUCCESS_CODES = [5]
RETURN_CODES = [{"InstallerReturnCode": 1, "ReturnResponse": "cancelledByUser"},
                {"InstallerReturnCode": 3, "ReturnResponse": "packageInUse"},
                {"InstallerReturnCode": 4, "ReturnResponse": "downgrade"}]
# Who installs, as winget's scopes name them, and where the installer puts Zelpa for them.
SCOPES = {
    "user": ("elevationProhibited", r"%LOCALAPPDATA%\Programs\Zelpa"),
    "machine": ("elevationRequired", r"%ProgramFiles%\Zelpa"),
}
FILES = {
    f"{PACKAGE}.yaml": "version",
    f"{PACKAGE}.installer.yaml": "installer",
    f"{PACKAGE}.locale.en-US.yaml": "defaultLocale",
    f"{PACKAGE}.locale.cs-CZ.yaml": "locale",
}


def field_faults(name, manifest, kind):
    required, optional = FIELDS[kind]
    faults = [f"{name}: no {field}" for field in sorted(required - manifest.keys())]
    faults += [f"{name}: {field} is no field of the {kind} manifest"
               for field in sorted(manifest.keys() - required - optional)]
    expected = {"PackageIdentifier": PACKAGE, "ManifestType": kind, "ManifestVersion": SCHEMA}
    faults += [f"{name}: {field} is {manifest.get(field)!r}, not {value!r}"
               for field, value in expected.items() if manifest.get(field) != value]
    return faults


def installer_faults(manifest, installer):
    sha256 = hashlib.sha256(installer.read_bytes()).hexdigest().upper()
    faults = []
    expected = {"InstallerType": "nullsoft", "InstallerSwitches": SWITCHES,
                "UpgradeBehavior": "install", "InstallerSuccessCodes": SUCCESS_CODES,
                "ExpectedReturnCodes": RETURN_CODES, "ProductCode": PRODUCT_CODE}
    faults += [f"installer: {field} is {manifest.get(field)!r}, not {value!r}"
               for field, value in expected.items() if manifest.get(field) != value]
    scopes = {}
    for entry in manifest.get("Installers", []):
        faults += [f"installer: {field} is no field of an installer"
                   for field in sorted(entry.keys() - INSTALLER_FIELDS)]
        if entry.get("InstallerSha256") != sha256:
            faults.append(f"installer: InstallerSha256 {entry.get('InstallerSha256')} is not "
                          f"{installer.name}'s {sha256}")
        if not re.fullmatch(rf"https://example\.org/.*/{re.escape(installer.name)}",
                            entry.get("InstallerUrl", "")):
            faults.append(f"installer: InstallerUrl {entry.get('InstallerUrl')!r} is not the "
                          f"placeholder address of {installer.name}")
        scopes[entry.get("Scope")] = (entry.get("ElevationRequirement"),
                                      entry.get("InstallationMetadata", {})
                                      .get("DefaultInstallLocation"))
        if entry.get("Architecture") != "x64":
            faults.append(f"installer: Architecture {entry.get('Architecture')!r}, not x64")
    if scopes != SCOPES:
        faults.append(f"installer: the scopes are {scopes}, not {SCOPES}")
    return faults


def main(dist):
    (installer,) = dist.glob("Zelpa-*-win64-setup.exe")
    version = re.fullmatch(r"Zelpa-(.+)-win64-setup\.exe", installer.name)[1]
    faults = []
    manifests = {}
    for name, kind in FILES.items():
        path = dist / name
        if not path.is_file():
            faults.append(f"no {name}")
            continue
        manifests[kind] = yaml.safe_load(path.read_text(encoding="utf-8")) or {}
        faults += field_faults(name, manifests[kind], kind)
        if manifests[kind].get("PackageVersion") != version:
            faults.append(f"{name}: PackageVersion is not {version}, the installer's")
    if "installer" in manifests:
        faults += installer_faults(manifests["installer"], installer)
    default = manifests.get("version", {}).get("DefaultLocale")
    locales = [manifests.get(kind, {}).get("PackageLocale") for kind in ("defaultLocale", "locale")]
    if [default, *locales] != ["en-US", "en-US", "cs-CZ"]:
        faults.append(f"the locales are {locales} (the default {default}), not en-US (the "
                      "default) and cs-CZ")
    for fault in faults:
        print(f"FAIL: {fault}")
    print(f"{dist}: the winget manifest of {installer.name}: "
          f"{'faults' if faults else 'good'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
