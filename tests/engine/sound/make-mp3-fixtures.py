#!/usr/bin/env python3
"""Makes the decoder's test streams: short synthetic signals (tones, a sweep,
seeded noise, clicks) encoded by the lame encoder at every MPEG version and
rate, and their reference PCM from the mpg123 decoder (16-bit, no gapless
trimming). Usage: make-mp3-fixtures.py OUTPUT_DIR
"""
import math
import os
import struct
import subprocess
import sys

SECONDS = 1.2

def tone(rate, ch, n):
    return [0.4 * math.sin(2 * math.pi * (440 if c == 0 else 660) * i / rate) for i in range(n) for c in range(ch)]

def sweep(rate, ch, n):
    out, phase = [], 0.0
    for i in range(n):
        f = 30 * (rate / 2 * 0.95 / 30) ** (i / n)
        phase += 2 * math.pi * f / rate
        out.extend([0.45 * math.sin(phase + c) for c in range(ch)])
    return out

def noise(rate, ch, n):
    state, out = 12345, []
    for i in range(n * ch):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state / 0x7FFFFFFF - 0.5) * 0.6)
    return out

def clicks(rate, ch, n):
    out = []
    period = rate // 7
    for i in range(n):
        k = i % period
        v = 0.6 * math.exp(-k / 40.0) * math.sin(k * 0.9) if k < 400 else 0.0
        out.extend([v, 0.5 * v + 0.05 * math.sin(2 * math.pi * 330 * i / rate)][:ch])
    return out

# name, rate, channels, lame mode, signal, lame options
FIXTURES = [
    ("tone44j", 44100, 2, "j", tone, ["-b", "128"]),
    ("sweep48s", 48000, 2, "s", sweep, ["-b", "320"]),
    ("noise32m", 32000, 1, "m", noise, ["-b", "32"]),
    ("clicks44j", 44100, 2, "j", clicks, ["-V", "0"]),
    ("noise22j", 22050, 2, "j", noise, ["-V", "9"]),
    ("tone24m", 24000, 1, "m", tone, ["-b", "64", "-p"]),
    ("sweep16j", 16000, 2, "j", sweep, ["-b", "24"]),
    ("clicks11m", 11025, 1, "m", clicks, ["-b", "16"]),
    ("noise12s", 12000, 2, "s", noise, ["-b", "64"]),
    ("clicks8j", 8000, 2, "j", clicks, ["-b", "8"]),
    ("sweep8m", 8000, 1, "m", sweep, ["-V", "0"]),
    ("clicks12j", 12000, 2, "j", clicks, ["-V", "2"]),
]

def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    names = []
    for name, rate, ch, mode, signal, opts in FIXTURES:
        n = int(rate * SECONDS)
        samples = signal(rate, ch, n)
        raw = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v * 32767))))) for v in samples)
        wav = os.path.join(out_dir, name + ".raw")
        mp3 = os.path.join(out_dir, name + ".mp3")
        pcm = os.path.join(out_dir, name + ".pcm")
        with open(wav, "wb") as f:
            f.write(raw)
        subprocess.run(["lame", "--quiet", "-r", "-s", str(rate / 1000), "--signed", "--little-endian",
                        "--bitwidth", "16", "--resample", str(rate / 1000), "-m", mode, "-t", "--noreplaygain"] + opts + [wav, mp3], check=True,
                       stderr=subprocess.DEVNULL)
        with open(pcm, "wb") as f:
            subprocess.run(["mpg123", "-q", "--no-gapless", "-e", "s16", "-s", mp3], stdout=f, check=True)
        os.remove(wav)
        names.append("%s %d %d\n" % (name, rate, ch))
    with open(os.path.join(out_dir, "list.txt"), "w") as f:
        f.writelines(names)

if __name__ == "__main__":
    main()
