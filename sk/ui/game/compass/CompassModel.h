// The compass's face: one quad over the circle rectangle with a material of
// three layers, the rose (turned with the view every render), the rim (its
// transform fixed when the face is made) and the glass on top. The quad
// itself never turns; only the rose's texture coordinates do.
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "sk/ui/game/compass/CompassGeom.h"

#include <cstdint>

// The face's art (archive file ids), in layer order.
enum : uint32_t {
    COMPASS_ART_ROSE = 143016,
    COMPASS_ART_RIM = 143015,
    COMPASS_ART_GLASS = 143017,
};
constexpr uint32_t COMPASS_FACE_LAYERS = 3;

class CCompassModel {
public:
    explicit CCompassModel(const CompassRect& rect);
    ~CCompassModel();
    CCompassModel(const CCompassModel&) = delete;
    CCompassModel& operator=(const CCompassModel&) = delete;

    // The quad moved to the rectangle's bottom-left corner and scaled to its
    // width.
    void Resize(const CompassRect& rect);
    // Turns the rose by the view direction (unit, (0, 1): north up).
    void Rotate(CompassVec viewDir);

    // Null when the material could not be made: the face is not drawn.
    HGrModel Model() const { return m_model; }

private:
    HGrModel    m_model = nullptr;
    CompassRect m_rect{0, 0, 0, 0};
};
