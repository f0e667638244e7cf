#!/usr/bin/env bash
# Usage: record-tone.sh SOURCE_DIR AURALPLAY_EXE
# AuralPlay --record, end to end: a 523 Hz tone on the left channel only
# loops on DirectSound while AuralPlay records 3 s of the capture driver
# (the null sink's monitor under tools/test-env.sh) into a WAV; the WAV's
# header must be the 16-bit stereo 44100 Hz one with its sizes filled in,
# and its last 1.5 s must hold the tone, louder on the left.
set -u
src=$1; exe=$2
[ -n "${PULSE_SERVER:-}" ] || { echo "record-tone: no sound server (PULSE_SERVER)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 - "$out/tone.wav" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], 'wb')
w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b''.join(struct.pack('<hh', int(12000 * math.sin(2 * math.pi * 523 * i / 44100)), 0)
                       for i in range(44100)))
w.close()
PY
win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
bash "$src/tools/wine-run.sh" "$exe" --record 3 "$(win "$out/rec.wav")" "$(win "$out/tone.wav")" ||
  { echo "record-tone: AuralPlay failed" >&2; exit 1; }
python3 - "$out/rec.wav" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], 'rb').read()
riff, tag, channels, rate, bits = struct.unpack_from('<I', data, 4)[0], *struct.unpack_from('<HHI', data, 20), \
    struct.unpack_from('<H', data, 34)[0]
size = struct.unpack_from('<I', data, 64)[0]
ok = (data[:4] == b'RIFF' and data[8:16] == b'WAVEfmt ' and data[60:64] == b'data' and tag == 1 and
      channels == 2 and rate == 44100 and bits == 16 and size == 3 * 44100 * 4 and
      riff == size + 60 and len(data) == 68 + size)
print("header: tag %d, %d channels, %d Hz, %d bits, data %d of %d bytes" % (tag, channels, rate, bits, size,
                                                                            len(data) - 68))
sys.exit(0 if ok else 1)
PY
python3 "$src/tests/engine/sound/ds/tone_check.py" "$out/rec.wav" 523 left 1.5
