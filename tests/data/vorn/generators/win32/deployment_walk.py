#!/usr/bin/env python3
"""The files an install set deploys, worked out with os.walk and fnmatch.

Usage: deployment_walk.py DEVICE SOURCE...

Each SOURCE is a file name, a wildcard pattern or a folder, absolute or relative
to the working directory. A folder deploys every file below it into DEVICE\\NAME;
anything else is a name pattern matched, ignoring case, against every file in
its folder and the folders below. Hidden files (a leading dot) and symbolic links
are left out, and hidden folders are not entered.

Prints one line per deployed file, in any order:
    name|host folder|device folder|0
with the host folder in Windows separators and the device folder followed by
the file's folder relative to the searched one.
"""
import fnmatch
import os
import sys


def target(path):
    return path.replace("/", "\\")


def deployed(device, source):
    source = os.path.normpath(source.replace("\\", "/"))
    if os.path.isdir(source):
        root = os.path.abspath(source)
        pattern = "*"
        device = device + "\\" + os.path.basename(root)
    else:
        root = os.path.dirname(os.path.abspath(source))
        pattern = os.path.basename(source)
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for name in files:
            if name.startswith(".") or os.path.islink(os.path.join(folder, name)):
                continue
            if fnmatch.fnmatchcase(name.lower(), pattern.lower()):
                below = target(folder)[len(root):]
                yield "%s|%s|%s|0" % (name, target(folder), device + below)


def main():
    device = sys.argv[1]
    for source in sys.argv[2:]:
        for line in deployed(device, source):
            print(line)


if __name__ == "__main__":
    main()
