#!/usr/bin/env python3
"""Writes the reference renders of the sound library's built-in effects: for
each case an input signal, the unit's settings and what the numpy model of
the effect gives for it, block by block as the mixer reads the unit.

File layout (little-endian): b"AEFX", then uint32 type, channels, output
channels, frames, block, speaker mask, parameter count; float32 tolerance
(relative to the output's peak); count pairs (int32 index, float32 value);
frames x channels float32 input; frames x output channels float32 output.

Usage: make-aural-effect-models.py OUT_DIR
"""
import math
import os
import struct
import sys

import numpy as np

f32 = np.float32
RATE = 48000


def write_case(folder, name, etype, params, x, y, block, mask=0xFFFF, tolerance=1e-5):
    frames, channels = x.shape
    out_channels = y.shape[1]
    body = b"AEFX" + struct.pack("<7I", etype, channels, out_channels, frames, block, mask, len(params))
    body += struct.pack("<f", tolerance)
    for index, value in params:
        body += struct.pack("<if", index, value)
    body += x.astype("<f4").tobytes() + y.astype("<f4").tobytes()
    with open(os.path.join(folder, name + ".aefx"), "wb") as f:
        f.write(body)


# ---- dynamics -----------------------------------------------------------

def compressor(x, threshold, attack, release, makeup):
    """Single precision, as the unit runs it."""
    step = f32(10.0) / f32(RATE)
    thr = f32(10.0) ** f32(threshold * 0.05)
    ac = f32(math.exp(-1000.0 / (attack * RATE)))
    rc = f32(math.exp(-1000.0 / (release * RATE)))
    mk = f32(10.0) ** f32(makeup * 0.05)
    x = x.astype(np.float32)
    follower = np.zeros(x.shape[1], dtype=np.float32)
    gain = f32(1.0)
    y = np.empty_like(x)
    for t in range(x.shape[0]):
        follower = np.maximum(np.abs(x[t]), (follower - step).astype(np.float32))
        level = f32(follower.max() / thr)
        gain = f32(level + f32(f32(gain - level) * (ac if level > 1.0 else rc)))
        y[t] = mk * x[t] if gain <= 1.0 else (mk * x[t]) / gain
    return y


def normalize(x, fade, lowest, maximum):
    """Single precision: the peak memory falls by a float decrement."""
    dec = f32(1.0) / f32(f32(fade) * f32(RATE) * f32(0.001)) if fade else f32(1.0)
    lowest, maximum = f32(lowest), f32(maximum)
    x = x.astype(np.float32)
    peak = f32(1.0)
    y = np.empty_like(x)
    for t in range(x.shape[0]):
        peak = max(f32(peak - dec), lowest)
        peak = max(peak, f32(np.abs(x[t]).max()))
        gain = f32(1.0) / peak if peak else f32(np.inf)
        y[t] = x[t] * min(maximum, gain)
    return y


def distortion(x, level):
    k = 2.0 * level / (1.0 - level) if level < 1.0 else 19994.681640625
    return (1.0 + k) * x / (1.0 + k * np.abs(x))


# ---- oscillator ---------------------------------------------------------

def oscillator(kind, frequency, frames):
    inc = f32(frequency) / f32(RATE)
    two_pi = f32(6.2831853)
    phase, direction = f32(0.0), 1
    out = np.zeros((frames, 1), dtype=np.float32)
    for t in range(frames):
        if kind == 0:
            out[t] = np.sin(phase)
            phase = f32(phase + f32(inc * two_pi))
            if phase >= two_pi:
                phase = f32(phase - two_pi)
        elif kind == 1:
            out[t] = direction
            phase = f32(phase + inc)
            if phase >= 1.0:
                phase, direction = f32(phase - f32(1.0)), -direction
        elif kind in (2, 3):
            out[t] = f32(2.0) * phase - f32(1.0) if kind == 2 else f32(-2.0) * phase + f32(1.0)
            phase = f32(phase + inc)
            if phase >= 1.0:
                phase = f32(phase - f32(1.0))
        elif kind == 4:
            out[t] = phase
            phase = f32(phase + f32(f32(direction) * inc * f32(2.0)))
            if phase > 1.0 or phase < -1.0:
                direction = -direction
                phase = f32(phase + f32(f32(direction) * inc * f32(2.0)))
    return out


