#!/usr/bin/env python3
"""Reads the inline response file of the link rule in an NMake makefile and
checks its wrapping: a line ends only where the next name would take it past
1000 characters, and no line passes 1001 characters unless it holds one name.
Prints the number of lines, their lengths and the number of names."""
import sys


def names_of(line):
    names, current, quoted = [], "", False
    for c in line:
        if c == '"':
            quoted = not quoted
            current += c
        elif c == " " and not quoted:
            if current:
                names.append(current)
            current = ""
        else:
            current += c
    if current:
        names.append(current)
    return names


def main():
    lines = open(sys.argv[1], encoding="latin-1").read().split("\n")
    start = next(i for i, text in enumerate(lines) if text.endswith("$(DESTDIR_TARGET) @<<"))
    end = next(i for i in range(start + 1, len(lines)) if lines[i] == "$(LIBS)")
    body = lines[start + 1:end]
    problems = []
    for number, text in enumerate(body):
        names = names_of(text)
        if len(text) > 1001 and len(names) > 1:
            problems.append("line %d holds %d characters" % (number, len(text)))
        if number + 1 < len(body):
            following = names_of(body[number + 1])
            if following and len(text) + len(following[0]) <= 1000:
                problems.append("line %d ends early" % number)
    for problem in problems:
        print(problem, file=sys.stderr)
    print("lines %d" % len(body))
    print(" ".join(str(len(text)) for text in body))
    print("names %d" % sum(len(names_of(text)) for text in body))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
