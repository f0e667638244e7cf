#!/usr/bin/env python3
"""tone_check.py RAW HZ[,HZ...] SIDE [TAIL]: checks a 44100 Hz stereo s16le
recording, raw or a WAV (its "data" chunk; a header whose sizes are not yet
written reads to the end of the file), its last TAIL seconds when given; -q
prints nothing.

Every HZ must stand out of the spectrum of the louder channel (a peak within
3 Hz of it, at least ten times the median level), the recording must not be
silent, and SIDE names the louder channel (left, right) or says neither is
more than 1.5 times the other (centre). Exit code 0 when all hold."""
import array
import math
import sys


def goertzel(samples, rate, hz):
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return math.sqrt(max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0)) / len(samples)


def wav_data(data):
    """The samples of a WAV's "data" chunk; other bytes as they are."""
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        return data
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], 'little')
        if data[at:at + 4] == b'data':
            return data[at + 8:] if size == 0 else data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return b''


def main():
    quiet = '-q' in sys.argv
    args = [a for a in sys.argv[1:] if a != '-q']
    raw, wanted, side = args[0], [float(h) for h in args[1].split(',')], args[2]
    tail = float(args[3]) if len(args) > 3 else 0.0
    with open(raw, 'rb') as f:
        raw_bytes = wav_data(f.read())
    frames = len(raw_bytes) // 4
    if tail:
        frames_kept = min(frames, int(tail * 44100))
        raw_bytes = raw_bytes[(frames - frames_kept) * 4:frames * 4]
    else:
        raw_bytes = raw_bytes[:frames * 4]
    data = array.array('h')
    data.frombytes(raw_bytes)
    say = (lambda *a: None) if quiet else print
    left, right = data[0::2], data[1::2]
    rms = [math.sqrt(sum(x * x for x in ch) / max(len(ch), 1)) for ch in (left, right)]
    say("samples %d, rms left %.1f right %.1f" % (len(left), rms[0], rms[1]))
    if max(rms) < 100:
        say("silent")
        return 1
    loud = left if rms[0] >= rms[1] else right
    ok = True
    for hz in wanted:
        # The stretch of half a second where the tone is strongest (tones
        # may start and end at different times).
        n = min(len(loud), 22050)
        best, start = -1.0, 0
        for s in range(0, max(len(loud) - n, 0) + 1, 22050):
            e = goertzel(loud[s:s + n:2], 22050, hz)
            if e > best:
                best, start = e, s
        part = loud[start:start + n]
        probe = [goertzel(part, 44100, hz + d) for d in (-3, 0, 3)]
        noise = sorted(goertzel(part, 44100, f) for f in range(100, 2000, 37))
        median = noise[len(noise) // 2]
        say("%.0f Hz: %.1f, median %.2f" % (hz, max(probe), median))
        if max(probe) < 10 * median or max(probe) < 50:
            ok = False
    if side == 'left' and not rms[0] > 1.5 * rms[1]:
        ok = False
    if side == 'right' and not rms[1] > 1.5 * rms[0]:
        ok = False
    if side == 'centre' and max(rms) > 1.5 * min(rms):
        ok = False
    say("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
