#!/usr/bin/python3
"""CHANGELOG.md, the one place where changes are written, as the Debian changelog and the
releases of the AppStream metadata. Its layout is "Keep a Changelog": a section per version,
newest first, headed "## [<version>] - <YYYY-MM-DD>" (or "## [Unreleased]"), groups headed
"### Added", "### Fixed"..., and in each a list of items ("- " and lines indented below).

A development build lists itself on top, with the notes of the unreleased section and of the
version it leads to; a release build leaves the unreleased section out. Writes the Debian
changelog and the <releases> element, and prints the date of the newest release.

    changelog.py CHANGELOG --version X.Y.Z --package-version V --epoch SECONDS [--commit C]
        [--release] --package NAME --maintainer M DEBIAN_CHANGELOG RELEASES_XML

No tool reads this layout: appstreamcli news-to-metainfo takes only its own NEWS layout, with
its own fixed groups in sentences of its own. The dates, the wrapping and the escaping are
Python's.
"""

import argparse
import datetime
import re
import sys
import textwrap
from dataclasses import dataclass, field
from xml.sax.saxutils import escape

SECTION = re.compile(r"## \[?([^] ]+)\]?(?: - (\d{4}-\d{2}-\d{2}))?")
GROUP = re.compile(r"### (.+)")
ITEM = re.compile(r"- (.*)")
CONTINUED = re.compile(r"  +(.*)")
# Debian's changelog lines stay within 80 columns.
WIDTH = 80


@dataclass
class Release:
    version: str
    epoch: int | None
    development: bool = False
    summary: str = ""
    # (group, text) in the order they are written.
    notes: list = field(default_factory=list)

    def groups(self):
        """The groups with their notes, in the order each group first comes."""
        grouped = {}
        for group, text in self.notes:
            grouped.setdefault(group, []).append(text)
        return grouped.items()


def parse(text):
    """The sections of the changelog, newest first, each as a Release; every note stands in a
    group, with inline code marks dropped."""
    sections, group, note = [], None, None
    for line in text.splitlines():
        if heading := SECTION.fullmatch(line):
            version, date = heading.groups()
            epoch = None
            if date:
                day = datetime.datetime.fromisoformat(date).replace(tzinfo=datetime.timezone.utc)
                epoch = int(day.timestamp())
            sections.append(Release(version, epoch))
            group = note = None
        elif heading := GROUP.fullmatch(line):
            group, note = heading.group(1), None
        elif group and (item := ITEM.fullmatch(line)):
            note = [group, item.group(1)]
            sections[-1].notes.append(note)
        elif note and (continued := CONTINUED.fullmatch(line)):
            note[1] += " " + continued.group(1)
        else:
            note = None
    for section in sections:
        section.notes = [(group, text.replace("`", "")) for group, text in section.notes]
    return sections


def releases(sections, arguments):
    """The releases to list for this build, newest first."""
    listed = []
    own_found = False
    if not arguments.release:
        listed.append(Release(arguments.package_version, arguments.epoch, development=True,
                              summary=f"A development build of {arguments.commit}, not a "
                                      "release."))
    for section in sections:
        own = section.version in ("Unreleased", arguments.version)
        if own and not arguments.release:
            listed[0].notes += section.notes
        elif section.version == "Unreleased":
            pass  # A release leaves out what came after it.
        elif section.epoch is None:
            sys.exit(f"{arguments.changelog}: the section of {section.version} has no date")
        else:
            listed.append(section)
            own_found = own_found or own
    if arguments.release and not own_found:
        sys.exit(f"{arguments.changelog} has no section for the release {arguments.version}")
    return listed


def utc(epoch):
    return datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)


def wrapped(text, first, next_lines):
    """Text wrapped within WIDTH, its first line after `first`, the others after `next_lines`.
    Widths are counted in bytes of UTF-8, never fewer than the columns a character takes, wide
    ones included: each byte stands as one character of Latin-1 while textwrap measures, and
    textwrap breaks at ASCII spaces only."""
    words = " ".join(word for word in text.split(" ") if word)
    lines = textwrap.fill(words.encode().decode("latin-1"), WIDTH, initial_indent=first,
                          subsequent_indent=next_lines, break_long_words=False,
                          break_on_hyphens=False)
    return lines.encode("latin-1").decode() + "\n"


def debian_changelog(listed, package, maintainer):
    entries = []
    for release in listed:
        distribution = "UNRELEASED" if release.development else "unstable"
        body = wrapped(release.summary, "  * ", "    ") if release.summary else ""
        for group, notes in release.groups():
            body += f"  * {group}:\n"
            body += "".join(wrapped(text, "    - ", "      ") for text in notes)
        # RFC 5322 in UTC, whatever the locale.
        date = utc(release.epoch).strftime("%a, %d %b %Y %H:%M:%S +0000")
        entries.append(f"{package} ({release.version}) {distribution}; urgency=medium\n\n"
                       f"{body}\n -- {maintainer}  {date}\n")
    return "\n".join(entries)


def appstream_releases(listed):
    """The releases as AppStream's <releases> element, indented for the metadata's <component>."""
    xml = "<releases>\n"
    for release in listed:
        kind = ' type="development"' if release.development else ""
        xml += (f'    <release version="{release.version}" '
                f'date="{utc(release.epoch).date().isoformat()}"{kind}>\n      <description>\n')
        if release.summary:
            xml += f"        <p>{escape(release.summary)}</p>\n"
        for group, notes in release.groups():
            xml += f"        <p>{escape(group)}</p>\n        <ul>\n"
            xml += "".join(f"          <li>{escape(text)}</li>\n" for text in notes)
            xml += "        </ul>\n"
        xml += "      </description>\n    </release>\n"
    return xml + "  </releases>"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("changelog")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--package-version", required=True, help="this build's, Debian's way")
    parser.add_argument("--epoch", type=int, required=True, help="the time of the commit built")
    parser.add_argument("--commit", default="")
    parser.add_argument("--release", action="store_true", help="a build of the tagged commit")
    parser.add_argument("--package", required=True)
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("debian_changelog")
    parser.add_argument("releases_xml")
    arguments = parser.parse_args()
    with open(arguments.changelog, encoding="utf-8") as changelog:
        listed = releases(parse(changelog.read()), arguments)
    with open(arguments.debian_changelog, "w", encoding="utf-8") as output:
        output.write(debian_changelog(listed, arguments.package, arguments.maintainer))
    with open(arguments.releases_xml, "w", encoding="utf-8") as output:
        output.write(appstream_releases(listed))
    print(utc(listed[0].epoch).date().isoformat())


if __name__ == "__main__":
    main()
