#!/usr/bin/env python3
"""Recomputes the delete commands of a Windows makefile's clean rule from the
makefile's own OBJECTS list and compares them with what the rule holds.

The clean rule must delete every object, in the OBJECTS order, in commands
"-$(DEL_FILE) name name ..." of at most 2047 characters: a command is closed
before the name that would take it past the limit, and a name that is longer
than the limit on its own stands alone in a command of its own.

Usage: check_delete_batches.py MAKEFILE
Prints what differs and exits 1; exits 0 when the rule is as computed.
"""
import sys

LIMIT = 2047
COMMAND = "-$(DEL_FILE)"


def objects(lines):
    """The names of the OBJECTS block (one per continued line)."""
    for i, line in enumerate(lines):
        if line.startswith("OBJECTS       = "):
            names = []
            text = line[len("OBJECTS       = "):]
            while True:
                more = text.endswith(" \\")
                names.append(text[:-2] if more else text)
                if not more:
                    return [n for n in (name.strip() for name in names) if n]
                i += 1
                text = lines[i]
    raise SystemExit("no OBJECTS line")


def clean_commands(lines):
    """The delete commands of the clean rule, without their tab."""
    for i, line in enumerate(lines):
        if line.startswith("clean: compiler_clean"):
            commands = []
            for command in lines[i + 1:]:
                if not command.startswith("\t" + COMMAND):
                    return commands
                commands.append(command[1:])
    raise SystemExit("no clean rule")


def batches(names):
    commands = []
    batch = ""
    for name in names:
        entry = " " + name
        if len(COMMAND) + len(batch) + len(entry) > LIMIT and batch:
            commands.append(COMMAND + batch)
            batch = ""
        batch += entry
    if batch:
        commands.append(COMMAND + batch)
    return commands


def main():
    with open(sys.argv[1], encoding="latin-1") as f:
        lines = f.read().split("\n")
    expected = batches(objects(lines))
    actual = clean_commands(lines)
    ok = True
    if len(expected) != len(actual):
        print("%d commands, expected %d" % (len(actual), len(expected)))
        ok = False
    for number, (want, got) in enumerate(zip(expected, actual), 1):
        if want != got:
            print("command %d differs:\n  expected %s\n  got      %s" % (number, want, got))
            ok = False
    for number, command in enumerate(actual, 1):
        if len(command) > LIMIT and command.count(" ") > 1:
            print("command %d has %d characters and more than one name" % (number, len(command)))
            ok = False
    for command in actual:
        print(len(command), len(command.split()) - 1)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
