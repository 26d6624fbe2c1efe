#!/usr/bin/env python3
# Writes configparser_table.txt beside this script: every option of
# configparser_input.ini as Python's configparser (RawConfigParser) reads it, one
# "section TAB option TAB value" line each, in the file's order. Run by hand after
# changing the input; the tests only read the table.
import configparser
import os

here = os.path.dirname(os.path.abspath(__file__))
parser = configparser.RawConfigParser()
parser.optionxform = str  # keep the options as written
with open(os.path.join(here, "configparser_input.ini"), encoding="latin-1") as ini:
    parser.read_file(ini)
with open(os.path.join(here, "configparser_table.txt"), "w", encoding="latin-1",
          newline="\n") as out:
    for section in parser.sections():
        for option, value in parser.items(section):
            out.write("%s\t%s\t%s\n" % (section, option, value))
