// The unlock blurb: what each kind shows, the display time from the
// description, the show with its chat line, the fade-out, and the layout.
#include "sk/ui/game/GmUnlockBlurb.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/comm/CommCli.h"
#include "sk/composite/Composite.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/api/GmApi.h"

#include <algorithm>
#include <string>

namespace {

// A popup announces one unlock with an icon, a heading, a name and an optional description, then
// fades out and destroys itself. Creation checks the record before it makes any child, and
// m_seconds carries the state from then on: negative for nothing to show, 0 while the description
// is not yet ready to be timed, positive once the display time is known. Showing needs both that
// time and the turn given by the queue that owns the blurb. Either can come first, so both the
// show message and the description's ready notification can start it. The timer, or a dismissal,
// begins the fade that ends in destruction.
constexpr uint32_t TIMER_SHOWN = 0;
constexpr uint32_t BLURB_STYLES = FRAME_STYLE_POPUP;
constexpr uint32_t TITLE_STYLES = 0x80300, DESCRIPTION_STYLES = 0x300;
constexpr int32_t  HEADING_TEXT_STYLE = 9, NAME_TEXT_STYLE = 8, DESCRIPTION_TEXT_STYLE = 0;
constexpr uint32_t NAME_LINK_COLOR = 0xFFFFEAB8;
constexpr uint32_t IMAGE_STYLES = 0x2000, DOLL_STYLES = 0xD000, THUMB_STYLES = 0x2000;
// MEASURE_HEIGHT is a height far beyond what the texts need, so that in Measure the width alone
// decides how they wrap.
constexpr float    ICON_GAP = 8, NAME_GAP = 2, TITLES_GAP = 4, DESCRIPTION_MIN_WIDTH = 200, MEASURE_HEIGHT = 10000;
constexpr float    REWARD_ICON_WIDTH = 52, ICON_HEIGHT = 64, ICON_SIDE = 64;
// The reward's texture: one layer of texture op 7.
constexpr uint32_t TEXTURE_OP = 7, LAYER_FLAGS = 18;
// Hero rows: the name and description texts.
constexpr uint32_t HERO_ROW_NAME = 3, HERO_ROW_DESCRIPTION = 5;
// Mission client data: the name and description texts.
constexpr uint32_t MISSION_DATA_NAME = 29, MISSION_DATA_DESCRIPTION = 30;
// The doll: a white backdrop set at once, no rotation, camera preset 3 kept.
constexpr uint32_t DOLL_BACKDROP[2] = {0xFFFFFFFF, 1};
constexpr uint32_t DOLL_VIEW[3] = {0, 0, 14};
constexpr uint32_t DOLL_PRESET[2] = {3, 1};

struct KindTexts {
    uint32_t heading, chat;
};
// Indexed by unlock kind, one heading and one chat text each. The rows must keep the order of the
// kind values, as must the child codes in Icon.
constexpr KindTexts s_texts[GM_UNLOCK_KINDS] = {{55785, 55786}, {1154, 1157}, {1155, 1158}, {1156, 1159}};

// What a kind's record gives: the name, the description (empty: none) and
// the icon's thing; false (logged) for a record that names nothing shown.
struct Built {
    std::wstring name, description;
};

bool BuildHero(const GmUnlockHeroRecord& r, Built* out) {
    // Checked before the table is read: index CONST_HEROES is already one past the end. Hero 0 is
    // a valid row, unlike skill 0 in BuildSkill.
    if (r.hero >= CONST_HEROES) {
        LogMsg(2, "Unlock blurb: hero %u is past the table of %u", r.hero, CONST_HEROES);
        return false;
    }
    const uint32_t* row = ConstHeroGetClientData(r.hero);
    out->name = TextEncodeId(row[HERO_ROW_NAME]);
    out->description = TextEncodeId(row[HERO_ROW_DESCRIPTION]);
    return true;
}

bool BuildReward(const GmUnlockRewardRecord& r, Built* out) {
    // These texts come with the record and not from a table, so they are validated as coded text
    // before use. The name has to pass; a description that is null or empty is allowed and means
    // there is none.
    if (!TextValidateCoded(r.name) || (r.description && r.description[0] && !TextValidateCoded(r.description))) {
        LogMsg(2, "Unlock blurb: a reward's name or description is no coded text");
        return false;
    }
    // Both are copied into strings, so Built does not depend on the record's pointers.
    out->name = r.name;
    if (r.description)
        out->description = r.description;
    return true;
}

bool BuildMission(uint32_t mission, Built* out) {
    if (mission >= CONST_MISSIONS) {
        LogMsg(2, "Unlock blurb: mission %u is past the table of %u", mission, CONST_MISSIONS);
        return false;
    }
    const uint32_t* data = ConstMissionGetClientData(mission);
    out->name = TextEncodeId(data[MISSION_DATA_NAME]);
    out->description = TextEncodeId(data[MISSION_DATA_DESCRIPTION]);
    return true;
}

bool BuildSkill(uint32_t skill, Built* out) {
    // Skill 0 stands for no skill and is refused along with indices past the table.
    if (skill == 0 || skill >= CONST_SKILLS) {
        LogMsg(2, "Unlock blurb: skill %u is past the table of %u", skill, CONST_SKILLS);
        return false;
    }
    out->name = TextEncodeId(ConstSkillGetData(skill)->nameText);
    out->description = GmSkDescriptionDefault(skill);
    return true;
}

// Returns a material that the caller has to close, or null when the composite has no interface
// texture. The null is no failure of the blurb: it is then shown without the picture.
HGrMaterial RewardMaterial(uint32_t composite) {
    HGrTexture texture = CompositeLoadUiTextureById(composite);
    if (!texture) {
        LogMsg(2, "Unlock blurb: composite %u has no interface texture; shown without it", composite);
        return nullptr;
    }
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &TEXTURE_OP, &LAYER_FLAGS, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // The texture handle was needed only to build the material, so this function gives up its own
    // hold on it here.
    HandleClose(texture);
    return material;
}

// The blurb's frame, built on the tip control. m_kind selects the texts and the icon, m_name is
// kept for the chat line that Show sends later, and m_seconds tells whether and for how long it is
// shown.
class GmUnlockBlurb : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }
    // Adds the popup style to whatever the base already asks for, rather than replacing it.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= BLURB_STYLES; }

    void OnCreate(void* record) override {
        // Invisible from the start; Show fades it in. CreateDoll also reads this opacity for the
        // doll's first alpha.
        FrameSetOpacity(m_frameId, 0);
        const GmUnlockNotice* notice = (const GmUnlockNotice*)CreateParam(record);
        if (!notice || !notice->record) {
            LogMsg(2, "Unlock blurb: made without its unlock");
            // A blurb that cannot be built is not destroyed here. It stays without children and
            // unseen until GM_UNLOCK_MSG_SHOW comes, which tells the queue to close the entry and
            // then destroys the frame.
            m_seconds = -1;
            return;
        }
        if (notice->kind >= GM_UNLOCK_KINDS) {
            LogMsg(2, "Unlock blurb: unlock type %u is none of the %u known", notice->kind, GM_UNLOCK_KINDS);
            m_seconds = -1;
            return;
        }
        // Set before any child is made, because CreateIcon, through Icon, and the heading text
        // both go by m_kind. The range check above keeps those table lookups within bounds.
        m_kind = notice->kind;
        Built built;
        if (!Build(*notice, &built)) {
            m_seconds = -1;
            return;
        }
        m_name = built.name;
        CreateIcon(*notice);
        CreateText(GM_UNLOCK_CHILD_HEADING, TITLE_STYLES, HEADING_TEXT_STYLE, TextEncodeId(s_texts[m_kind].heading));
        uint32_t name = CreateText(GM_UNLOCK_CHILD_NAME, TITLE_STYLES, NAME_TEXT_STYLE, m_name.c_str());
        CtlTextMlSetLinkColor(name, NAME_LINK_COLOR);
        FrameSetUserValue(name, m_kind);
        // Without a description no ready notification will come to set the time, so the minimum is
        // set at once. With one, m_seconds stays 0 until OnNotify has the text to measure.
        if (built.description.empty())
            m_seconds = GM_UNLOCK_MIN_SECONDS;
        else
            CreateText(GM_UNLOCK_CHILD_DESCRIPTION, DESCRIPTION_STYLES, DESCRIPTION_TEXT_STYLE,
                       built.description.c_str());
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_UNLOCK_CHILD_DESCRIPTION || n->notifyId != CTL_TEXTML_NOTIFY_READY)
            return;
        // The description's size can differ now that its text is ready, so the blurb is measured
        // again, even when the time is already known.
        FrameInvalidateSize(m_frameId);
        // The time is worked out once. A later ready notification must not start the display over
        // again.
        if (m_seconds != 0)
            return;
        TArray<wchar_t> text;
        CtlTextMlGetText(n->childId, &text);
        // The text is passed on as a bare pointer, so it needs a terminating zero.
        text.Add(L'\0');
        m_seconds = GmUnlockBlurbSeconds(GmApiGetTextDisplayTime(text.Ptr()));
        // The queue may have given this blurb its turn while the time was still 0, and
        // GM_UNLOCK_MSG_SHOW did nothing then. Asking now makes up for it; if it is not yet
        // active, the later show message finds a positive time.
        uint32_t active = 0;
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_IS_ACTIVE, (uintptr_t)&active, 0);
        if (active)
            Show();
    }
    void OnTimer(const FrameMsgTimer* t) override {
        if (!t || t->code != TIMER_SHOWN)
            return;
        // One display, one firing: the timer is stopped before the fade, which itself ends in
        // destruction. The queue is told to go on as the fade begins, not when it is over.
        FrameKillTimer(m_frameId, TIMER_SHOWN);
        FadeOut();
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        // A left double click closes the blurb at once, without a fade. The answer is given first,
        // because the object may not outlive FrameDestroy.
        if (m && m->button == 0 && m->doubleClick && m->buttonState) {
            Answer(1);
            FrameDestroy(m_frameId);
        }
    }
    void OnTime(void*) override {
        // The doll takes its alpha by message, so the frame's opacity is handed on while it fades.
        // The time message is registered in CreateDoll, so the other kinds do not ask for it.
        if (uint32_t doll = FrameGetChild(m_frameId, GM_UNLOCK_CHILD_DOLL)) {
            float alpha = FrameGetOpacity(m_frameId);
            FrameSendMsg(doll, GMDOLL_MSG_ALPHA, &alpha, nullptr);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Layout(size->contentWidth, size->contentHeight);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        // A blurb that shows nothing leaves the message unanswered and asks for no size of its
        // own.
        if (!m || !m->wanted || m_seconds < 0)
            return;
        *m->wanted = Measure(m->width);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        GmUnlockBlurb* self = static_cast<GmUnlockBlurb*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case GM_UNLOCK_MSG_SHOW:
            // The three states of m_seconds: below 0 the entry is closed and destroyed, above 0 it
            // is shown, and at exactly 0 nothing happens yet, as OnNotify starts it once the
            // description is ready.
            if (self->m_seconds < 0) {
                FrameNotifyParent(self->m_frameId, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
                FrameDestroy(self->m_frameId);
                return true;
            }
            if (self->m_seconds > 0)
                self->Show();
            return true;
        case GM_UNLOCK_MSG_DISMISS:
            if (result)
                *(uint32_t*)result = 0;
            // Without this the display timer could still fire during the fade, start a second one
            // and tell the queue to go on.
            FrameKillTimer(self->m_frameId, TIMER_SHOWN);
            self->FadeOut();
            return true;
        case GM_UNLOCK_MSG_GET_SECONDS:
            if (result)
                *(float*)result = self->m_seconds;
            return true;
        default: return false;
        }
    }

private:
    // The record's type depends on the kind, so each case casts it differently; missions and
    // skills read its first word as the id. Skills are the default, so a kind added later would be
    // read as a skill until it has a case here, in CreateIcon and in the tables.
    static bool Build(const GmUnlockNotice& n, Built* out) {
        switch (n.kind) {
        case GM_UNLOCK_HERO: return BuildHero(*(const GmUnlockHeroRecord*)n.record, out);
        case GM_UNLOCK_REWARD: return BuildReward(*(const GmUnlockRewardRecord*)n.record, out);
        case GM_UNLOCK_MISSION: return BuildMission(((const uint32_t*)n.record)[0], out);
        default: return BuildSkill(((const uint32_t*)n.record)[0], out);
        }
    }

    uint32_t CreateText(uint32_t code, uint32_t styles, int32_t textStyle, const wchar_t* coded) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextMlProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return 0;
        FrameSetTextStyle(text, textStyle);
        // Text and icon take no mouse input themselves, which leaves the double click to the
        // blurb's own frame.
        FrameSetMouseFlags(text, 0, ~0u);
        CtlTextMlSetCodedText(text, coded);
        return text;
    }

    void CreateIcon(const GmUnlockNotice& n) {
        switch (n.kind) {
        case GM_UNLOCK_HERO: CreateDoll(*(const GmUnlockHeroRecord*)n.record); break;
        case GM_UNLOCK_REWARD: CreateImage(((const GmUnlockRewardRecord*)n.record)->composite); break;
        case GM_UNLOCK_MISSION: {
            const uint32_t mission = ((const uint32_t*)n.record)[0];
            uint32_t thumb = FrameCreate(m_frameId, THUMB_STYLES, GM_UNLOCK_CHILD_MISSION, MapPictureProc, nullptr,
                                         nullptr);
            FrameSendMsg(thumb, UICTLMISSIONTHUMB_MSG_SET_MISSION, (void*)&mission, nullptr);
            break;
        }
        default: {
            uint32_t image = FrameCreate(m_frameId, 0, GM_UNLOCK_CHILD_SKILL, GmCtlSkillImageProc, nullptr, nullptr);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)((const uint32_t*)n.record)[0],
                         nullptr);
            break;
        }
        }
        // Looks up whichever child the switch made. There may be none, for instance when the
        // doll's frame could not be created.
        if (uint32_t icon = Icon(nullptr))
            FrameSetMouseFlags(icon, 0, ~0u);
    }

    void CreateDoll(const GmUnlockHeroRecord& r) {
        uint32_t doll = FrameCreate(m_frameId, DOLL_STYLES, GM_UNLOCK_CHILD_DOLL, GmDollProc, nullptr, nullptr);
        if (!FrameIsValid(doll))
            return;
        FrameSubclass(doll, UiCtlBorderProc, 0);
        const float      at[3] = {0, 0, 0};
        HCompositePlayer composite = CompositeCreateMonster(r.composite, r.appearance, at, nullptr, nullptr);
        FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE, (void*)composite, nullptr);
        // The blurb's own handle is closed once the doll has been given the composite. The safe
        // form is used because creation may have yielded none.
        HandleCloseSafe(composite);
        float alpha = FrameGetOpacity(m_frameId);
        FrameSendMsg(doll, GMDOLL_MSG_ALPHA, &alpha, nullptr);
        FrameSendMsg(doll, GMDOLL_MSG_BACKDROP, (void*)DOLL_BACKDROP, nullptr);
        FrameSendMsg(doll, GMDOLL_MSG_VIEW, (void*)DOLL_VIEW, nullptr);
        FrameSendMsg(doll, GMDOLL_MSG_PRESET, (void*)DOLL_PRESET, nullptr);
        // Registered here because only the doll needs its alpha renewed over time.
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }

    void CreateImage(uint32_t composite) {
        CtlImgImage image = {};
        // May be null, in which case the image frame is still made and keeps its place; the handle
        // is closed by the null-tolerant call below.
        image.material = RewardMaterial(composite);
        image.texScale[0] = image.texScale[1] = 1;
        image.artSize[0] = REWARD_ICON_WIDTH;
        image.artSize[1] = ICON_HEIGHT;
        FrameCreate(m_frameId, IMAGE_STYLES, GM_UNLOCK_CHILD_IMAGE, CtlImgProc, &image, nullptr);
        HandleCloseSafe(image.material);
    }

    // The icon of the kind and its size.
    uint32_t Icon(FrameSize* size) const {
        // In the order of the kind values, like s_texts. The size is given even when the child
        // does not exist: rewards are 52 wide, the other kinds 64.
        static const uint32_t codes[GM_UNLOCK_KINDS] = {GM_UNLOCK_CHILD_DOLL, GM_UNLOCK_CHILD_IMAGE,
                                                        GM_UNLOCK_CHILD_MISSION, GM_UNLOCK_CHILD_SKILL};
        if (size)
            *size = {m_kind == GM_UNLOCK_REWARD ? REWARD_ICON_WIDTH : ICON_SIDE, ICON_HEIGHT};
        return FrameGetChild(m_frameId, codes[m_kind]);
    }

    // Starts the display; m_seconds must be positive by now. Each call posts the chat line again,
    // so the callers see to it that it runs when the blurb's turn and its time have both come.
    void Show() {
        FrameKillTimer(m_frameId, TIMER_SHOWN);
        FrameFade(m_frameId, 0, 1, GM_UNLOCK_FADE_SECONDS, 0);
        // The fade-in is added to the time, so the blurb stands at full opacity for m_seconds.
        // With a time of 6 and a fade of 0.5, the timer would fire after 6.5 seconds.
        FrameSetTimer(m_frameId, TIMER_SHOWN, m_seconds + GM_UNLOCK_FADE_SECONDS);
        CommCliShowMessage(GM_UNLOCK_CHAT_CHANNEL,
                           TextEncode(s_texts[m_kind].chat, {TextParam(TEXT_PARAM_CODED1, m_name.c_str())}));
        FrameActivate(m_frameId);
    }
    // FRAME_FADE_DESTROY makes the end of the fade destroy the frame, so no caller has to do it.
    void FadeOut() { FrameFade(m_frameId, 1, 0, GM_UNLOCK_FADE_SECONDS, FRAME_FADE_DESTROY); }

    // Each placement takes its share out of m, so the order of the calls is the layout: the icon
    // at the left, then heading and name from the top, and the description in what remains. A
    // child that does not exist is skipped and takes no space, though the gaps are still applied.
    void Layout(float width, float height) {
        FrameRect m = {0, 0, width, height};
        FrameSize iconSize = {0, 0};
        if (uint32_t icon = Icon(&iconSize)) {
            FrameMarginsParams at = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, iconSize.width,
                                     iconSize.height, 0, 0, 0, 0};
            FramePlaceInMargins(icon, FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &m, &at);
        }
        FrameMarginsShrink(ICON_GAP, FRAME_EDGE_LEFT, &m);
        const uint32_t title = FRAME_PLACE_CONSUME_V | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_TOP;
        if (uint32_t heading = FrameGetChild(m_frameId, GM_UNLOCK_CHILD_HEADING))
            FramePlaceInMargins(heading, title, &m, nullptr);
        FrameMarginsShrink(NAME_GAP, FRAME_EDGE_TOP, &m);
        if (uint32_t name = FrameGetChild(m_frameId, GM_UNLOCK_CHILD_NAME))
            FramePlaceInMargins(name, title, &m, nullptr);
        FrameMarginsShrink(FrameGetFontHeight(m_frameId), FRAME_EDGE_TOP, &m);
        if (uint32_t description = FrameGetChild(m_frameId, GM_UNLOCK_CHILD_DESCRIPTION))
            FramePlaceInMargins(description, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &m, nullptr);
    }

    // The size asked for, before Layout divides it. A missing child counts as 0 by 0, while the
    // icon's size is always included.
    FrameSize Measure(float width) const {
        auto measure = [&](uint32_t code, float w) {
            uint32_t child = FrameGetChild(m_frameId, code);
            return child ? FrameMeasureSize(child, FrameSize{w, MEASURE_HEIGHT}) : FrameSize{0, 0};
        };
        const FrameSize heading = measure(GM_UNLOCK_CHILD_HEADING, width), name = measure(GM_UNLOCK_CHILD_NAME, width);
        const float     titles = std::max(heading.width, name.width);
        // The description wraps at the wider of the two titles, but at no less than 200: titles of
        // 120 and 150 give 200, a title of 260 gives 260.
        const FrameSize description = measure(GM_UNLOCK_CHILD_DESCRIPTION, std::max(titles, DESCRIPTION_MIN_WIDTH));
        FrameSize       icon = {0, 0};
        Icon(&icon);
        const float texts = heading.height + name.height + TITLES_GAP + FrameGetFontHeight(m_frameId) +
                            description.height;
        // With titles 150 wide, a description of 190 and a skill icon of 64, the width is 190 + 64
        // + 8 = 262. The height never falls below the icon's 64, however short the texts.
        return {std::max(titles, description.width) + icon.width + ICON_GAP, std::max(texts, icon.height)};
    }

    std::wstring m_name;
    uint32_t     m_kind = 0;
    float        m_seconds = 0;   // the display time once known; -1 for an entry that shows nothing
};

}  // namespace

uint32_t GmUnlockBlurbProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmUnlockBlurb>(hdr, param, result);
}

float GmUnlockBlurbSeconds(float readingSeconds) {
    // The reading time with a lower bound, so a very short description still stays as long as a
    // blurb without one. A value that is not a number fails the comparison and gives the minimum
    // too.
    return readingSeconds > GM_UNLOCK_MIN_SECONDS ? readingSeconds : GM_UNLOCK_MIN_SECONDS;
}
