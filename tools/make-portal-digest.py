#!/usr/bin/env python3
"""Writes the header that holds the portal login library's pinned digest.

Run: tools/make-portal-digest.py OUT.h (--hex DIGEST | --file LIBRARY | --none)
  --hex   the digest given as 64 hexadecimal digits (the SK_PORTAL_SHA256
          build setting);
  --file  the SHA-256 of a library file (the development build,
          SK_DEV_PORTAL_STANDIN: the stand-in library that the development
          archive carries);
  --none  no digest: a build with neither setting pins nothing, and Sk.exe
          loads no portal library.
The header defines EXE_PORTAL_DIGEST: the 32 bytes of the digest, or a null
pointer for --none. The file is rewritten only when its text changes, so an
unchanged digest rebuilds nothing.

Run: tools/make-portal-digest.py --self-test
  checks the three modes and the refusal of a malformed digest.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

HEADER = ['// Written by tools/make-portal-digest.py at build time: do not edit.',
          '#pragma once',
          '#include <cstdint>']


def header_text(digest):
    if digest is None:
        body = 'static const uint8_t* const EXE_PORTAL_DIGEST = nullptr;  // no library is trusted'
    else:
        body = 'static const uint8_t EXE_PORTAL_DIGEST[32] = {%s};' % ', '.join('0x%02x' % b for b in digest)
    return '\n'.join(HEADER + [body, ''])


def write_if_changed(out, text):
    if os.path.exists(out):
        with open(out) as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + '.part', 'w') as f:
        f.write(text)
    os.replace(out + '.part', out)


def self_test():
    """Runs the tool as the build does and checks what it writes."""
    failures = []

    def run(*args):
        return subprocess.run([sys.executable, os.path.abspath(__file__)] + list(args),
                              capture_output=True, text=True)

    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, 'ExePortalDigest.h')
        library = os.path.join(scratch, 'library.dll')
        with open(library, 'wb') as f:
            f.write(b'stand-in library bytes')
        expected = hashlib.sha256(b'stand-in library bytes').digest()
        hex_digest = 'A5' * 32
        cases = [
            ('--file', [library], 'EXE_PORTAL_DIGEST[32] = {%s}' % ', '.join('0x%02x' % b for b in expected)),
            ('--hex', [hex_digest], 'EXE_PORTAL_DIGEST[32] = {%s}' % ', '.join(['0xa5'] * 32)),
            ('--none', [], 'EXE_PORTAL_DIGEST = nullptr'),
        ]
        for mode, args, wanted in cases:
            result = run(out, mode, *args)
            text = open(out).read() if os.path.exists(out) else ''
            if result.returncode != 0 or wanted not in text:
                failures.append('%s wrote %r' % (mode, text))
        for bad in ('A5' * 31, 'G' * 64, 'A5' * 33):
            before = open(out).read()
            if run(out, '--hex', bad).returncode == 0 or open(out).read() != before:
                failures.append('--hex %s was accepted' % bad)
        if run(out, '--none', 'extra').returncode == 0:
            failures.append('--none took an argument')
    for failure in failures:
        print('FAIL:', failure)
    if failures:
        sys.exit(1)
    print('portal digest header: every mode writes what it should')


def main():
    if sys.argv[1:] == ['--self-test']:
        self_test()
        return
    usage = 'usage: make-portal-digest.py OUT.h (--hex DIGEST | --file LIBRARY | --none)'
    if len(sys.argv) < 3:
        sys.exit(usage)
    out, how, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    if how == '--none' and not rest:
        digest = None
    elif how == '--hex' and len(rest) == 1:
        text = rest[0].strip().lower()
        if not re.fullmatch(r'[0-9a-f]{64}', text):
            sys.exit('SK_PORTAL_SHA256 must be 64 hexadecimal digits')
        digest = bytes.fromhex(text)
    elif how == '--file' and len(rest) == 1:
        with open(rest[0], 'rb') as f:
            digest = hashlib.sha256(f.read()).digest()
    else:
        sys.exit(usage)
    write_if_changed(out, header_text(digest))


if __name__ == '__main__':
    main()
