#!/bin/sh
# Writes prefix-digests.txt beside this script: the SHA-1 digest that sha1sum gives
# for the first N bytes (N = 0 to 1000) of the sequence byte[i] = (7 * i + 3) mod 256.
# Run by hand; the tests only read the table.
set -eu
cd "$(dirname "$0")"
bytes=$(mktemp)
trap 'rm -f "$bytes"' EXIT
python3 -c 'import sys; sys.stdout.buffer.write(bytes((7 * i + 3) % 256 for i in range(1000)))' >"$bytes"
{
    echo "# SHA-1 digests (from sha1sum) of the first N bytes of the sequence byte[i] = (7 * i + 3) mod 256."
    echo "# Written by make-prefix-digests.sh. N digest"
    for n in $(seq 0 1000); do
        echo "$n $(head -c "$n" "$bytes" | sha1sum | cut -d' ' -f1)"
    done
} >prefix-digests.txt