# ---- SFX reverb ---------------------------------------------------------

def samples(seconds):
    return int(f32(seconds) * f32(RATE))


def line_size(seconds):
    n = int(f32(RATE) * f32(seconds)) + 1
    return 1 << (int(math.log(n) / math.log(2.0)) + 1)


def damping(g, f):
    g = min(g, 1.0)
    if g == 1.0:
        return 0.0
    a = g * g - 1.0
    b = 2.0 * (1.0 - g * g * math.cos(2.0 * math.pi * f / RATE))
    d = max(b * b - 4.0 * a * a, 0.0)
    return min(max((math.sqrt(d) - b) / (2.0 * a), 0.0), 0.99)


class Ramp:
    def __init__(self, v):
        self.target = self.current = self.previous = self.last = v
        self.ramp = False

    def update(self):
        self.current = self.target
        if self.current != self.last:
            self.ramp, self.previous, self.last = True, self.last, self.current
        else:
            self.ramp, self.previous = False, self.current

    def at(self, j, n, inv):
        return (j * self.current + (n - j) * self.previous) * inv if self.ramp else self.current


class Sfx:
    """The network in its operation order: mono sum, damping pair, shelf,
    early line, reflections tap, two all-passes, diffusion line, eight
    damped lines with a butterfly rotation, outputs by channel parity."""

    def late_taps(self, late):
        self.late_time = f32(late)
        self.taps[1] = max(samples(self.late_time), 1)
        step = f32(1.0)
        self.spread = []
        for i in range(7):
            s = f32(self.late_time + f32(f32(0.0187) * step))
            self.spread.append(s)
            self.taps[2 + i] = max(samples(s), 1)
            step = f32(step * f32(1.29))

    def line_lengths(self, base):
        t, o = f32(base), f32(0.0015)
        self.time, self.length, self.out_length = [], [], []
        for k in range(8):
            self.time.append(t)
            self.length.append(int(f32(f32(RATE) * t + f32(0.5))))
            self.out_length.append(int(f32(f32(RATE) * o + f32(0.5))))
            t, o = f32(t * f32(1.32)), f32(o * f32(1.47))

    def __init__(self):
        self.taps = [0] * 9
        self.taps[0] = samples(0.04)
        self.late_taps(0.06)
        self.last_taps = list(self.taps)
        t = f32(0.005)
        self.diff_len = []
        for i in range(7):
            self.diff_len.append(samples(t))
            t = f32(t * f32(1.59))
        self.diff_size = line_size(t / f32(1.59))
        self.diff = np.zeros(self.diff_size)
        self.diff_w = 0
        self.diff_r = [n - 1 for n in self.diff_len]
        self.ap_size = [line_size(0.0059), line_size(0.0077)]
        self.ap = [np.zeros(s) for s in self.ap_size]
        self.ap_w = [0, 0]
        self.ap_r = [samples(0.0059) - 1, samples(0.0077) - 1]
        self.line_lengths(0.061)
        self.last_length = list(self.length)
        self.line_size = [line_size(t) for t in self.time]
        self.lines = [np.zeros(s) for s in self.line_size]
        self.line_w = [0] * 8
        self.line_r = [(n - 1) & (s - 1) for n, s in zip(self.length, self.line_size)]
        self.line_prev = list(self.line_r)
        self.out_r = [(n - 1) & (s - 1) for n, s in zip(self.out_length, self.line_size)]
        self.early_size = line_size(f32(f32(self.spread[6] + f32(0.4)) - self.late_time))
        self.early = np.zeros(self.early_size)
        self.early_w = 0
        self.tap_r = [0] * 9
        self.tap_prev = [0] * 9
        self.tap_ramp = [False] * 9
        self.line_ramp = [False] * 8
        self.gain = [Ramp(f32(0.32)) for _ in range(8)]
        self.pass_ = [Ramp(f32(0.4)) for _ in range(8)]
        self.rot = Ramp(f32(1.0))
        self.cz = Ramp(f32(1.0))
        self.cz.target = f32(0.25)
        self.k = Ramp(f32(0.98))
        self.refl = Ramp(f32(0.0))
        self.late = Ramp(f32(0.0))
        self.shelf = (1.0, 0.0, 0.0, 0.0, 0.0)
        self.shelf_db = 0.0
        self.y1 = self.y2 = self.s1 = self.s2 = 0.0
        self.state = [0.0] * 8

    def apply(self, p):
        """Targets from a full property set (dict by parameter index)."""
        room, room_hf, decay, ratio = p[1], p[2], p[4], p[5]
        refl, refl_delay, rev, rev_delay = p[6], p[7], p[8], p[9]
        diffusion, density, hf, room_lf, lf = p[10], p[11], p[12], p[13], p[14]
        g = 10.0 ** (room_hf * 0.005 * 0.05)
        self.k.target = f32(f32(1.0) - f32(damping(math.sqrt(g), hf)))
        self.refl.target = f32(math.sqrt(0.125) * 10.0 ** ((room + refl) * 0.01 * 0.05))
        self.taps[0] = max(samples(refl_delay), 1)
        self.late_taps(f32(f32(rev_delay) + f32(refl_delay)))
        angle = diffusion * 0.01 * 0.7853982
        self.rot.target = f32(math.tan(angle))
        self.cz.target = f32(math.cos(angle) ** 3)
        b = min(max((density * 0.01) ** 3 * 0.9 + 0.1, 0.1), 1.0)
        self.line_lengths(f32(b * 0.061))
        for k in range(8):
            level = -60.0 * float(self.time[k]) / decay
            self.gain[k].target = f32(10.0 ** (level / 20.0))
            high = -60.0 * float(self.time[k]) / (ratio * decay) - level
            self.pass_[k].target = f32(f32(1.0) - f32(damping(10.0 ** (high / 20.0), hf)))
        m = sum(float(r.target) ** 2 for r in self.gain) / 8.0
        f = 1.0 if m == 1.0 else m / (1.0 - m) + 1.0
        g = 10.0 ** ((room + rev) * 0.01 * 0.05)
        if f > 0:
            g /= math.sqrt(f)
        self.late.target = f32(math.sqrt(0.125) * g)
        db = room_lf * 0.01
        A = math.exp(db * 0.057564627)
        K = math.tan(math.pi * lf / RATE)
        V = K / A
        N = 1.0 / (V * V + 1.4142135 * V + 1.0)
        self.shelf = tuple(float(f32(c)) for c in (
            (K * K + 1.4142135 * K + 1.0) * N, 2.0 * (K * K - 1.0) * N, (K * K - 1.4142135 * K + 1.0) * N,
            -2.0 * (V * V - 1.0) * N, -(V * V - 1.4142135 * V + 1.0) * N))
        self.shelf_db = db

    def read_tap(self, i, j, n, inv):
        m = self.early_size - 1
        self.tap_r[i] = (self.tap_r[i] - 1) & m
        if not self.tap_ramp[i]:
            return self.early[self.tap_r[i]]
        self.tap_prev[i] = (self.tap_prev[i] - 1) & m
        return (j * self.early[self.tap_r[i]] + (n - j) * self.early[self.tap_prev[i]]) * inv

    def process(self, x, dry, mask):
        n, channels = x.shape
        off = np.where(np.arange(n) % 2 == 0, 1e-15, -1e-15)
        mono = (x + off[:, None]).sum(axis=1)
        for r in [self.k, self.refl, self.late, self.rot, self.cz]:
            r.update()
        em = self.early_size - 1
        for i in range(9):
            self.tap_r[i] = (self.early_w + self.taps[i] - 1) & em
            self.tap_ramp[i] = self.taps[i] != self.last_taps[i]
            if self.tap_ramp[i]:
                self.tap_prev[i] = (self.early_w + self.last_taps[i] - 1) & em
                self.last_taps[i] = self.taps[i]
        for k in range(8):
            lm = self.line_size[k] - 1
            self.gain[k].update()
            self.pass_[k].update()
            self.line_r[k] = (self.line_w[k] + self.length[k] - 1) & lm
            if self.length[k] != self.last_length[k]:
                self.line_ramp[k] = True
                self.line_prev[k] = (self.line_w[k] + self.last_length[k] - 1) & lm
                self.last_length[k] = self.length[k]
            elif self.gain[k].ramp:
                self.line_ramp[k], self.line_prev[k] = True, self.line_r[k]
            else:
                self.line_ramp[k] = False
        inv = float(f32(1.0) / f32(n))
        per = 8 // channels if channels <= 8 else 0
        b0, b1, b2, a1, a2 = self.shelf
        y = np.empty_like(x)
        for j in range(n):
            k = self.k.at(j, n, inv)
            self.y1 = (1 - k) * self.y1 + k * mono[j]
            self.y2 = (1 - k) * self.y2 + k * self.y1
            z = self.y2
            if self.shelf_db != 0.0:
                z = b0 * self.y2 + self.s1
                self.s1 = a1 * z + b1 * self.y2 + self.s2
                self.s2 = b2 * self.y2 + a2 * z
            self.early_w = (self.early_w - 1) & em
            self.early[self.early_w] = z
            e = self.refl.at(j, n, inv) * self.read_tap(0, j, n, inv)
            for a in range(2):
                am = self.ap_size[a] - 1
                self.ap_w[a] = (self.ap_w[a] - 1) & am
                self.ap_r[a] = (self.ap_r[a] - 1) & am
                v = self.ap[a][self.ap_r[a]] - 0.63 * e
                self.ap[a][self.ap_w[a]] = 0.63 * v + e
                e = v
            dm = self.diff_size - 1
            self.diff_w = (self.diff_w - 1) & dm
            self.diff[self.diff_w] = e
            early_out = [e]
            for i in range(7):
                self.diff_r[i] = (self.diff_r[i] - 1) & dm
                early_out.append(self.diff[self.diff_r[i]])
            cz = self.cz.at(j, n, inv)
            late = self.late.at(j, n, inv)
            for q in range(8):
                lm = self.line_size[q] - 1
                u = self.read_tap(q + 1, j, n, inv)
                self.line_r[q] = (self.line_r[q] - 1) & lm
                L = self.lines[q]
                if self.line_ramp[q]:
                    self.line_prev[q] = (self.line_prev[q] - 1) & lm
                    g = self.gain[q]
                    v = (j * g.current * L[self.line_r[q]] + (n - j) * g.previous * L[self.line_prev[q]]) * inv
                else:
                    v = self.gain[q].current * L[self.line_r[q]]
                s = cz * (v + late * u)
                a = self.pass_[q].at(j, n, inv)
                self.state[q] = a * s + (1 - a) * self.state[q]
                self.line_w[q] = (self.line_w[q] - 1) & lm
            t = self.rot.at(j, n, inv)
            r = list(self.state)
            for pairs in (((0, 1), (2, 3), (4, 5), (6, 7)), ((0, 2), (1, 3), (4, 6), (5, 7)),
                          ((0, 4), (1, 5), (2, 6), (3, 7))):
                nr = list(r)
                for p, q in pairs:
                    nr[p], nr[q] = r[p] + t * r[q], r[q] - t * r[p]
                r = nr
            self.lines[7][self.line_w[7]] = r[0]
            for q in range(7):
                self.lines[q][self.line_w[q]] = r[q + 1]
            late_out = []
            for q in range(8):
                self.out_r[q] = (self.out_r[q] - 1) & (self.line_size[q] - 1)
                late_out.append(self.lines[q][self.out_r[q]])
            for c in range(channels):
                if not (mask >> c) & 1:
                    y[j, c] = x[j, c]
                    continue
                wet = sum(early_out[c + m * channels] + late_out[c + m * channels] for m in range(per))
                y[j, c] = wet + dry * x[j, c] if dry != 0.0 else wet
        return y


