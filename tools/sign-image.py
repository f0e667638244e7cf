#!/usr/bin/env python3
"""Appends the publisher's signature trailer to a program image, as the
self-update and the installer require:
    image | RSA-2048 PKCS#1 v1.5 signature over SHA-256 (256 bytes, big-endian)
          | u32 256 | u32 0x31474953 ("SIG1"), both little-endian
Usage: sign-image.py PRIVATE_KEY.pem IMAGE OUT
       sign-image.py --public-modulus PRIVATE_KEY.pem   (the C table of the key's modulus)
The private key stays with the publisher; only its modulus goes into the program.

The development build's own key (the build runs these; `make run`'s file
server serves images signed with it):
       sign-image.py --dev-key KEY.pem OUT.h
  makes KEY.pem (a new RSA-2048 key, readable by its owner only) when it is
  not there yet and writes OUT.h, which pins its modulus as
  EXE_PATCH_DEV_MODULUS: Sk.exe of the development build checks downloaded
  program images against that key in place of the publisher's. The key file
  stays in the build folder; it is never part of the program or the sources.
       sign-image.py --no-dev-key OUT.h
  writes OUT.h without a key (EXE_PATCH_DEV_MODULUS is null: the publisher's
  key stands), for every other build.
OUT.h is rewritten only when its text changes.
       sign-image.py --self-test
  checks the key, the header and a signature made with it."""
import os
import struct
import subprocess
import sys
import tempfile
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding, rsa

MAGIC = 0x31474953
HEADER = ['// Written by tools/sign-image.py at build time: do not edit.',
          '#pragma once',
          '#include <cstdint>']

def load_key(path):
    with open(path, "rb") as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if key.key_size != 2048:
        sys.exit("the key must be RSA-2048")
    return key

def modulus_bytes(key):
    return key.public_key().public_numbers().n.to_bytes(256, "big")

def make_key(path):
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                            serialization.NoEncryption())
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    fd = os.open(path + ".part", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(pem)
    os.replace(path + ".part", path)

def header_text(modulus):
    if modulus is None:
        body = ['static const uint8_t* const EXE_PATCH_DEV_MODULUS = nullptr;  // the publisher\'s key stands']
    else:
        rows = ["    " + ", ".join("0x%02X" % b for b in modulus[i:i + 16]) + "," for i in range(0, 256, 16)]
        body = ['// The development signing key\'s modulus (big-endian); its exponent is 65537.',
                'static const uint8_t EXE_PATCH_DEV_MODULUS[256] = {'] + rows + ['};']
    return "\n".join(HEADER + body + [""])

def write_if_changed(out, text):
    if os.path.exists(out):
        with open(out) as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + ".part", "w") as f:
        f.write(text)
    os.replace(out + ".part", out)

def sign(key, image):
    signature = key.sign(image, padding.PKCS1v15(), hashes.SHA256())
    return image + signature + struct.pack("<II", len(signature), MAGIC)

def self_test():
    failures = []

    def run(*args):
        return subprocess.run([sys.executable, os.path.abspath(__file__)] + list(args), capture_output=True)

    with tempfile.TemporaryDirectory() as scratch:
        key_path = os.path.join(scratch, "dev", "Dev.pem")
        out = os.path.join(scratch, "Key.h")
        if run("--dev-key", key_path, out).returncode != 0 or not os.path.exists(key_path):
            failures.append("--dev-key made no key")
        else:
            if os.name == "posix" and os.stat(key_path).st_mode & 0o077:
                failures.append("the key file is readable by others")
            first = open(key_path, "rb").read()
            run("--dev-key", key_path, out)
            if open(key_path, "rb").read() != first:
                failures.append("a second run replaced the key")
            key = load_key(key_path)
            if open(out).read() != header_text(modulus_bytes(key)):
                failures.append("the header does not pin the key's modulus")
            image_path, signed_path = os.path.join(scratch, "a.exe"), os.path.join(scratch, "a.signed")
            with open(image_path, "wb") as f:
                f.write(b"MZ a program image")
            run(key_path, image_path, signed_path)
            signed = open(signed_path, "rb").read()
            body, signature = signed[:-264], signed[-264:-8]
            try:
                key.public_key().verify(signature, body, padding.PKCS1v15(), hashes.SHA256())
            except Exception:
                failures.append("the signature does not verify")
            if body != b"MZ a program image" or struct.unpack("<II", signed[-8:]) != (256, MAGIC):
                failures.append("the trailer is not image | signature | 256 | SIG1")
        if run("--no-dev-key", out).returncode != 0 or "EXE_PATCH_DEV_MODULUS = nullptr" not in open(out).read():
            failures.append("--no-dev-key pinned a key")
        if run("--dev-key", key_path).returncode == 0:
            failures.append("--dev-key without a header was accepted")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("development signing key: the key, its header and its signatures are what they should be")
    return 0

def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) == 3 and argv[1] == "--public-modulus":
        n = modulus_bytes(load_key(argv[2]))
        for i in range(0, 256, 16):
            print("    " + ", ".join("0x%02X" % b for b in n[i:i + 16]) + ",")
        return 0
    if len(argv) == 4 and argv[1] == "--dev-key":
        if not os.path.exists(argv[2]):
            make_key(argv[2])
        write_if_changed(argv[3], header_text(modulus_bytes(load_key(argv[2]))))
        return 0
    if len(argv) == 3 and argv[1] == "--no-dev-key":
        write_if_changed(argv[2], header_text(None))
        return 0
    if len(argv) != 4 or argv[1].startswith("--"):
        sys.exit(__doc__)
    key = load_key(argv[1])
    with open(argv[2], "rb") as f:
        image = f.read()
    with open(argv[3], "wb") as f:
        f.write(sign(key, image))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv))
