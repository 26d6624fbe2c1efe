#!/bin/sh
# The images a resource collection names, one per line; each call is logged.
printf '%s\n' "$1" >> depends.log
echo "images/$(basename "$1" .zrc).png"
echo images/common.png
