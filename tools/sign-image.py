#!/usr/bin/env python3
"""Appends the publisher's signature trailer to a program image, as the
self-update and the installer require:
    image | RSA-2048 PKCS#1 v1.5 signature over SHA-256 (256 bytes, big-endian)
          | u32 256 | u32 0x31474953 ("SIG1"), both little-endian
Usage: sign-image.py PRIVATE_KEY.pem IMAGE OUT
       sign-image.py --public-modulus PRIVATE_KEY.pem   (the C table of the key's modulus)
The private key stays with the publisher; only its modulus goes into the program."""
import struct, sys
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding

MAGIC = 0x31474953

def load_key(path):
    with open(path, "rb") as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if key.key_size != 2048:
        sys.exit("the key must be RSA-2048")
    return key

def main(argv):
    if len(argv) == 3 and argv[1] == "--public-modulus":
        n = load_key(argv[2]).public_key().public_numbers().n.to_bytes(256, "big")
        for i in range(0, 256, 16):
            print("    " + ", ".join("0x%02X" % b for b in n[i:i + 16]) + ",")
        return 0
    if len(argv) != 4:
        sys.exit(__doc__)
    key = load_key(argv[1])
    with open(argv[2], "rb") as f:
        image = f.read()
    signature = key.sign(image, padding.PKCS1v15(), hashes.SHA256())
    with open(argv[3], "wb") as f:
        f.write(image + signature + struct.pack("<II", len(signature), MAGIC))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv))
