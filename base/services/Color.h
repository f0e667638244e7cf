// Colour helpers: the mean of 8-bit colours and RGB/HSL conversion with every
// channel a float in 0..1. Pure functions; any thread.
#pragma once
#include <cstdint>

// Each channel's mean over count colours of three bytes, rounded up; the
// channels keep their stored order. count must not be 0.
void ColorAverage(uint32_t count, const uint8_t (*colors)[3], uint8_t out[3]);

void  ColorHslToRgb(float hue, float saturation, float lightness, float rgb[3]);
void  ColorRgbToHsl(float r, float g, float b, float* hue, float* saturation, float* lightness);
// One RGB channel of an HSL colour, clamped to 0..1.
float ColorHueToChannel(float p, float q, float t);
