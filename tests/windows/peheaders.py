"""The header of a Windows program as Windows' loader reads it (the PE format): the Windows
version it is made for, and the protections it asks for.

    peheaders.py PROGRAM PROPERTY...

checks that PROGRAM (a file, or ZIP::MEMBER for one in a zip) has each PROPERTY (the names of
PROPERTIES, or subsystem=MAJOR.MINOR and os=MAJOR.MINOR), prints what it has and exits with 1 if
one is missing. Address randomisation (aslr) counts only where the program keeps the relocations
that the loader needs to move it: asked for without them, Windows loads the program at its fixed
address."""

import struct
import sys
import zipfile
from dataclasses import dataclass
from pathlib import Path

# The optional header's DllCharacteristics and the file header's Characteristics.
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
RELOCS_STRIPPED = 0x0001
PE32_PLUS = 0x20B
# Indexes in the optional header's data directories.
BASE_RELOCATIONS = 5
# What MinGW's stack protection links in with its check: the routine that ends a program whose
# stack guard was overwritten, and its message.
STACK_GUARD_FAILURE = b"stack smashing detected"


@dataclass
class Header:
    characteristics: int
    magic: int
    os_version: tuple
    subsystem_version: tuple
    dll_characteristics: int
    directories: list
    image: bytes

    def randomised(self):
        """The loader can move the image: it asks to be, and keeps its relocations."""
        return (bool(self.dll_characteristics & DYNAMIC_BASE)
                and not self.characteristics & RELOCS_STRIPPED
                and self.directories[BASE_RELOCATIONS][1] > 0)


def read(path):
    """The header of the PE file at path, or at ZIP::MEMBER."""
    archive, _, member = str(path).partition("::")
    if member:
        with zipfile.ZipFile(archive) as opened:
            image = opened.read(member)
    else:
        image = Path(path).read_bytes()
    if image[:2] != b"MZ":
        raise ValueError(f"{path} is not a Windows program")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path} has no PE header")
    characteristics = struct.unpack_from("<H", image, pe + 22)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    os_version = struct.unpack_from("<HH", image, optional + 40)
    subsystem_version = struct.unpack_from("<HH", image, optional + 48)
    dll_characteristics = struct.unpack_from("<H", image, optional + 70)[0]
    count_at, directories_at = (108, 112) if magic == PE32_PLUS else (92, 96)
    count = struct.unpack_from("<I", image, optional + count_at)[0]
    directories = [struct.unpack_from("<II", image, optional + directories_at + 8 * i)
                   for i in range(count)]
    return Header(characteristics, magic, os_version, subsystem_version, dll_characteristics,
                  directories, image)


PROPERTIES = {
    "aslr": Header.randomised,
    "high-entropy-aslr": lambda header: (header.randomised() and header.magic == PE32_PLUS
                                         and bool(header.dll_characteristics & HIGH_ENTROPY_VA)),
    "dep": lambda header: bool(header.dll_characteristics & NX_COMPAT),
    "stack-protection": lambda header: STACK_GUARD_FAILURE in header.image,
}


def has(header, expected):
    """Whether the header has the property named expected."""
    name, _, version = expected.partition("=")
    if name in ("subsystem", "os"):
        actual = header.subsystem_version if name == "subsystem" else header.os_version
        return "{}.{}".format(*actual) == version
    return PROPERTIES[name](header)


def main(path, expectations):
    header = read(path)
    print(f"{path}: subsystem {'{}.{}'.format(*header.subsystem_version)}, "
          f"os {'{}.{}'.format(*header.os_version)}, "
          + ", ".join(f"{name} {'yes' if test(header) else 'no'}"
                      for name, test in PROPERTIES.items()))
    missing = [expected for expected in expectations if not has(header, expected)]
    for expected in missing:
        print(f"MISSING: {expected}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