SFX_DEFAULTS = {0: 0.0, 1: -10000, 2: 0, 3: 0.0, 4: 1.0, 5: 0.5, 6: -10000, 7: 0.02, 8: 0, 9: 0.04,
                10: 100.0, 11: 100.0, 12: 5000.0, 13: 0, 14: 250.0}


def sfx_render(settings, x, block, mask=0xFFFF):
    props = dict(SFX_DEFAULTS)
    props.update(settings)
    props = {i: float(f32(v)) for i, v in props.items()}
    net = Sfx()
    net.apply(props)
    dry = float(f32(10.0 ** (props[0] * 0.0005)))
    out = np.empty_like(x)
    for start in range(0, x.shape[0], block):
        out[start:start + block] = net.process(x[start:start + block], dry, mask)
    return out


def impulse(frames, channels, at=0):
    x = np.zeros((frames, channels))
    x[at, 0] = 1.0
    return x


# ---- delays, filters, comb reverb -----------------------------------------

def echo_model(x, delay_ms, decay, dry, wet):
    """The 16-bit line saturates; single precision."""
    length = int(f32(delay_ms) * f32(RATE)) // 1000
    line = np.zeros((length, x.shape[1]), dtype=np.int32)
    y = np.empty_like(x, dtype=np.float32)
    pos = 0
    for t in range(x.shape[0]):
        for c in range(x.shape[1]):
            xv = f32(x[t, c])
            d = f32(line[pos, c]) / f32(32767.0)
            v = f32(xv + f32(d * f32(decay)))
            y[t, c] = f32(xv * f32(dry)) + f32(d * f32(wet))
            line[pos, c] = 32767 if v > 1.0 else -32768 if v < -1.0 else int(f32(v * f32(32767.0)))
        pos = (pos + 1) % length
    return y


