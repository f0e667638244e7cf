// Colour averaging and RGB/HSL conversion.
#include "base/services/Color.h"
#include "base/os/Err.h"

static const float ONE_THIRD  = 0.333333f;
static const float TWO_THIRDS = 0.666666f;

void ColorAverage(uint32_t count, const uint8_t (*colors)[3], uint8_t out[3]) {
    ASSERT(count);
    for (int ch = 0; ch < 3; ++ch) {
        uint32_t sum = 0;
        for (uint32_t k = 0; k < count; ++k)
            sum += 255u - colors[k][ch];
        out[ch] = (uint8_t)(255u - sum / count);
    }
}

float ColorHueToChannel(float p, float q, float t) {
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    float v;
    if (6.0f * t < 1.0f)
        v = p + (q - p) * 6.0f * t;
    else if (2.0f * t < 1.0f)
        v = q;
    else if (3.0f * t < 2.0f)
        v = p + (q - p) * (TWO_THIRDS - t) * 6.0f;
    else
        v = p;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void ColorHslToRgb(float h, float s, float l, float rgb[3]) {
    if (s == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = l;
        return;
    }
    float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    float p = 2.0f * l - q;
    rgb[0] = ColorHueToChannel(p, q, h + ONE_THIRD);
    rgb[1] = ColorHueToChannel(p, q, h);
    rgb[2] = ColorHueToChannel(p, q, h - ONE_THIRD);
}

void ColorRgbToHsl(float r, float g, float b, float* hue, float* saturation, float* lightness) {
    float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    float l  = (mx + mn) / 2.0f;
    float d  = mx - mn;
    float h = 0.0f, s = 0.0f;
    if (d != 0.0f) {
        s = l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
        float dr = ((mx - r) / 6.0f + d / 2.0f) / d;
        float dg = ((mx - g) / 6.0f + d / 2.0f) / d;
        float db = ((mx - b) / 6.0f + d / 2.0f) / d;
        if (r == mx)
            h = db - dg;
        else if (g == mx)
            h = ONE_THIRD + dr - db;
        else
            h = TWO_THIRDS + dg - dr;
        if (h < 0.0f)
            h += 1.0f;
        else if (h > 1.0f)
            h -= 1.0f;
    }
    *hue        = h;
    *saturation = s;
    *lightness  = l;
}
