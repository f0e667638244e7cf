#!/usr/bin/env python3
"""Writes the sound library's test fixtures into a folder:

- RIFF WAVE files and chunk variants (PCM 8/16/24-bit, float, extensible,
  an odd-sized chunk before the data, a "smpl" loop, cue points named by
  "labl" chunks inside a "LIST", and the malformed records: no channels, no
  bits, a cue count larger than its chunk, an over-long label, a rate far
  above the mixer's, ADPCM records whose fields do not fit their block);
- a WAV behind a 1000-byte ID3v2 tag with an ID3v1 tag at its end;
- IMA and MS ADPCM files made by sox (when sox is there);
- the numpy model of the linear kernel: a 44.1 kHz mono voice mixed at
  48 kHz, panned to the centre, as 16-bit stereo.

Usage: make-aural-fixtures.py OUT_DIR
"""
import math
import os
import shutil
import struct
import subprocess
import sys


def chunk(cid, body):
    pad = b"\0" if len(body) % 2 else b""
    return cid + struct.pack("<I", len(body)) + body + pad


def fmt(tag, channels, rate, bits, extra=b""):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if extra or tag == 0xFFFE:
        body += struct.pack("<H", len(extra)) + extra
    return chunk(b"fmt ", body)


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16(n, channels=1, step=97):
    return b"".join(struct.pack("<h", ((i * step) % 60000) - 30000) for i in range(n * channels))


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def guid(tag):
    return struct.pack("<IHH", tag, 0, 0x10) + bytes([0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])


def id3v2(size, frames):
    syn = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    body = frames + b"\0" * (size - len(frames))
    return b"ID3" + bytes([3, 0, 0]) + syn + body


def id3v1(title, artist, track, genre):
    def field(text, n):
        return text.encode("ascii")[:n].ljust(n, b"\0")
    comment = field("note", 28) + b"\0" + bytes([track])
    return b"TAG" + field(title, 30) + field(artist, 30) + field("album", 30) + field("2024", 4) + comment + bytes([genre])


def fixtures(out):
    write(out, "pcm16_stereo.wav", riff(fmt(1, 2, 44100, 16), chunk(b"data", pcm16(1000, 2))))
    write(out, "pcm8_mono.wav", riff(fmt(1, 1, 22050, 8), chunk(b"data", bytes([0x80, 0x00, 0xFF, 0x81] * 25))))
    write(out, "odd_chunk.wav", riff(fmt(1, 1, 8000, 16), chunk(b"junk", b"abc"), chunk(b"data", pcm16(50))))
    smpl = struct.pack("<9I", 0, 0, 0, 60, 0, 0, 0, 1, 0) + struct.pack("<6I", 0, 0, 100, 200, 0, 0)
    write(out, "smpl_loop.wav", riff(fmt(1, 1, 44100, 16), chunk(b"smpl", smpl), chunk(b"data", pcm16(400))))
    cues = struct.pack("<I", 2) + struct.pack("<6I", 1, 0, 0, 0, 0, 10) + struct.pack("<6I", 2, 0, 0, 0, 0, 300)
    labels = b"adtl" + chunk(b"labl", struct.pack("<I", 2) + b"second\0") + chunk(b"labl", struct.pack("<I", 1) + b"first\0")
    write(out, "cue_labl.wav", riff(fmt(1, 1, 44100, 16), chunk(b"cue ", cues), chunk(b"LIST", labels),
                                    chunk(b"data", pcm16(500))))
    floats = b"".join(struct.pack("<f", math.sin(i * 0.05) * 0.5) for i in range(256))
    write(out, "float32.wav", riff(fmt(3, 1, 48000, 32), chunk(b"data", floats)))
    p24 = b"".join(struct.pack("<i", v)[:3] for v in (0x7FFFFF, -0x800000, 1, -1) * 16)
    write(out, "pcm24.wav", riff(fmt(1, 1, 48000, 24), chunk(b"data", p24)))
    ext = struct.pack("<HI", 16, 0x3F) + guid(1)
    write(out, "extensible6.wav", riff(fmt(0xFFFE, 6, 48000, 16, ext), chunk(b"data", pcm16(40, 6))))
    write(out, "extensible2.wav", riff(fmt(0xFFFE, 2, 48000, 16, struct.pack("<HI", 16, 3) + guid(1)),
                                       chunk(b"data", pcm16(40, 2))))
    write(out, "mpeg.wav", riff(fmt(85, 2, 44100, 0), chunk(b"data", b"\xff\xfb" * 64)))
    # Malformed records.
    write(out, "zero_channels.wav", riff(fmt(1, 0, 44100, 16), chunk(b"data", pcm16(10))))
    write(out, "zero_bits.wav", riff(fmt(1, 1, 44100, 0), chunk(b"data", pcm16(10))))
    huge = struct.pack("<I", 0x0AAAAAAB) + struct.pack("<6I", 7, 0, 0, 0, 0, 5)
    write(out, "huge_cue.wav", riff(fmt(1, 1, 44100, 16), chunk(b"cue ", huge), chunk(b"data", pcm16(20))))
    cue1 = struct.pack("<I", 1) + struct.pack("<6I", 9, 0, 0, 0, 0, 3)
    longlabel = b"adtl" + chunk(b"labl", struct.pack("<I", 9) + b"L" * 600 + b"\0")
    write(out, "long_label.wav", riff(fmt(1, 1, 44100, 16), chunk(b"cue ", cue1), chunk(b"LIST", longlabel),
                                      chunk(b"data", pcm16(20))))
    write(out, "huge_rate.wav", riff(fmt(1, 1, 167780160, 16), chunk(b"data", pcm16(64))))
    adpcm_records(out)
    # A WAV behind a 1000-byte ID3v2 tag, an ID3v1 tag at the end.
    frame = b"TIT2" + struct.pack(">I", 6) + b"\0\0" + b"\0Tonal"
    tagged = id3v2(1000, frame) + riff(fmt(1, 1, 44100, 16), chunk(b"data", pcm16(64))) + id3v1("Song", "Band", 7, 13)
    write(out, "tagged.bin", tagged)


