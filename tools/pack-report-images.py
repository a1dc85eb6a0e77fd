#!/usr/bin/env python3
"""Packs a bitmap of the report engine's button images as the engine reads
it: one gzip member (deflate, with the file name) whose time field holds the
Adler-32 of the bitmap in big-endian order. Used by the build:

    pack-report-images.py <bitmap> <packed output>
"""

import gzip
import os
import sys
import zlib


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        data = f.read()
    checksum = zlib.adler32(data).to_bytes(4, "big")
    # The time field is stored little-endian; store the checksum's bytes
    # in big-endian order there.
    mtime = int.from_bytes(checksum, "little")
    with open(target, "wb") as out:
        with gzip.GzipFile(filename=os.path.basename(source), mode="wb", fileobj=out, mtime=mtime) as gz:
            gz.write(data)


if __name__ == "__main__":
    main()
