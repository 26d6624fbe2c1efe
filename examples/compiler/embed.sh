#!/bin/sh
# embed.sh INPUT OUTPUT NAME: writes OUTPUT, a C++ source defining
# NAME_message(), which returns the first line of INPUT.
line=$(head -n 1 "$1" | sed 's/[\\"]/\\&/g')
printf 'const char *%s_message()\n{\n    return "%s";\n}\n' "$3" "$line" > "$2"
