#!/usr/bin/env python3
# Writes number-table.txt: expected results of format_number() and num_add(), made
# with Python's int() for reading and printf-style formatting ("%" on a decimal,
# format() on other bases).
#
# A number text is read as a signed 64-bit integer (a text outside that range is
# malformed) and used as it is. num_add adds its arguments in order and stops when
# the sum leaves the 64-bit range.
#
# Lines, fields separated by tabs:
#   format_number <number> <options, may be empty> [<expected>]
#   num_add <arguments separated by blanks> [<expected>]
# The expected text is in brackets so that its blanks show; "!" means the call
# reports a malformed number and yields nothing, "!sum" that num_add reports a sum
# beyond 64 bits and yields nothing.

INT64_MIN = -(1 << 63)
INT64_MAX = (1 << 63) - 1


def read(text, base):
    try:
        value = int(text, base)
    except ValueError:
        return None
    if not INT64_MIN <= value <= INT64_MAX:
        return None
    return value


def parse_options(options):
    opts = {"ibase": 10, "obase": 10, "width": 0, "zeropad": False, "left": False, "sign": ""}
    for word in options.split():
        key, _, rest = word.partition("=")
        if key in ("ibase", "obase", "width"):
            opts[key] = int(rest)
        elif word == "zeropad":
            opts["zeropad"] = True
        elif word == "leftalign":
            opts["left"] = True
        elif word == "padsign":
            opts["sign"] = " "
        elif word == "alwayssign":
            opts["sign"] = "+"
    return opts


def digits36(magnitude):
    text = ""
    while magnitude:
        magnitude, digit = divmod(magnitude, 36)
        text = "0123456789abcdefghijklmnopqrstuvwxyz"[digit] + text
    return text or "0"


def formatted(value, opts):
    width = opts["width"]
    sign = opts["sign"]
    if opts["obase"] == 10:
        flags = ("-" if opts["left"] else "") + ("0" if opts["zeropad"] else "") + sign
        return ("%" + flags + str(width) + "d") % value
    if opts["obase"] == 36:
        digits = digits36(abs(value))
        assert int(digits, 36) == abs(value)
        signed = ("-" if value < 0 else sign) + digits
        return signed.ljust(width) if opts["left"] else signed.rjust(width)
    kind = {2: "b", 8: "o", 16: "x"}[opts["obase"]]
    if opts["left"]:
        spec = "<" + sign + str(width)
    else:
        spec = ">" + sign + ("0" if opts["zeropad"] else "") + str(width)
        if opts["zeropad"]:
            spec = spec[1:]  # "=" alignment: zeros between the sign and the digits
    return format(value, spec + kind)


DECIMALS = ["0", "5", "-5", "255", "+42", "010", "2147483647", "2147483648", "-2147483648",
            "-2147483649", "4294967295", "4294967296", "4294967297", "12345678901",
            "9223372036854775807", "-9223372036854775808", "9223372036854775808", "xyz", "",
            "0x10", "1e3"]
OPTIONS = ["", "obase=16", "obase=2", "obase=8", "obase=36", "width=6", "width=6 zeropad",
           "width=6 leftalign", "width=6 leftalign zeropad", "alwayssign", "padsign",
           "width=8 alwayssign zeropad", "obase=16 width=6 zeropad", "width=3",
           "width=12 padsign", "padsign alwayssign", "alwayssign padsign width=4"]
OTHER_BASES = [("ibase=16", ["ff", "-ff", "0x1f", "FF", "7fffffff", "80000000", "ffffffff",
                             "100000000", "g"]),
               ("ibase=8", ["777", "-10", "8"]),
               ("ibase=2", ["101", "11111111111111111111111111111111", "2"]),
               ("ibase=36", ["zz", "ZZ", "-a"]),
               ("ibase=16 obase=2 width=10 zeropad", ["ff", "-1"])]
NUM_ADD = ["1 2 -4", "2147483647 1", "4294967296", "4294967295", "2147483648",
           "-2147483648 -2147483648", "2147483647 2147483647 2147483647", "0", "-0", "+7 -7",
           "9223372036854775807 1", "12345678901 1", "9223372036854775808", "1 x", "1 0x10",
           "-9223372036854775808 -1", "-9223372036854775807 -1",
           "9223372036854775807 -9223372036854775808", "4611686018427387904 4611686018427387903",
           "4611686018427387904 4611686018427387904", "9223372036854775807 1 -1",
           "9223372036854775807 1 x", "1 x 9223372036854775807 1"]


def format_line(number, options):
    opts = parse_options(options)
    value = read(number, opts["ibase"])
    expected = "!" if value is None else formatted(value, opts)
    return "format_number\t%s\t%s\t[%s]\n" % (number, options, expected)


def num_add_result(arguments):
    total = 0
    for text in arguments.split():
        value = read(text, 10)
        if value is None:
            return "!"
        total += value
        if not INT64_MIN <= total <= INT64_MAX:
            return "!sum"
    return str(total)


def num_add_line(arguments):
    return "num_add\t%s\t[%s]\n" % (arguments, num_add_result(arguments))


with open("number-table.txt", "w") as out:
    out.write("# format_number() and num_add() results from Python's int() and printf;"
              " written by make-number-table.py\n")
    for number in DECIMALS:
        for options in OPTIONS:
            out.write(format_line(number, options))
    for options, numbers in OTHER_BASES:
        for number in numbers:
            out.write(format_line(number, options))
    for arguments in NUM_ADD:
        out.write(num_add_line(arguments))
