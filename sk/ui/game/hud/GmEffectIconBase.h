// The controller every icon of the effects window derives from: the pop
// through an effect floater over the icon's image (the floater's code and
// layer are the kind's), the end of the pop, and the quadrant message that
// turns the tooltip's side. Only the effects window's icons use it. Game
// thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

class CGmEffectIcon : public CUiCtl {
public:
    uint32_t m_floater = 0;

    // The child that shows the icon's picture, the floater's child code and
    // its layer.
    virtual uint32_t ImageCode() const    = 0;
    virtual uint32_t FloaterCode() const  = 0;
    virtual int32_t  FloaterLayer() const = 0;
    // A new model of the picture (the caller closes it) and the rectangle it
    // spans; null when there is nothing to show. The skill image's by
    // default.
    virtual HGrModel NewModel(float rect[4]);

    void OnNotify(const FrameNotifyMsg* note) override;
    // Flag preference 51: no effect tooltips.
    static bool TipsOff();

protected:
    // The pop: the image hides while the floater grows over it.
    void Pop(bool hud);
    void EndPop();
    // Messages every icon answers (activate, quadrant); true when it was one.
    static bool IconMsg(CGmEffectIcon* self, const FrameMsgHdr* hdr, void* param);
    // A skill image child showing skill, taking no mouse input.
    uint32_t CreateSkillImage(uint32_t code, uint32_t styles, uint32_t skill);
};
