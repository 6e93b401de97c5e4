"""Pads a Windows program with zero bytes to a multiple of 8 bytes and writes its PE checksum,
as signing leaves a program (osslsigncode aligns the certificate table that it appends, and sets
the checksum), so that removing a signature gives back these bytes:  pechecksum.py PROGRAM"""

import struct
import sys
from pathlib import Path


def checksum(image, field):
    """The PE checksum: the file's 16-bit words summed with their carries folded back, the
    checksum field counted as zero, plus the file's length."""
    data = image[:field] + b"\0\0\0\0" + image[field + 4:]
    total = sum(struct.unpack_from(f"<{len(data) // 2}H", data))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def main(path):
    program = Path(path)
    image = program.read_bytes()
    image += b"\0" * (-len(image) % 8)
    field = struct.unpack_from("<I", image, 0x3C)[0] + 24 + 64
    image = image[:field] + struct.pack("<I", checksum(image, field)) + image[field + 4:]
    program.write_bytes(image)


if __name__ == "__main__":
    main(sys.argv[1])
