// A recording stand-in for the device layer, and a stand-in model.
//
// GrTestDdi takes the place of the Direct3D 9 interface (interface 1) while it
// lives: it keeps every buffer it is handed with the device index, splits it
// into commands, checks that all buffers come from one thread, and answers
// like the device layer would: adapter queries (26, 27) from its settings, the
// window query (8) with a fixed handle, the create command (12) by copying the
// callback table. Stand-ins nest: the newest answers. A hook runs for every command, so a test can call back into
// the graphics core the way the device layer does while a buffer is read.
#pragma once
#include "engine/gr/GrInt.h"
#include "engine/gr/grgeo/GrGeo.h"

#include <cstdint>
#include <functional>
#include <vector>

struct GrTestCmd {
    uint32_t             deviceId;
    uint32_t             buffer;  // index of the buffer it came in
    std::vector<uint8_t> bytes;

    uint32_t Type() const { return ((const DdiCmd*)bytes.data())->type; }
    template <class T>
    const T* As() const { return (const T*)bytes.data(); }
};

class GrTestDdi {
public:
    GrTestDdi();
    ~GrTestDdi();

    static void* const WINDOW;

    // Settings.
    uint32_t answer = DDI_RESULT_OK;  // answer to every buffer unless failType matches
    uint32_t failType = DDI_CMD_TYPES;  // buffers holding a command of this type answer failAnswer
    uint32_t failAnswer = DDI_RESULT_REFUSED;
    uint32_t caps = 0;               // command 26
    uint32_t adapterAnswer = DDI_RESULT_OK;
    std::function<void(const DdiCmd*, uint32_t deviceId)> onCommand;

    // What was seen.
    std::vector<GrTestCmd> cmds;
    uint32_t               buffers = 0;
    DdiCallbacks           table{};
    bool                   haveTable = false;

    std::vector<uint32_t> Types() const;
    void                  Clear() { cmds.clear(); }

    static GrTestDdi* Current();

private:
    static uint32_t Process(uint32_t deviceId, uint32_t bytes, const void* buffer);
    uint32_t        m_threadId = 0;
    GrTestDdi*      m_previous;  // the stand-in this one hides, back when it goes
};

// The stand-in model: an id object of type 5 with submodel, perturbation and
// texture matrices; render-reference releases are counted by device id.
class GrTestModel : public IGrIdObject {
public:
    GrTestModel() : IGrIdObject(DDI_ID_MODEL) {}
    std::vector<GrMatrix> submodel, perturb, texture;
    // What IGrModelQueueRender queues: the items of the groups the flags ask for.
    std::vector<GrRenderItem> items;
};
// A geometry object of a format (no vertices are ever asked of it): its id
// names it to the renderer.
class GrTestGeometry : public IGrGeometry {
public:
    explicit GrTestGeometry(uint32_t fvf) : m_fvf(fvf) {}
    uint32_t GetFvf() override { return m_fvf; }
    void     OutputVertices(uint32_t, void*, uint32_t, uint32_t, uint16_t*, const GrMatrix*, const CIGrTransformState*,
                            uint32_t* transformed, uint32_t) override {
        *transformed = 0;
    }
    uint32_t GetVertexCount() override { return 3; }

private:
    uint32_t m_fvf;
};

// A handle (tag "grmd") on a stand-in model, holding one reference.
HGrModel GrTestModelHandle(GrTestModel* model);

// A device on the recording stand-in, and the stand-in models rendered on it
// (one model per Render, closed with the scene).
struct GrTestScene {
    GrTestDdi             ddi;
    HGrDevice             device = nullptr;
    std::vector<HGrModel> models;

    void Open();
    void Close();
    void Render(const std::vector<GrRenderItem>& items, uint32_t flags = 0);
};
extern std::vector<uint32_t> g_grTestRenderRefReleases;

// A 4 x 4 texture of one ARGB colour.
HGrTexture GrTestTexture(uint32_t color);

// Puts the game thread into the interactive context (once) and every
// transform stack back to an identity top.
void GrTestSetUp();
