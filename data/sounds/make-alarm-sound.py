#!/usr/bin/env python3
"""Writes ALARM_WAV.wav, the alarm window's looping siren: a tone that sweeps up from 600 Hz to
1300 Hz and back down once every 1.6 s, 16-bit mono PCM at 22050 Hz, with a soft square edge so
that it carries like a siren on small speakers. The sweep starts and ends at the same frequency
and phase, so the loop has no click. Run: python3 data/sounds/make-alarm-sound.py"""
import math
import os
import struct
import wave

RATE = 22050
CYCLE = 1.6
LOW, HIGH = 600.0, 1300.0
AMPLITUDE = 0.55

samples = int(RATE * CYCLE)


def frequency_at(n):
    # Up for the first half, down for the second, with rounded ends (raised cosine).
    sweep = 0.5 - 0.5 * math.cos(2 * math.pi * n / samples)
    return LOW + (HIGH - LOW) * sweep


# Stretch the sweep a hair so that the cycle holds a whole number of waves: the loop's seam
# then falls on the same phase and does not click.
total = sum(2 * math.pi * frequency_at(n) / RATE for n in range(samples))
stretch = round(total / (2 * math.pi)) * 2 * math.pi / total
phase = 0.0
frames = bytearray()
for n in range(samples):
    value = math.tanh(3.0 * math.sin(phase)) / math.tanh(3.0)
    frames += struct.pack('<h', int(value * AMPLITUDE * 32767))
    phase += 2 * math.pi * frequency_at(n) * stretch / RATE

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'ALARM_WAV.wav')
with wave.open(out, 'wb') as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
