// The agent name label (GmAgentName.h).
#include "sk/ui/game/hud/GmAgentName.h"

#include "sk/const/ConstText.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/gadget/GadgetCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"

#include <initializer_list>
#include <string>

namespace {

constexpr uint32_t TEXT_LEVEL        = 705;
constexpr uint32_t TEXT_PRIMARY      = 825;
constexpr uint32_t TEXT_BOTH         = 826;
constexpr uint32_t TEXT_STYLES       = 0x2300;
constexpr uint32_t TEXT_FORMAT       = 16;
constexpr uint32_t PLACE_PROFESSION  = 0x86;
constexpr uint32_t PLACE_NAME        = FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr float    NAME_GAP          = 6.0f;
// Doubles as the value for "no level wanted": GmAgentFormatProfessionOfAgent turns 255 into -1, so
// a level of 255 is not printed.
constexpr uint32_t LEVEL_UNKNOWN     = 255;
constexpr uint32_t ITEM_NAME_FLAGS   = 255;
// Bit of m_flags. While it is set, Refresh and RefreshName leave both texts as they are, but
// SET_NAME and SET_PROFESSION still write theirs directly.
constexpr uint32_t UPDATES_OFF       = 0x1;

// Takes a copy the caller owns, with null as the empty string, so the text no longer depends on
// the returned pointer.
std::wstring Copy(CodedString text) { return text ? text : L""; }

// Controller of the label. Some messages name a subject, whose id is stored and from which Refresh
// works out both texts; others write a text, colour or format straight into the children. The
// children are looked up by code at each use and not stored, so a label without a name child
// simply skips that part.
class CGmCtlAgentName : public CUiCtl {
public:
    // With m_player set, the name comes from the player and m_agent is that player's agent as it
    // was when the message came, possibly 0. Change messages are matched against m_agent.
    uint32_t m_agent = 0, m_player = 0, m_flags = 0;

