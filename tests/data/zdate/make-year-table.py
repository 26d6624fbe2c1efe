#!/usr/bin/env python3
# Writes year-table.txt beside this script: for every year 1 ... 9999 the Julian day
# number of 1 January, its ISO weekday (1 Monday ... 7 Sunday), whether the year is a
# leap year and the Julian day of 31 December, all from Python's datetime (proleptic
# Gregorian). Run by hand; the tests only read the table.
import calendar
import datetime
import os

JULIAN_DAY_OF_ORDINAL_0 = 1721425  # date.fromordinal(1) is 0001-01-01, day 1721426

table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "year-table.txt")
with open(table, "w", newline="\n") as out:
    out.write("# year jd(Jan 1) weekday(Jan 1) leap jd(Dec 31), from Python's datetime"
              " (written by make-year-table.py)\n")
    for year in range(1, 10000):
        first = datetime.date(year, 1, 1)
        last = datetime.date(year, 12, 31)
        out.write("%d %d %d %d %d\n" % (year, first.toordinal() + JULIAN_DAY_OF_ORDINAL_0,
                                       first.isoweekday(), int(calendar.isleap(year)),
                                       last.toordinal() + JULIAN_DAY_OF_ORDINAL_0))
