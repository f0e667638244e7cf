// The graphics core on the real Direct3D 9 layer, for the real-device tests:
// a seam that hands the layer a callback table of the test's choosing in
// place of the core's (the create command's table is swapped), and a
// stand-in graphics model (the models module is not part of these tests).
#pragma once
#include "engine/gr/GrInt.h"

#include <vector>

// A windowed device of side x side pixels on the real layer whose create
// command carries table; the game thread is made interactive first.
HGrDevice DxTestOpenDevice(uint32_t side, const DdiCallbacks* table);
// Closes the device, gives interface 1 back to the layer and drops the quit
// message the destroyed window left.
void      DxTestCloseDevice(HGrDevice device);

// The back buffer read back (ARGB) at the end of a frame.
struct DxTestFrame {
    uint32_t              side = 0;
    std::vector<uint32_t> pixels;

    // Reads the side x side back buffer and ends the frame.
    void     Read(HGrDevice device);
    // RGB at the centre of quadrant q: top-left, top-right, bottom-left, bottom-right.
    uint32_t Quadrant(uint32_t q) const;
};

// The stand-in model: an id object of type 5 without matrices whose render
// items the test writes; queueing it appends those items to their sort
// groups. Render references are not counted.
class DxTestModel : public IGrIdObject {
public:
    DxTestModel() : IGrIdObject(DDI_ID_MODEL) {}
    std::vector<GrRenderItem> items;
};

// A handle (tag "grmd") holding one reference on the model.
HGrModel DxTestModelHandle(DxTestModel* model);
