// A fake ground for the agent view's tests: a height function (flat at 0
// unless a test gives one; z grows downwards), surfaces by plane, a map
// rectangle and line heights sampled every `step` units with both ends.
#pragma once
#include "sk/agentview/AvGround.h"

#include <cmath>
#include <functional>

struct CFakeGround {
    std::function<float(float, float)> height = [](float, float) { return 0.0f; };
    float    rect[4] = { -100000.0f, -100000.0f, 1000000.0f, 1000000.0f };
    uint32_t surface = 4;
    MathVec3 normal = { 0.0f, 0.0f, -1.0f };
    float    step = 16.0f;
    bool     refuseLines = false;
    uint32_t lineQueries = 0;
    uint32_t mapId = 1;

    void Install() {
        s_current = this;
        static const AvGroundProcs procs = {
            [](float r[4]) {
                for (int i = 0; i < 4; ++i)
                    r[i] = s_current->rect[i];
            },
            [](const AgentPoint& p) { return s_current->height(p.x, p.y); },
            [](const AgentPoint& p) { return p.plane ? MathVec3{ 0.0f, 0.0f, -1.0f } : s_current->normal; },
            [](const AgentPoint& p) { return p.plane ? 0u : s_current->surface; },
            [](const MathVec2& a, const MathVec2& b, TArray<MathVec3>* samples) {
                ++s_current->lineQueries;
                if (s_current->refuseLines)
                    return false;
                float    length = std::hypot(b.x - a.x, b.y - a.y);
                uint32_t n = (uint32_t)std::ceil(length / s_current->step);
                for (uint32_t i = 0; i <= n; ++i) {
                    float t = n ? (float)i / (float)n : 0.0f;
                    float x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
                    samples->Add({ x, y, s_current->height(x, y) });
                }
                return true;
            },
            [] { return s_current->mapId; },
        };
        AvSetGroundProcs(&procs);
    }
    void Uninstall() {
        AvSetGroundProcs(nullptr);
        s_current = nullptr;
    }
    static inline CFakeGround* s_current = nullptr;
};