MS_COEFFICIENTS = ((256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232))


def adpcm_fmt(tag, channels, align, bits, extra, rate=22050):
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * max(align, 1) // 500, align, bits)
    return chunk(b"fmt ", body + struct.pack("<H", len(extra)) + extra)


def ms_extra(per_block, coefficients=MS_COEFFICIENTS):
    pairs = b"".join(struct.pack("<hh", a, b) for a, b in coefficients)
    return struct.pack("<HH", per_block, len(coefficients)) + pairs


def adpcm_records(out):
    """ADPCM records written by hand: one of each kind that is whole, and
    fields the compression manager's codecs would divide by or read past
    their block with."""
    data = chunk(b"data", bytes(1024))
    records = {
        "ms_adpcm_whole.wav": adpcm_fmt(2, 1, 256, 4, ms_extra(500)),
        "ima_adpcm_whole.wav": adpcm_fmt(0x11, 1, 256, 4, struct.pack("<H", 505)),
        "ms_adpcm_align0.wav": adpcm_fmt(2, 1, 0, 4, ms_extra(500)),
        "ms_adpcm_per_block0.wav": adpcm_fmt(2, 1, 256, 4, ms_extra(0)),
        "ms_adpcm_per_block_past.wav": adpcm_fmt(2, 1, 256, 4, ms_extra(501)),
        "ms_adpcm_no_coefficients.wav": adpcm_fmt(2, 1, 256, 4, ms_extra(500, ())),
        "ms_adpcm_cut_coefficients.wav": adpcm_fmt(2, 1, 256, 4, ms_extra(500)[:20]),
        "ms_adpcm_short_block.wav": adpcm_fmt(2, 2, 13, 4, ms_extra(2)),
        "ima_adpcm_align0.wav": adpcm_fmt(0x11, 1, 0, 4, struct.pack("<H", 505)),
        "ima_adpcm_per_block0.wav": adpcm_fmt(0x11, 1, 256, 4, struct.pack("<H", 0)),
        "ima_adpcm_per_block_past.wav": adpcm_fmt(0x11, 1, 256, 4, struct.pack("<H", 32769)),
        "ima_adpcm_bits0.wav": adpcm_fmt(0x11, 1, 256, 0, struct.pack("<H", 505)),
        "ima_adpcm_no_channels.wav": adpcm_fmt(0x11, 0, 256, 4, struct.pack("<H", 505)),
        "ima_adpcm_huge_rate.wav": adpcm_fmt(0x11, 1, 256, 4, struct.pack("<H", 505), rate=167780160),
        "gsm_align0.wav": adpcm_fmt(0x31, 1, 0, 0, struct.pack("<H", 320)),
    }
    for name, record in records.items():
        write(out, name, riff(record, data))


def adpcm(out):
    sox = shutil.which("sox")
    if not sox:
        return
    for name, encoding in (("ima_adpcm.wav", "ima-adpcm"), ("ms_adpcm.wav", "ms-adpcm")):
        subprocess.run([sox, "-q", "-n", "-r", "22050", "-c", "1", "-e", encoding, os.path.join(out, name),
                        "synth", "0.25", "sine", "440", "vol", "0.5"], check=True)


def linear_model(out):
    """The linear kernel's 44.1 kHz mono voice at a 48 kHz mix, as the mixer
    renders it: float32 interpolation at 32.32 positions, the centre pan's
    sqrt(0.5) on both sides, truncation to 16 bits."""
    try:
        import numpy as np
    except ImportError:
        return
    n = 4096
    src = ((np.arange(n + 8, dtype=np.int64) * 1237) % 52000 - 26000).astype(np.int16)
    src[n:] = 0
    src.tofile(os.path.join(out, "linear_source.pcm"))
    speed = int(44100.0 / 48000.0 * 4294967296.0)
    frames = (n - 2) * 48000 // 44100
    pos = np.arange(frames, dtype=np.uint64) * np.uint64(speed)
    index = (pos >> np.uint64(32)).astype(np.int64)
    t = (pos & np.uint64(0xFFFFFFFF)).astype(np.float32) * np.float32(2.0 ** -32)
    x = src.astype(np.float32) * np.float32(1.0 / 32768.0)
    y = x[index] * (np.float32(1.0) - t) + x[index + 1] * t
    g = np.float32(math.sqrt(0.5))
    side = np.trunc((y * g).astype(np.float32) * np.float32(32768.0))
    side = np.clip(side, -32768, 32767).astype(np.int16)
    np.stack([side, side], axis=1).astype("<i2").tofile(os.path.join(out, "linear_model.pcm"))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    fixtures(out)
    adpcm(out)
    linear_model(out)


if __name__ == "__main__":
    main()