    void OnCreate(void*) override {
        CreateText(GM_AGENT_NAME_CHILD_PROFESSION);
        if (!HasStyle(GM_AGENT_NAME_STYLE_NO_NAME))
            CreateText(GM_AGENT_NAME_CHILD_NAME);
        if (HasStyle(GM_AGENT_NAME_STYLE_HALF))
            FrameSetOpacity(m_frameId, 0.5f);
        for (uint32_t msg : {UI_MSG_AGENT_CHAR_CREATED, UI_MSG_AGENT_CHAR_DATA_CHANGED, UI_MSG_AGENT_DATA_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        if (!HasStyle(GM_AGENT_NAME_STYLE_NO_NAME))
            FrameRegisterMsg(m_frameId, UI_MSG_AGENT_NAME_CHANGED);
        // Sets no mouse flag and clears all of them, as CreateText does for each text child.
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFFu);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The full content size moved by one unit vertically: a height of 20 gives -1 to 19, still
        // 20 high.
        FrameRect m = {0, -1, size->contentWidth, size->contentHeight - 1};
        uint32_t  profession = Shown(GM_AGENT_NAME_CHILD_PROFESSION), name = Shown(GM_AGENT_NAME_CHILD_NAME);
        if (profession) {
            // The profession goes first, and the gap is then cut from the left edge of the same
            // rectangle, so the name starts clear of it. Without a shown profession the name has
            // the whole rectangle.
            FramePlaceInMargins(profession, PLACE_PROFESSION, &m, nullptr);
            FrameMarginsShrink(NAME_GAP, FRAME_EDGE_LEFT, &m);
        }
        if (name)
            FramePlaceInMargins(name, PLACE_NAME, &m, nullptr);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The size already in wanted is the base the children are added to. Widths add up and the
        // larger height wins: from 0 by 0, a profession of 30 by 14 and a name of 80 by 16 give 30
        // + 6 + 80 = 116 by 16.
        FrameSize out = *m->wanted;
        if (uint32_t profession = Shown(GM_AGENT_NAME_CHILD_PROFESSION)) {
            FrameSize s = FrameMeasureSize(profession, {m->width, m->height});
            out.width += s.width + NAME_GAP;
            out.height = out.height > s.height ? out.height : s.height;
        }
        if (uint32_t name = Shown(GM_AGENT_NAME_CHILD_NAME)) {
            FrameSize s = FrameMeasureSize(name, {m->width, m->height});
            out.width += s.width;
            out.height = out.height > s.height ? out.height : s.height;
        }
        *m->wanted = out;
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmCtlAgentName* self = static_cast<CGmCtlAgentName*>(ctl);
        *answer               = 0;
        const uintptr_t value = (uintptr_t)param;
        switch (hdr->msgId) {
        case GM_AGENT_NAME_MSG_SET_AGENT:
            // Clear must run before the id is stored, because it zeroes m_agent. It also empties
            // the old name, which RefreshName would leave standing if the new agent has no name
            // yet.
            self->Clear();
            self->m_agent = (uint32_t)value;
            self->Refresh();
            return true;
        case GM_AGENT_NAME_MSG_SET_COLOR:
            self->ForTexts([&](uint32_t text) { CtlTextMlSetTextColor(text, (uint32_t)value); });
            return true;
        case GM_AGENT_NAME_MSG_SET_UPDATES:
            // Switching off only sets the bit, so the last texts stay visible. Switching on
            // refreshes at once to catch up with changes that were ignored meanwhile.
            if (!value) {
                self->m_flags |= UPDATES_OFF;
            } else {
                self->m_flags &= ~UPDATES_OFF;
                self->Refresh();
            }
            return true;
        case GM_AGENT_NAME_MSG_SET_FORMAT:
            self->ForTexts([&](uint32_t text) { CtlTextMlSetFormat(text, (uint32_t)value); });
            return true;
        case GM_AGENT_NAME_MSG_SET_PLAYER:
            self->Clear();
            // An id with any bit of the class mask is refused. Clear has already run, so the label
            // ends up empty, and the message still counts as handled.
            if (value & CHAR_CLASS_BASE_MASK) {
                LogMsg(2, "Agent name: player id %#x refused", (uint32_t)value);
                return true;
            }
            self->m_player = (uint32_t)value;
            // The agent is looked up once, here. A player without an agent still gets a name,
            // since that is read by player id, but the profession text stays empty.
            self->m_agent  = self->m_player ? CharCliPlayerGetAgent(self->m_player) : 0;
            self->Refresh();
            return true;
        case GM_AGENT_NAME_MSG_SET_NAME:
            // A null parameter shows the empty text. The stored ids are untouched, so the next
            // refresh that finds a name for them replaces this one.
            if (uint32_t name = self->Text(GM_AGENT_NAME_CHILD_NAME))
                CtlTextMlSetCodedText(name, param ? (CodedString)param : TextEncodeId(CONST_TEXT_EMPTY));
            return true;
        case GM_AGENT_NAME_MSG_SET_PROFESSION:
            if (const GmAgentProfession* p = (const GmAgentProfession*)param)
                self->SetProfession(GmAgentFormatProfession(p->primary, p->secondary, p->level));
            return true;
        case UI_MSG_AGENT_CHAR_CREATED:
        case UI_MSG_AGENT_CHAR_DATA_CHANGED:
        case UI_MSG_AGENT_DATA_CHANGED:
            // The parameter points at the id of the changed agent. The test for a nonzero m_agent
            // keeps a label without an agent from matching a message about id 0.
            if (param && self->m_agent && *(const uint32_t*)param == self->m_agent)
                self->Refresh();
            return true;
        case UI_MSG_AGENT_NAME_CHANGED:
            if (param && self->m_agent && *(const uint32_t*)param == self->m_agent)
                self->RefreshName();
            return true;
        default:
            return false;
        }
    }

private:
    bool     HasStyle(uint32_t bit) const { return FrameTestStyles(m_frameId, bit) != 0; }
    uint32_t Text(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Gives 0 for a missing or hidden child alike, so a hidden text takes no room in OnMeasure and
    // no place in OnSize.
    uint32_t Shown(uint32_t code) const {
        uint32_t child = Text(code);
        return child && FrameIsShown(child) ? child : 0;
    }
    template <class F>
    void ForTexts(F f) {
        for (uint32_t code : {GM_AGENT_NAME_CHILD_NAME, GM_AGENT_NAME_CHILD_PROFESSION})
            if (uint32_t text = Text(code))
                f(text);
    }
    void CreateText(uint32_t code) {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetFormat(text, TEXT_FORMAT);
        FrameSetMouseFlags(text, 0, 0xFFFFFFFFu);
    }
    void SetProfession(CodedString text) {
        if (uint32_t child = Text(GM_AGENT_NAME_CHILD_PROFESSION))
            CtlTextMlSetCodedText(child, text);
    }

    // Resetting m_flags also drops UPDATES_OFF, so a new agent or player starts with updates on.
    void Clear() {
        m_agent = m_player = m_flags = 0;
        SetProfession(TextEncodeId(CONST_TEXT_EMPTY));
        if (uint32_t name = Text(GM_AGENT_NAME_CHILD_NAME))
            CtlTextMlSetCodedText(name, TextEncodeId(CONST_TEXT_EMPTY));
    }

    // A player or the CHAR style is enough by itself; the agent view's type is asked only when
    // neither is there. Refresh calls this only with a nonzero m_agent.
    bool CountsAsCharacter() const {
        return m_player || HasStyle(GM_AGENT_NAME_STYLE_CHAR) || AvGetType(m_agent) == AV_TYPE_CHAR;
    }

    void Refresh() {
        // Called ahead of the flag test because RefreshName makes the same test itself.
        RefreshName();
        if (m_flags & UPDATES_OFF)
            return;
        // A subject that is not a character gets an empty profession text, whereas a missing name
        // leaves the name text unchanged.
        if (m_agent && CountsAsCharacter())
            SetProfession(GmAgentFormatProfessionOfAgent(m_agent, !HasStyle(GM_AGENT_NAME_STYLE_NO_LEVEL)));
        else
            SetProfession(TextEncodeId(CONST_TEXT_EMPTY));
    }

    void RefreshName() {
        uint32_t child = Text(GM_AGENT_NAME_CHILD_NAME);
        if ((m_flags & UPDATES_OFF) || !child)
            return;
        CodedString name = nullptr;
        // The player wins over the agent, so the name does not depend on the player having an
        // agent. Agent types other than the three below leave the name null.
        if (m_player) {
            name = CharCliPlayerGetName(m_player);
        } else if (m_agent) {
            const uint32_t type = AvGetType(m_agent);
            if (type == AV_TYPE_CHAR)
                name = CharCliAgentGetName(m_agent);
            else if (type == AV_TYPE_GADGET)
                name = GadgetCliAgentGetName(m_agent);
            else if (type == AV_TYPE_ITEM)
                name = ItemCliGetName(AvGetItemId(m_agent), ITEM_NAME_FLAGS, 0);
        }
        // A null or empty name writes nothing. After Clear the label therefore stays blank until
        // UI_MSG_AGENT_NAME_CHANGED brings a refresh that finds a name.
        if (name && name[0])
            CtlTextMlSetCodedText(child, name);
    }
};

}  // namespace

CodedString GmAgentFormatProfession(uint32_t primary, uint32_t secondary, int32_t level) {
    // Professions come from the server: one past the table counts as none.
    for (uint32_t* p : {&primary, &secondary}) {
        // Runs on the local copies of both arguments, so the abbreviation lookups below get only
        // ids under CHAR_PROFESSIONS.
        if (*p >= CHAR_PROFESSIONS) {
            LogMsg(2, "Agent name: profession %u unknown, shown as none", *p);
            *p = 0;
        }
    }
    // Any negative level means none; level 0 is a real level and is printed.
    const bool hasLevel = level >= 0;
    if (!primary && !secondary)
        return hasLevel ? TextEncode(TEXT_LEVEL, {TextParam(TEXT_PARAM_NUM1, level)}) : TextEncodeId(CONST_TEXT_EMPTY);
    // A secondary without a primary takes the primary's place: (0, 3, 10) gives text 825 with the
    // abbreviation of 3 and the number 10.
    const std::wstring first = Copy(TextEncodeId(ConstCharGetProfessionAbbrev(primary ? primary : secondary)));
    // The parameters are built from pointers into first and second, so both strings must live
    // until TextEncode has returned.
    const TextParam    a(TEXT_PARAM_CODED1, first.c_str());
    if (primary && secondary) {
        const std::wstring second = Copy(TextEncodeId(ConstCharGetProfessionAbbrev(secondary)));
        const TextParam    b(TEXT_PARAM_CODED1 + 1, second.c_str());
        return hasLevel ? TextEncode(TEXT_BOTH, {a, b, TextParam(TEXT_PARAM_NUM1, level)}) : TextEncode(TEXT_BOTH, {a, b});
    }
    return hasLevel ? TextEncode(TEXT_PRIMARY, {a, TextParam(TEXT_PARAM_NUM1, level)}) : TextEncode(TEXT_PRIMARY, {a});
}

CodedString GmAgentFormatProfessionOfAgent(uint32_t agent, bool withLevel) {
    uint32_t primary = 0, secondary = 0;
    AvGetProfessions(agent, &primary, &secondary);
    const uint32_t level = withLevel ? AvGetCharLevel(agent) : LEVEL_UNKNOWN;
    return GmAgentFormatProfession(primary, secondary, level == LEVEL_UNKNOWN ? -1 : (int32_t)level);
}

uint32_t GmAgentNameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmCtlAgentName>(hdr, param, result);
}
