// Name plates (AT_CODE_NAME + agent) and party markers (AT_CODE_PARTY +
// agent): avoiders over the head of their agent. A plate shows the name and
// an optional description below it, fades with the camera's distance unless
// flag preference 60 keeps it opaque, and frames the name of a dead agent; a
// marker shows a party member's name, or an icon and a number.
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "engine/gr/Gr.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

namespace {

// An index into the world's preference flags. ClassMsg compares the first word of a preference
// message with it, so a change of another flag leaves the fade alone.
constexpr uint32_t PREF_FLAG_PLATE_OPAQUE = 60;
constexpr float    PLATE_WIDTH_MAX = 400.0f;
constexpr uint32_t CHILD_NAME = 0, CHILD_DESC = 1;
constexpr uint32_t CHILD_MARKER_TEXT = 4, CHILD_MARKER_LABEL = 5;
// FrameAddArtGrid takes this as a plain index, while the paint and clear masks take it as a bit: 1
// << 5 is 0x20.
constexpr uint32_t LAYER_DEAD = 5;

bool HasText(CodedString text) {
    return text && text[0];
}

// Returns 0 when the frame could not be made, so callers test a child against 0 and need no
// FrameIsValid.
uint32_t CreateText(uint32_t parent, uint32_t code, CodedString text) {
    uint32_t child = FrameCreate(parent, 0, code, CtlTextProc, text, nullptr);
    return FrameIsValid(child) ? child : 0;
}

// Null or empty coded text clears the child through the plain-text setter. A color whose top byte
// is 0 is skipped and leaves the current color: 0x00FFFFFF changes nothing, 0xFF9BBEFF is set.
void SetTextLook(uint32_t child, CodedString text, uint32_t color, uint32_t style, uint32_t format) {
    if (!child)
        return;
    if (HasText(text))
        CtlTextSetCodedText(child, text);
    else
        CtlTextSetText(child, L"");
    if (color >> 24)
        CtlTextSetColor(child, color);
    CtlTextSetFormat(child, format);
    FrameSetTextStyle(child, (int32_t)style);
}

// A missing child measures 0 x 0, so the layout sums work without it.
FrameSize Measure(uint32_t child, float width) {
    return child ? FrameMeasureSize(child, FrameSize{width, 10000.0f}) : FrameSize{0, 0};
}

struct Plate : AtText {
    void OnCreate(void* record) override;
    void OnDestroy() override {
        FrameUnregisterMsg(m_frameId, UI_MSG_AGENT_NAME_SET);
        FrameUnregisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        AtTextDetach(this);
    }
    void OnPaint(void* record) override;
    void OnTime(void*) override {
        if (fades)
            FrameSetOpacity(m_frameId, AtPlateOpacity(AtCameraDistanceSquared(agent)));
        Answer(0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // nameChild and descChild are never reset after creation, so a text destroyed earlier than
        // its plate would leave a stale id for Layout and Apply to use.
        ASSERT(!(n && n->notifyId == FRAME_NOTIFY_DESTROYED && !FrameIsDestroying(m_frameId)) &&
               "a plate's text is destroyed only with the plate");
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    uint32_t  nameChild = 0, descChild = 0;
    bool      hasDesc = false;
    bool      fades = false;
    FrameSize nameSize = {0, 0}, descSize = {0, 0};

    // Sizes the plate and places both texts, with y growing upward. A 100 x 14 name over an 80 x
    // 12 description gives w = 102 and h = 14 + 1 + 17 = 32; the name sits at y = 17 and the
    // description at y = 1. Without a description h is 15 and the name sits at y = 0.
    void Layout() {
        nameSize = Measure(nameChild, PLATE_WIDTH_MAX);
        descSize = hasDesc ? Measure(descChild, PLATE_WIDTH_MAX) : FrameSize{0, 0};
        float w = fmaxf(nameSize.width, descSize.width) + 2.0f;
        float h = nameSize.height + 1.0f + (hasDesc ? descSize.height + 5.0f : 0.0f);
        size = FrameSize{w, h};
        FrameSetRect(nameChild, FramePoint{1.0f, h - nameSize.height - 1.0f},
                     FrameSize{fminf(w - 2.0f, PLATE_WIDTH_MAX), nameSize.height});
        if (descChild) {
            // The description's frame is hidden rather than destroyed, so a later record that has
            // one can show it again.
            FrameShow(descChild, hasDesc ? 1u : 0u);
            if (hasDesc)
                FrameSetRect(descChild, FramePoint{1.0f, 1.0f}, FrameSize{w - 2.0f, descSize.height});
        }
    }

    // The rectangle is the name's; the rest of the plate hangs below it.
    bool Place() override {
        if (!AtTextAnchor(this))
            return false;
        Layout();
        AtTextPlaceRect(this, nameSize.width + 3.0f, nameSize.height + 3.0f);
        // The position so far is the name rectangle's lower-left corner, so the frame moves down
        // by what lies under the name: 32 - 14 = 18 in the example at Layout, or 1 without a
        // description. The name ends up at the same height either way, and a description that
        // comes or goes does not shift it.
        node.position.y -= size.height - nameSize.height;
        return true;
    }

    // Serves both the creation record and later name updates. hasDesc must be set first, because
    // Layout and PaintPlate depend on it.
    void Apply(const AtNameMsg& m) {
        hasDesc = HasText(m.desc);
        SetTextLook(nameChild, m.name, m.nameColor, m.nameStyle, m.nameFormat | 0x10);
        SetTextLook(descChild, hasDesc ? m.desc : nullptr, m.descColor, m.descStyle, m.nameFormat | 0x10);
        FrameSetLayer(frame, m.layer);
        // These three flags are derived anew from each record; the others, such as the dead and
        // hidden flags, must survive an update.
        flags &= ~(AT_FLAG_BACKGROUND | AT_FLAG_DARK | AT_FLAG_MOUSE);
        flags |= (m.layer >= -2 ? (uint32_t)AT_FLAG_DARK : 0u) | (m.background ? (uint32_t)AT_FLAG_BACKGROUND : 0u) |
                 (m.mouse ? (uint32_t)AT_FLAG_MOUSE : 0u);
        Layout();
        // The mask uses the bits PaintPlate tests: 1 for the background alone, 0x21 when the frame
        // of a dead agent is drawn too.
        FrameClearContentLayers(frame, (flags & AT_FLAG_DEAD_OR_TIMED) ? (1u | 1u << LAYER_DEAD) : 1u);
    }

    void SetFade(bool on) {
        fades = on;
        if (on) {
            FrameRegisterMsg(frame, FRAME_MSG_TIME);
        } else {
            FrameUnregisterMsg(frame, FRAME_MSG_TIME);
            // Without this the plate would keep the opacity that the last time message gave it.
            FrameSetOpacity(frame, 1.0f);
        }
    }
};

void CreatePlate(Plate* plate, const AtNameMsg* m) {
    ASSERT(m && m->name && "param && param->name");
    const uint32_t frame = plate->m_frameId;
    plate->agent = m->agent;
    AtTextAttach(frame, plate, true);
    plate->flags |= AT_FLAG_ABOVE_HEAD | AT_FLAG_HIDDEN;
    plate->nameChild = CreateText(frame, CHILD_NAME, m->name);
    plate->descChild = CreateText(frame, CHILD_DESC, nullptr);
    for (uint32_t child : {plate->nameChild, plate->descChild})
        if (child)
            FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
    // The flag must be set before Apply, which picks the layers to clear by it. Asking here covers
    // an agent that was dead before its plate existed; later changes arrive as status messages.
    if (AtGetWorld().agentValid(m->agent) && AtGetWorld().agentDead(m->agent))
        plate->flags |= AT_FLAG_DEAD_OR_TIMED;
    plate->Apply(*m);
    FrameShow(frame, 0);
    FrameRegisterMsg(frame, UI_MSG_AGENT_NAME_SET);
    FrameRegisterMsg(frame, UI_MSG_PREF_FLAG_CHANGED);
    // Reads the preference once; from here on UI_MSG_PREF_FLAG_CHANGED keeps the fade in step with
    // it.
    plate->SetFade(!AtGetWorld().prefFlag(PREF_FLAG_PLATE_OPAQUE));
}

void PaintPlate(const Plate* plate, const FramePaintMsg* paint) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    if (paint->layers & 1u && (plate->flags & AT_FLAG_BACKGROUND)) {
        if (!plate->hasDesc) {
            AtTextDrawBackground(plate->frame, paint->frame, (plate->flags & AT_FLAG_DARK) != 0, 0);
        } else {
            const FrameRect& f = paint->frame;
            AtArtPath(AT_ART_PLATE, path);
            // The art reaches 7 units past the plate at the sides and 9 at the bottom and top.
            FrameAddArtGrid(plate->frame, FrameRect{f.left - 7, f.bottom - 9, f.right + 7, f.top + 9},
                            FrameRect{8, 8, 8, 8}, path, FrameArtDims{32, 32}, GR_TEXOP_BLEND, 0, 0, nullptr);
        }
    }
    if ((paint->layers & (1u << LAYER_DEAD)) && (plate->flags & AT_FLAG_DEAD_OR_TIMED)) {
        // The same name position as in Layout, so the two must change together. With the 102 x 32
        // plate, y is 17 and the art spans x from -7 to 108 and y from 15 to 33, around the name
        // only.
        float x = 1.0f, y = plate->size.height - plate->nameSize.height - 1.0f;
        AtArtPath(AT_ART_DEAD, path);
        FrameAddArtGrid(plate->frame,
                        FrameRect{x - 3 - 5, y - 2, x - 3 + plate->nameSize.width + 5 + 5, y + plate->nameSize.height + 2},
                        FrameRect{6, 6, 6, 6}, path, FrameArtDims{32, 32}, GR_TEXOP_BLEND, 0, LAYER_DEAD, nullptr);
    }
}

// --- Party markers --------------------------------------------------------------------------------

struct Marker : AtText {
    void OnCreate(void* record) override;
    void OnDestroy() override { AtTextDetach(this); }
    void OnPaint(void* record) override;

