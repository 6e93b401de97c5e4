#!/usr/bin/env bash
# Writes the manifest of a Zelpa release for winget's community repository, in its multi-file
# form (schema 1.12.0): the version file, the installer file and the locale files, English
# (the default) and Czech, named after the package's identifier, into FOLDER:
#   winget-manifest.sh VERSION PUBLISHER INSTALLER FOLDER
# The installer's address is a placeholder under example.org, the project's placeholder domain,
# for the maintainer to replace with where the release is published. The installer installs
# for the user alone when started unelevated, and for all users when elevated: the two scopes
# are the one installer, each with its folder. Its uninstall entry's key, Zelpa, is the
# product code that winget finds an installed Zelpa by.
set -euo pipefail
version=$1 publisher=$2 installer=$3 folder=$4
id=ZelpaDevelopers.Zelpa
schema=1.12.0
sha256=$(sha256sum "$installer" | cut -d' ' -f1)
url="https://example.org/zelpa/releases/v$version/$(basename "$installer")"

header() {
    echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$schema.schema.json"
    echo
    echo "PackageIdentifier: $id"
    echo "PackageVersion: $version"
}

{
    header version
    echo "DefaultLocale: en-US"
    echo "ManifestType: version"
    echo "ManifestVersion: $schema"
} >"$folder/$id.yaml"

installer_for() {
    cat <<YAML
- Architecture: x64
  Scope: $1
  InstallerUrl: $url
  InstallerSha256: ${sha256^^}
  ElevationRequirement: $2
  InstallationMetadata:
    DefaultInstallLocation: '$3'
YAML
}

{
    header installer
    cat <<YAML
MinimumOSVersion: 10.0.0.0
InstallerType: nullsoft
InstallModes:
- interactive
- silent
- silentWithProgress
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
  InstallLocation: /D=<INSTALLPATH>
UpgradeBehavior: install
# What the installer's exit codes other than 0 mean (README.md): 5 installed, beside an
# installation of the other scope that stays.
InstallerSuccessCodes:
- 5
ExpectedReturnCodes:
- InstallerReturnCode: 1
  ReturnResponse: cancelledByUser
- InstallerReturnCode: 3
  ReturnResponse: packageInUse
- InstallerReturnCode: 4
  ReturnResponse: downgrade
ProductCode: Zelpa
AppsAndFeaturesEntries:
- DisplayName: Zelpa
  Publisher: $publisher
  ProductCode: Zelpa
Installers:
YAML
    installer_for user elevationProhibited '%LOCALAPPDATA%\Programs\Zelpa'
    installer_for machine elevationRequired '%ProgramFiles%\Zelpa'
    echo "ManifestType: installer"
    echo "ManifestVersion: $schema"
} >"$folder/$id.installer.yaml"

locale() {
    header "$([[ $1 == en-US ]] && echo defaultLocale || echo locale)"
    cat <<YAML
PackageLocale: $1
Publisher: $publisher
PackageName: Zelpa
License: MIT
ShortDescription: $2
ManifestType: $([[ $1 == en-US ]] && echo defaultLocale || echo locale)
ManifestVersion: $schema
YAML
}
locale en-US "Counts the ways to pay a whole amount with coins of 50, 25, 10, 5 and 1" \
    >"$folder/$id.locale.en-US.yaml"
locale cs-CZ "Spočítá, kolika způsoby lze zaplatit celou částku mincemi 50, 25, 10, 5 a 1" \
    >"$folder/$id.locale.cs-CZ.yaml"