def itecho_model(x, wetdry, feedback, delays_ms):
    wd, fb = f32(wetdry * 0.01), f32(feedback * 0.01)
    y = x.astype(np.float32).copy()
    for side in range(min(2, x.shape[1])):
        length = int(f32(delays_ms[side]) * f32(RATE)) // 1000
        line = np.zeros(length, dtype=np.float32)
        pos = 0
        for t in range(x.shape[0]):
            xv = f32(x[t, side])
            d = line[pos]
            y[t, side] = f32(xv * f32(f32(1.0) - wd)) + f32(wd * d)
            line[pos] = f32(xv + f32(d * fb))
            pos = (pos + 1) % length
    return y


COMB_LENGTHS = (1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617)
ALLPASS_LENGTHS = (556, 441, 341, 225)
TINY = f32(1.1754944e-38)


def comb_reverb_model(x, room, damp, wet, dry, width):
    """Eight damped combs and four all-passes per side, the right side 23
    samples longer; values below the normal range read as 0."""
    flush = lambda v: v if abs(v) >= TINY else f32(0.0)
    fb, d1 = f32(f32(room) * f32(0.28) + f32(0.7)), f32(f32(damp) * f32(0.4))
    d2 = f32(f32(1.0) - d1)
    wet_s, dry_s = f32(f32(wet) * f32(3.0)), f32(f32(dry) * f32(2.0))
    wet1 = f32(wet_s * f32(f32(width) / f32(2.0) + f32(0.5)))
    wet2 = f32(wet_s * f32(f32(f32(1.0) - f32(width)) / f32(2.0)))
    sides = []
    for side in range(2):
        combs = [[np.zeros(n + 23 * side, dtype=np.float32), 0, f32(0.0)] for n in COMB_LENGTHS]
        passes = [[np.zeros(n + 23 * side, dtype=np.float32), 0] for n in ALLPASS_LENGTHS]
        sides.append((combs, passes))
    y = np.empty((x.shape[0], 2), dtype=np.float32)
    for t in range(x.shape[0]):
        xl, xr = f32(x[t, 0]), f32(x[t, 1])
        g = f32(f32(xl + xr) * f32(0.015))
        outs = []
        for combs, passes in sides:
            acc = f32(0.0)
            for comb in combs:
                buf, pos, store = comb
                out = flush(buf[pos])
                store = flush(f32(f32(out * d2) + f32(store * d1)))
                buf[pos] = f32(g + f32(store * fb))
                comb[1], comb[2] = (pos + 1) % len(buf), store
                acc = f32(acc + out)
            for ap in passes:
                buf, pos = ap
                b = flush(buf[pos])
                buf[pos] = f32(acc + f32(b * f32(0.5)))
                ap[1] = (pos + 1) % len(buf)
                acc = f32(b - acc)
            outs.append(acc)
        L, R = outs
        y[t, 0] = f32(f32(L * wet1) + f32(R * wet2)) + f32(xl * dry_s)
        y[t, 1] = f32(f32(R * wet1) + f32(L * wet2)) + f32(xr * dry_s)
    return y


