#!/usr/bin/env python3
"""Writes the header that holds the portal login library's pinned digest.

Run: tools/make-portal-digest.py OUT.h (--hex DIGEST | --file LIBRARY)
  --hex   the digest given as 64 hexadecimal digits (the SK_PORTAL_SHA256
          build setting);
  --file  the SHA-256 of a library file (the development build: the stand-in
          library that the development archive carries).
The header defines EXE_PORTAL_DIGEST, the 32 bytes of the digest. The file is rewritten only when its text changes, so an
unchanged digest rebuilds nothing.
"""
import hashlib
import os
import re
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: make-portal-digest.py OUT.h (--hex DIGEST | --file LIBRARY)')
    out, how = sys.argv[1], sys.argv[2]
    if how == '--hex':
        text = sys.argv[3].strip().lower()
        if not re.fullmatch(r'[0-9a-f]{64}', text):
            sys.exit('SK_PORTAL_SHA256 must be 64 hexadecimal digits')
        digest = bytes.fromhex(text)
    elif how == '--file':
        with open(sys.argv[3], 'rb') as f:
            digest = hashlib.sha256(f.read()).digest()
    else:
        sys.exit('unknown option %s' % how)
    lines = ['// Written by tools/make-portal-digest.py at build time: do not edit.',
             '#pragma once',
             '#include <cstdint>',
             'static const uint8_t EXE_PORTAL_DIGEST[32] = {%s};' % ', '.join('0x%02x' % b for b in digest),
             '']
    text = '\n'.join(lines)
    if os.path.exists(out):
        with open(out) as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + '.part', 'w') as f:
        f.write(text)
    os.replace(out + '.part', out)


if __name__ == '__main__':
    main()
