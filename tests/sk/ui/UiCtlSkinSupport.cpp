// What the game's controls drew, read back from the graphics stand-in
// (UiCtlSkinSupport.h).
#include "UiCtlSkinSupport.h"

#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtlEditBox.h"

#include <algorithm>
#include <cstdio>

// Turns what a frame painted into lines of text that a test can compare. SkinTick runs the layout
// pass and then the content update, and SkinLayer reads the models of one content layer, with
// Extent reducing each model's vertices to a rectangle. SkinLayer does not paint by itself, so a
// change that waits for a paint shows up only after a tick.
void SkinTick() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

// The smallest and largest vertex coordinates make the rectangle; %g drops needless decimals, so a
// 16 by 8 quad at the origin reads [0,0,16,8]. A model without vertices gives "[]", as min_element
// would have nothing to point at.
static std::string Extent(HGrModel model) {
    std::vector<float> xs = GrTestColumn(model, 0), ys = GrTestColumn(model, 1);
    if (xs.empty())
        return "[]";
    char text[96];
    snprintf(text, sizeof(text), "[%g,%g,%g,%g]", *std::min_element(xs.begin(), xs.end()),
             *std::min_element(ys.begin(), ys.end()), *std::max_element(xs.begin(), xs.end()),
             *std::max_element(ys.begin(), ys.end()));
    return text;
}

Lines SkinLayer(uint32_t frameId, uint32_t layer) {
    Lines lines;
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    // A layer the frame does not have reads as an empty one.
    if (layer >= layers.Count())
        return lines;
    for (HGrModel model : layers[layer]) {
        GrTestObject* object = GrTestObjectOf(model);
        char          hex[16];
        if (object->name == "text") {
            snprintf(hex, sizeof(hex), "0x%08x", object->color);
            lines.push_back("text " + std::string(object->text.begin(), object->text.end()) + " " + hex);
            continue;
        }
        // Only the material's first texture decides between "art" and "image". No texture, no file
        // name or a file id of 0 all end as "image".
        GrTestObject* texture = object->material && !object->material->textures.empty()
                                    ? object->material->textures[0]
                                    : nullptr;
        uint32_t fileId = texture && !texture->file.empty() ? ExtractArchiveFileId(texture->file.c_str(), nullptr) : 0;
        if (fileId) {
            lines.push_back("art " + std::to_string(fileId) + " " + Extent(model));
        } else {
            lines.push_back("image " + Extent(model));
        }
    }
    return lines;
}

uint32_t SkinEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlEditFieldProc(hdr, param, result);
}
