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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import mp3writer  # noqa: E402
import sound_tones  # noqa: E402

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

def spectrum(n, peak, seed):
    """n big-value lines (n even) of a fixed pseudo-random pattern within +-peak."""
    out = []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        v = (seed >> 8) % (peak + 1)
        out.append(-v if (seed >> 4) & 1 else v)
    return out

def long_granule(values, table, gain, sfc=0, sf=()):
    return {"values": values, "table": table, "gain": gain, "sfc": sfc, "sf": list(sf)}

MPEG1_SLEN = ([0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4], [0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3])

def mpeg1_sf(sfc, values, groups=(0, 1, 2, 3)):
    """Long-block scale factors of the given groups (bands 0-5, 6-10, 11-15, 16-20)."""
    bounds = [0, 6, 11, 16, 21]
    out = []
    for g in groups:
        width = MPEG1_SLEN[0 if g < 2 else 1][sfc]
        out.extend((values[b] % (1 << width), width) for b in range(bounds[g], bounds[g + 1]))
    return out

def intensity_frames(positions, frames=6):
    """MPEG-1 joint stereo with intensity only: the right channel has lines only
    in bands 0 to 4 and carries intensity positions above."""
    out = []
    for n in range(frames):
        grs = []
        for gr in range(2):
            left = long_granule(spectrum(240, 20, n * 7 + gr), 24, 170)
            right = long_granule(spectrum(20, 6, n * 5 + gr + 1), 15, 172, 15, mpeg1_sf(15, positions))
            grs.append([left, right])
        out.append(mp3writer.frame({"version": "1", "rate": 0, "bitrate": 14, "mode": 1, "modeExt": 1,
                                    "gr": grs}))
    return b"".join(out)

def scfsi_frames(frames=6):
    out = []
    for n in range(frames):
        sf0 = [(b * 3 + n) % 16 for b in range(21)]
        gr0 = long_granule(spectrum(300, 15, n), 13, 180, 15, mpeg1_sf(15, sf0))
        gr1 = long_granule(spectrum(300, 9, n + 50), 13, 180, 15, mpeg1_sf(15, [b % 8 for b in range(21)], (1, 3)))
        out.append(mp3writer.frame({"version": "1", "rate": 0, "bitrate": 14, "mode": 3, "scfsi": [0b1010],
                                    "gr": [[gr0], [gr1]]}))
    return b"".join(out)

def escape_frames(frames=4):
    out = []
    peaks = [8206, -8206, 15, 16, 300, -4000, 1, 0]
    for n in range(frames):
        values = [peaks[(i + n) % len(peaks)] if i % 5 == 0 else v for i, v in enumerate(spectrum(100, 40, n))]
        grs = [[long_granule(values, 23, 118)], [long_granule(values[::-1], 31, 118)]]
        out.append(mp3writer.frame({"version": "1", "rate": 0, "bitrate": 14, "mode": 3, "gr": grs}))
    return b"".join(out)

def lsf_intensity_frames(frames=6):
    """MPEG-2 joint stereo with intensity: right-channel positions of 3 bits
    (7 is the illegal position) from band 2 on, intensity scale 1."""
    out = []
    for n in range(frames):
        left = long_granule(spectrum(200, 12, n), 15, 172)
        sf = [(0 if b < 2 else b % 8, 3) for b in range(21)]
        right = long_granule(spectrum(12, 3, n + 9), 5, 174, 2 * (3 * 36 + 3 * 6 + 3) + 1, sf)
        out.append(mp3writer.frame({"version": "2", "rate": 0, "bitrate": 14, "mode": 1, "modeExt": 1,
                                    "gr": [[left, right]]}))
    return b"".join(out)

def mixed_frames(frames=4):
    """MPEG-1 mixed blocks with subblock gains; lines 10 to 25 stay zero, so the
    alias reduction the standard applies between sub-bands 0 and 1 (and this
    decoder leaves out) changes nothing."""
    out = []
    for n in range(frames):
        grs = []
        for gr in range(2):
            values = [0 if 10 <= i < 26 else v for i, v in enumerate(spectrum(240, 14, n * 3 + gr))]
            g = long_granule(values, 13, 176, 4, [(b % 8, 3) for b in range(8)] + [((b * 5) % 8, 3) for b in range(9)])
            g.update({"blockType": 2, "mixed": 1, "subblockGain": (1, 0, 2)})
            grs.append([g])
        out.append(mp3writer.frame({"version": "1", "rate": 0, "bitrate": 14, "mode": 3, "gr": grs}))
    return b"".join(out)

# Streams no encoder makes, judged by the reference decoder like the others;
# name, rate, channels, data. The last ones are hostile and have no reference.
WRITTEN = [
    ("intensity44", 44100, 2, lambda: intensity_frames([b % 7 if b < 11 else b % 8 for b in range(21)])),
    ("scfsi44", 44100, 1, scfsi_frames),
    ("escape44", 44100, 1, escape_frames),
    ("intensity22", 22050, 2, lsf_intensity_frames),
    ("mixed44", 44100, 1, mixed_frames),
]
# The game's own sounds as the development archive holds them: a tone the cache
# decodes whole and a longer one it streams; name, rate, channels, seconds, Hz.
TONES = [
    ("ambient330", 44100, 1, 5, 330),
    ("music523", 44100, 2, 30, 523),
]
HOSTILE = [
    ("intensity9", lambda: intensity_frames([9 + b % 7 for b in range(21)])),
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
    for name, rate, ch, make in WRITTEN:
        mp3 = os.path.join(out_dir, name + ".mp3")
        with open(mp3, "wb") as f:
            f.write(make())
        with open(os.path.join(out_dir, name + ".pcm"), "wb") as f:
            subprocess.run(["mpg123", "-q", "--no-gapless", "-e", "s16", "-s", mp3], stdout=f, check=True)
        names.append("%s %d %d\n" % (name, rate, ch))
    for name, rate, ch, seconds, hz in TONES:
        mp3 = os.path.join(out_dir, name + ".mp3")
        with open(mp3, "wb") as f:
            f.write(sound_tones.tone_mp3(seconds, hz, rate, ch))
        with open(os.path.join(out_dir, name + ".pcm"), "wb") as f:
            subprocess.run(["mpg123", "-q", "--no-gapless", "-e", "s16", "-s", mp3], stdout=f, check=True)
        names.append("%s %d %d\n" % (name, rate, ch))
    for name, make in HOSTILE:
        with open(os.path.join(out_dir, name + ".mp3"), "wb") as f:
            f.write(make())
    with open(os.path.join(out_dir, "list.txt"), "w") as f:
        f.writelines(names)

if __name__ == "__main__":
    main()