def write_delay_filter_cases(folder, rng):
    pulse = impulse(2048, 2)
    pulse[700, 1] = -0.75
    write_case(folder, "echo_impulse_stereo", 6, [(0, 10.0), (1, 0.5)], pulse,
               echo_model(pulse, 10.0, 0.5, 1.0, 1.0), 512)
    four = impulse(2048, 4)
    four[3, 1], four[5, 2], four[7, 3] = 0.5, 0.3, -0.2
    write_case(folder, "itecho_impulse_four", 16, [(0, 40.0), (1, 60.0), (2, 5.0), (3, 12.0)],
               four, itecho_model(four, 40.0, 60.0, (5.0, 12.0)), 512)
    stereo = impulse(6144, 2)
    stereo[10, 1] = -0.5
    write_case(folder, "comb_reverb_impulse", 13, [], stereo,
               comb_reverb_model(stereo, 0.5, 0.5, 0.33, 0.66, 1.0), 1024, tolerance=1e-4)
    try:
        from scipy import signal
    except ImportError:
        return
    noise = rng.uniform(-0.5, 0.5, (4096, 2))
    b, a = signal.butter(4, 1000.0, fs=RATE)
    write_case(folder, "lowpass_butterworth", 3, [(0, 1000.0), (1, 1.0)], noise,
               signal.lfilter(b, a, noise, axis=0), 1024, tolerance=1e-3)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(102)
    t = np.arange(4096)
    burst = np.where((t >= 1000) & (t < 1400), 0.9, 0.05)[:, None] * np.sin(t * 0.07)[:, None] * [1.0, -0.5]
    write_case(folder, "compressor_step", 17, [(0, -12.0), (1, 10.0), (2, 100.0), (3, 6.0)],
               burst, compressor(burst, -12.0, 10.0, 100.0, 6.0), 512)
    write_case(folder, "normalize_burst", 9, [(0, 20.0), (1, 0.05), (2, 8.0)],
               burst, normalize(burst, 20.0, 0.05, 8.0), 512)
    sweep = (np.linspace(-1.2, 1.2, 2048)[:, None] * [1.0, 0.5]).astype(np.float32)
    for level in (0.0, 0.5, 0.9, 1.0):
        write_case(folder, "distortion_%d" % int(level * 10), 8, [(0, level)], sweep,
                   distortion(sweep.astype(np.float64), level), 256)
    silence = np.zeros((4800, 1))
    for kind, name in enumerate(("sine", "square", "sawup", "sawdown", "triangle")):
        write_case(folder, "oscillator_" + name, 2, [(0, kind), (1, 220.0)], silence,
                   oscillator(kind, 220.0, 4800), 480, tolerance=1e-6)
    hall = {0: -10000.0, 1: -1000, 2: -100, 4: 1.49, 5: 0.83, 6: -2602, 7: 0.007, 8: 200, 9: 0.011,
            10: 100.0, 11: 100.0, 12: 5000.0, 13: -500, 14: 250.0}
    params = sorted(hall.items())
    write_case(folder, "sfx_hall_stereo", 18, params, impulse(8192, 2), sfx_render(hall, impulse(8192, 2), 1024),
               1024, tolerance=1e-4)
    odd = {0: -2000.0, 1: -300, 4: 0.4, 6: 500, 7: 0.05, 8: 1000, 9: 0.03, 10: 40.0, 11: 30.0}
    noise = rng.uniform(-0.5, 0.5, (3072, 1))
    write_case(folder, "sfx_dense_mono", 18, sorted(odd.items()), noise, sfx_render(odd, noise, 1024), 1024,
               tolerance=1e-4)
    six = impulse(2048, 6)
    write_case(folder, "sfx_hall_six_masked", 18, params, six, sfx_render(hall, six, 512, 0x3D), 512,
               mask=0x3D, tolerance=1e-4)
    write_delay_filter_cases(folder, rng)


if __name__ == "__main__":
    main()