    uint32_t  textChild = 0;
    bool      icon = false;

    // Besides measuring, this places the text and sets iconAt for PaintMarker. A 10 x 14 text with
    // the icon gives 27 x 16, then 31 x 20 with the margins; the text goes to (2, 3) and the icon
    // to (13, 2), which leaves 2 units at its right.
    FrameSize MeasureBox() override {
        FrameSize t = Measure(textChild, PLATE_WIDTH_MAX);
        FrameSize s = t;
        if (icon) {
            s.width += 17.0f;
            s.height = fmaxf(s.height, 16.0f);
        }
        s.width += 4.0f;
        s.height += 4.0f;
        if (textChild)
            FrameSetRect(textChild, FramePoint{2.0f, 0.5f * (s.height - t.height)}, t);
        iconAt = FramePoint{t.width + 3.0f, 0.5f * (s.height - 16.0f)};
        return s;
    }
    FramePoint iconAt = {0, 0};
};

void CreateMarker(Marker* marker, const AtPartyMsg* m) {
    ASSERT(m && "param");
    const AtWorld& w     = AtGetWorld();
    const uint32_t frame = marker->m_frameId;
    // The agent is looked up once, at creation; the marker does not follow the player to another
    // agent.
    marker->agent = w.playerAgent(m->playerId);
    AtTextAttach(frame, marker, true);
    // Numbers 0 and 1 give the player's name without an icon, and 2 or more gives the icon with
    // the number. GmViewCreatePartyMarker passes 0 and so gets the name.
    if (m->number < 2) {
        marker->textChild = CreateText(frame, CHILD_MARKER_LABEL, w.playerName(m->playerId));
        if (marker->textChild) {
            CtlTextSetColor(marker->textChild, m->color);
            CtlTextSetFormat(marker->textChild, 16);
        }
    } else {
        marker->icon = true;
        marker->textChild = CreateText(frame, CHILD_MARKER_TEXT, TextEncode(4, {TextParam(TEXT_PARAM_NUM1, m->number)}));
        if (marker->textChild) {
            CtlTextSetColor(marker->textChild, m->color);
            CtlTextSetFormat(marker->textChild, 16);
        }
    }
    if (marker->textChild)
        FrameSetMouseFlags(marker->textChild, 0, 0xFFFFFFFF);
    FrameSetTextStyle(frame, 0);
    marker->flags |= AT_FLAG_BACKGROUND | AT_FLAG_MOUSE | AT_FLAG_ABOVE_HEAD | AT_FLAG_HIDDEN;
    FrameShow(frame, 0);
}

void PaintMarker(const Marker* marker, const FramePaintMsg* paint) {
    if (!(paint->layers & 1u))
        return;
    AtTextDrawBackground(marker->frame, paint->frame, false, 0);
    if (!marker->icon)
        return;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    AtArtPath(AT_ART_PARTY_ICON, path);
    const float pos[2] = {0, 0}, size[2] = {16, 16};
    FramePoint  at = marker->iconAt;
    FrameAddArt(marker->frame, FrameRect{at.x, at.y, at.x + 16, at.y + 16}, path, FrameArtDims{16, 16}, pos, size,
                GR_TEXOP_BLEND, 0, 0, nullptr);
}

void Plate::OnCreate(void* record) {
    CreatePlate(this, (const AtNameMsg*)CreateParam(record));
}

void Plate::OnPaint(void* record) {
    if (record)
        PaintPlate(this, (const FramePaintMsg*)record);
}

// The name set, the agent's death and the opacity preference answer 0.
bool Plate::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    Plate* plate = static_cast<Plate*>(ctl);
    switch (hdr->msgId) {
    // The hit is only narrowed here and then goes on to AtText::ClassMsg. For a 100 x 14 name on a
    // 102 x 32 plate, x from -9 to 111 and y from 17 to 31 stay hits; elsewhere the element is
    // zeroed.
    case FRAME_MSG_HIT_FRAME:
        // With a description only the name, widened by 10 units, is hit.
        if (param && plate->hasDesc) {
            const FrameHitMsg* hit = (const FrameHitMsg*)param;
            float              bottom = plate->size.height - plate->nameSize.height - 1.0f;
            if (hit->x < 1.0f - 10.0f || hit->x > 1.0f + plate->nameSize.width + 10.0f || hit->y < bottom ||
                hit->y > bottom + plate->nameSize.height)
                *hit->element = 0;
        }
        break;
    case UI_MSG_AGENT_NAME_SET: {
        const AtNameMsg* m = (const AtNameMsg*)param;
        // An update for another agent, or one without a name, changes nothing but still counts as
        // handled.
        if (m && m->agent == plate->agent && m->name)
            plate->Apply(*m);
        return true;
    }
    // CreatePlate does not register for this message; the view sends it straight to the agent's
    // plate. The top bit of the second word means dead: 0x80000000 is negative as a signed value
    // and sets the flag, 0x00000001 clears it.
    case UI_MSG_CHAR_STATUS_CHANGED: {
        const uint32_t* words = (const uint32_t*)param;
        if (words && words[0] == plate->agent) {
            plate->flags = (int32_t)words[1] < 0 ? plate->flags | AT_FLAG_DEAD_OR_TIMED
                                                 : plate->flags & ~AT_FLAG_DEAD_OR_TIMED;
            FrameClearContentLayers(plate->m_frameId, 1u << LAYER_DEAD);
        }
        return true;
    }
    case UI_MSG_PREF_FLAG_CHANGED: {
        const uint32_t* words = (const uint32_t*)param;
        if (words && words[0] == PREF_FLAG_PLATE_OPAQUE)
            plate->SetFade(!AtGetWorld().prefFlag(PREF_FLAG_PLATE_OPAQUE));
        return true;
    }
    default: break;
    }
    // Messages not returned above must reach the base class, which handles the hit test and stops
    // the remaining class messages.
    return AtText::ClassMsg(ctl, hdr, param, result, answer);
}

void Marker::OnCreate(void* record) {
    CreateMarker(this, (const AtPartyMsg*)CreateParam(record));
}

void Marker::OnPaint(void* record) {
    if (record)
        PaintMarker(this, (const FramePaintMsg*)record);
}

}  // namespace

// The record given to FrameCreate with this procedure must be an AtNameMsg with a name, since
// OnCreate casts it unchecked and CreatePlate asserts the name.
uint32_t AtNameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Plate>(hdr, param, result);
}

// Here the creation record must be an AtPartyMsg.
uint32_t AtPartyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Marker>(hdr, param, result);
}
