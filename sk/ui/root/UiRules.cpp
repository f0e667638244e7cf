// The display-mode, video-card and frame-rate rules of the interface start-up.
#include "sk/ui/root/UiInt.h"

#include <algorithm>

// --- Display modes ---------------------------------------------------------------

void UiModeTable::Add(uint32_t width, uint32_t height, uint32_t colorBits, uint32_t refresh) {
    if (colorBits == 32)
        colorBits = 24;
    for (Entry& e : m_entries) {
        if (e.width == width && e.height == height && e.colorBits == colorBits) {
            auto at = std::lower_bound(e.rates.begin(), e.rates.end(), refresh);
            if (at == e.rates.end() || *at != refresh)
                e.rates.insert(at, refresh);
            return;
        }
    }
    m_entries.push_back({width, height, colorBits, {refresh}});
}

const std::vector<uint32_t>* UiModeTable::Find(uint32_t width, uint32_t height, uint32_t colorBits) const {
    for (const Entry& e : m_entries) {
        if (e.width == width && e.height == height && e.colorBits == colorBits)
            return &e.rates;
    }
    return nullptr;
}

UiModeChoice UiChooseMode(const UiModeTable& table, uint32_t sizeX, uint32_t sizeY, uint32_t refresh,
                          bool safeMode) {
    const std::vector<uint32_t>* rates = table.Find(sizeX, sizeY, 24);
    if (!rates || safeMode)
        return {800, 600, 0};
    bool offered = std::binary_search(rates->begin(), rates->end(), refresh);
    return {sizeX, sizeY, offered ? refresh : 0};
}

// --- Video card -------------------------------------------------------------------

namespace {

struct CardRange {
    uint32_t vendor, first, last;
};
const CardRange ALWAYS_WARNED[] = {
    {0x10de, 0x20, 0x20},     {0x10de, 0x28, 0x2d},     {0x10de, 0x2e, 0x2f},
    {0x10de, 0xa0, 0xa0},     {0x5333, 0x8a26, 0x8a26}, {0x5333, 0x8d04, 0x8d04},
};
const uint32_t KNOWN_VENDORS[] = {0x1002, 0x10de, 0x8086};
const CardRange WARNED_ON_CHANGE[] = {
    {0x1002, 0x4337, 0x4337}, {0x1002, 0x4c59, 0x4c5a}, {0x1002, 0x4c57, 0x4c57}, {0x1002, 0x5159, 0x515a},
    {0x1002, 0x5144, 0x5144}, {0x1002, 0x5157, 0x5157}, {0x8086, 0x7800, 0x7800}, {0x8086, 0x7120, 0x712a},
    {0x8086, 0x1132, 0x1132}, {0x8086, 0x2562, 0x2562}, {0x8086, 0x3582, 0x3582}, {0x8086, 0x2572, 0x2572},
    {0x10de, 0x100, 0x10f},   {0x10de, 0x110, 0x11f},   {0x10de, 0x150, 0x15f},
};

template <size_t N>
bool InTable(const CardRange (&table)[N], uint32_t vendor, uint32_t device) {
    for (const CardRange& r : table) {
        if (r.vendor == vendor && device >= r.first && device <= r.last)
            return true;
    }
    return false;
}

}  // namespace

bool UiCardNeedsWarning(uint32_t vendor, uint32_t device, uint32_t lastDevice, bool* storeDevice) {
    *storeDevice = false;
    if (InTable(ALWAYS_WARNED, vendor, device))
        return true;
    if (device == lastDevice)
        return false;
    *storeDevice = true;
    if (std::find(std::begin(KNOWN_VENDORS), std::end(KNOWN_VENDORS), vendor) == std::end(KNOWN_VENDORS))
        return true;
    return InTable(WARNED_ON_CHANGE, vendor, device);
}

// --- Frame rate --------------------------------------------------------------------

uint32_t UiFrameRateCap(uint32_t r, const UiFrameRateInputs& in) {
    constexpr uint32_t MIN_RATE = 15, MAX_RATE = 400;
    if (!r)
        r = MAX_RATE;
    uint32_t refresh = (in.hasDevice && in.refresh) ? in.refresh : 60;
    bool     clamp   = true;
    if (in.fpsSwitch) {
        r = std::min(r, in.fpsSwitch);
    } else if (in.fpsLimit == 1 && r >= 30) {
        r     = 30;
        clamp = false;
    } else if (in.fpsLimit == 2 && r >= 60) {
        r     = 60;
        clamp = false;
    } else if (in.fpsLimit == 3 && r >= refresh) {
        r = refresh;
    }
    if (clamp) {
        if (!r || r > MAX_RATE)
            r = MAX_RATE;
        else if (r < MIN_RATE)
            r = MIN_RATE;
    }
    if (in.hasDevice && r >= refresh && in.vsync)
        r = 0;
    return r;
}
