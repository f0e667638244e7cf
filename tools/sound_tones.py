"""Sine tones encoded by the lame encoder: the development archive's sounds and
the sound tests' streams.

tone_mp3(seconds, hz, rate, channels, level, kbps) -> MP3 bytes of a sine of hz
at level (0..1 of full scale) on every channel, with short fades at both ends.
"""
import array
import math
import subprocess


def tone_pcm(seconds, hz, rate=44100, channels=2, level=0.5):
    n = int(rate * seconds)
    fade = min(n // 2, rate // 100)
    step = 2 * math.pi * hz / rate
    out = array.array('h')
    for i in range(n):
        g = 1.0
        if i < fade:
            g = i / fade
        elif i >= n - fade:
            g = (n - 1 - i) / fade
        v = int(round(32767 * level * g * math.sin(step * i)))
        out.extend([v] * channels)
    return out.tobytes()


def tone_mp3(seconds, hz, rate=44100, channels=2, level=0.5, kbps=128):
    raw = tone_pcm(seconds, hz, rate, channels, level)
    mode = 'm' if channels == 1 else 'j'
    result = subprocess.run(['lame', '--quiet', '-r', '-s', str(rate / 1000), '--signed', '--little-endian',
                             '--bitwidth', '16', '-m', mode, '-t', '--noreplaygain', '-b', str(kbps), '-', '-'],
                            input=raw, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return result.stdout
