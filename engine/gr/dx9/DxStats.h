// What the Direct3D 9 device layer did for each presented frame, counted
// where the layer calls the device, for measuring the client (the
// benchmark's report and the tests): a frame runs from the end of one present
// to the end of the next. Nothing here changes what is drawn.
//
// The hook is called on the thread that hands the device its buffers (the
// one the device layer runs on), right after every present of a frame, with
// the counts of that frame; the counts then start again from zero. A cleared
// frame that a device reset presents by itself is not a frame of the core's
// and is not reported (its calls count toward the next frame).
#pragma once
#include <cstdint>

struct DxFrameStats {
    uint64_t presentTicks;      // the performance counter when the present returned
    uint64_t ticksPerSecond;    // the performance counter's frequency
    uint32_t draws;             // draw calls
    uint32_t clears;
    uint32_t states;            // states set: render, stage and sampler states, textures, transforms, lights,
                                // materials, clip planes, shaders and their constants, vertex formats,
                                // streams, indices, targets, viewports and scissors
    uint32_t textureUploads;    // textures filled whole (a first use, or a use after a release) or by rectangle
    uint32_t textureBytes;      // the bytes those fills wrote (every level of a whole fill, the rectangle's
                                // bytes of the top level for a rectangle)
    uint32_t bufferUploads;     // vertex and index buffers of geosets filled
    uint32_t bufferBytes;
    uint32_t drawnBytes;        // vertices and indices sent with draws from memory (geometry written per draw)
    uint32_t made;              // device objects made: textures, buffers, surfaces, shaders, declarations
    // What the device holds for the core when the frame is presented.
    uint32_t textures;          // textures (render targets and cube textures included)
    uint32_t textureMemory;     // their levels' bytes (video memory), at most 0xffffffff
    uint32_t geosets;           // geosets with their buffers
};

// Called after every presented frame of any device (null: none). One hook for
// the process, set before the first frame or between frames on the device's
// thread.
typedef void (*DxFrameHook)(uint32_t deviceId, const DxFrameStats& frame);
void DxSetFrameHook(DxFrameHook hook);
