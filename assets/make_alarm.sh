#!/bin/sh
# Writes Allarme4.wav, the alarm the timer loops at the end of a period:
# two bright beeps and a pause, one second in all, 16-bit PCM mono. Every beep
# fades in and out and the file ends in silence, so the loop has no seam.
# Needs sox; run it from this folder.
set -eu
rate=44100
beep() { sox -n -r $rate -b 16 -c 1 "$1" synth 0.18 sine "$2" sine "$3" remix - fade h 0.01 0.18 0.02 gain -n -3; }
gap() { sox -n -r $rate -b 16 -c 1 "$1" trim 0 "$2"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
beep "$tmp/high.wav" 1760 2217
beep "$tmp/low.wav" 1319 1661
gap "$tmp/short.wav" 0.07
gap "$tmp/long.wav" 0.57
sox "$tmp/high.wav" "$tmp/short.wav" "$tmp/low.wav" "$tmp/long.wav" -b 16 Allarme4.wav
