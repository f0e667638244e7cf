#!/usr/bin/env python3
"""Makes the decoder benchmark's streams: five minutes of music-like signal
(tones, a slow sweep and noise bursts) encoded by the lame encoder at 128 kbps
joint stereo, 320 kbps stereo and 64 kbps at 22050 Hz.
Usage: make-mp3-bench.py OUTPUT_DIR
"""
import math
import os
import struct
import subprocess
import sys

STREAMS = [("joint128", 44100, ["-m", "j", "-b", "128"]),
           ("stereo320", 44100, ["-m", "s", "-b", "320"]),
           ("lsf64", 22050, ["-m", "j", "-b", "64"])]

def block(rate, seconds):
    out, state = bytearray(), 99
    for i in range(int(rate * seconds)):
        t = i / rate
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        burst = ((state >> 8) / (1 << 23) - 0.5) * (0.3 if int(t * 4) % 5 == 0 else 0.02)
        left = 0.25 * math.sin(2 * math.pi * 220 * t) + 0.1 * math.sin(2 * math.pi * (300 + 200 * t) * t) + burst
        right = 0.25 * math.sin(2 * math.pi * 330 * t) + 0.1 * math.sin(2 * math.pi * 1250 * t) - burst
        out += struct.pack("<hh", int(left * 32767), int(right * 32767))
    return bytes(out)

def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, rate, opts in STREAMS:
        raw = os.path.join(out_dir, name + ".raw")
        with open(raw, "wb") as f:
            f.write(block(rate, 10) * 30)
        subprocess.run(["lame", "--quiet", "-r", "-s", str(rate / 1000), "--signed", "--little-endian",
                        "--bitwidth", "16", "--resample", str(rate / 1000), "-t"] + opts +
                       [raw, os.path.join(out_dir, name + ".mp3")], check=True, stderr=subprocess.DEVNULL)
        os.remove(raw)

if __name__ == "__main__":
    main()
