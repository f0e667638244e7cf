// The guild tabard page: a guild leader designs the guild's cape on his
// character and buys it for the fixed cost. Three pickers own the design's
// fields (colours; pattern group, pattern and overlay; the emblem); the page
// asks them to randomise or write their fields, shows the result on the doll
// and sends it on Accept. A player without a guild sees a help text.
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlSlider.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlColorPick.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApiDoll.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

constexpr uint32_t PATTERN_GROUPS  = 9;
constexpr uint32_t PATTERNS        = 32;
constexpr uint32_t COLORS          = 16;   // COLOR_COUNT_GUILD
constexpr uint32_t BRIGHTNESSES    = 16;
constexpr uint32_t SLOTS           = 3;
constexpr uint32_t TEXT_HELP       = 1027;
constexpr uint32_t TEXT_NO_GUILD   = 1037;
constexpr uint32_t TEXT_PATTERN    = 1028;
constexpr uint32_t TEXT_EMBLEM     = 1029;
constexpr uint32_t TEXT_BACKGROUND = 1030;
constexpr uint32_t TEXT_PATTERN_COLOR = 1031;
constexpr uint32_t TEXT_ACCEPT     = 35;
constexpr uint32_t TEXT_RANDOM     = 34;
constexpr uint32_t TEXT_CANCEL     = 967;
constexpr uint32_t HELP_STYLE      = 8;
constexpr uint32_t ARROW_ART       = 111776;
constexpr uint32_t ARROW_IMAGES    = 10;
constexpr uint32_t DOLL_VIEW_FAR   = 1;
constexpr uint32_t DOLL_VIEW_NEAR  = 6;
constexpr float    LINE            = 16;

// Passed as class flags when a button is subclassed. The small left arrow has no flag of its own
// and is made with 0.
enum : uint32_t {
    ARROW_LEFT_LARGE  = 1,
    ARROW_RIGHT       = 2,
    ARROW_RIGHT_LARGE = 4,
    ARROW_ZOOM        = 8,
};

// What the editor listens to while it is shown.
const uint32_t s_editorMsgs[] = {UI_MSG_CHAR_TRANSACTION_FAILED, UI_MSG_CHAR_TRANSACTION_DONE,
                                 UI_MSG_GOLD_CHARACTER_CHANGED, UI_MSG_GUILD_RANK_CHANGED, UI_MSG_GUILD_LIST_RESET};

// Compares the raw bytes, so every field of the design counts, the overlay included.
bool Differs(const GuildTabard& a, const GuildTabard& b) { return memcmp(&a, &b, sizeof(GuildTabard)) != 0; }

// The own guild's cape, null when the guild has none (yet).
const GuildTabard* CurrentCape() { return GuildCliGetPlayerGuild() ? GuildCliGetGuildCape(0) : nullptr; }

// Packed colours run from 0 to 16 * 16 - 1 = 255. A value such as 300 is split as 0, which keeps
// the colour id and the brightness inside the pickers' ranges.
ConstColorGuild Split(uint32_t packed) {
    return ConstColorSplitGuild(packed < COLORS * BRIGHTNESSES ? packed : 0);
}

// --- The arrow buttons -----------------------------------------------------------------------------

HFrameImageList s_arrowImages;

// Laid over an ordinary button to replace its drawing, while clicks still come from the button
// underneath. It stores nothing: the direction comes from the class flags and the pressed look
// from the button's own state.
class CVnArrowButton : public CUiCtl {
public:
    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ARROW_ART, path);
        // Cells of 21 on a 128 by 64 sheet fit 6 across and 3 down, or 18 places. The first 10 are
        // used: five arrows with two images each.
        const uint32_t dims[2] = {21, 21}, sheet[2] = {128, 64};
        s_arrowImages = FrameImageListCreateFromArt(3, 7, 18, dims, sheet, path, ARROW_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_arrowImages);
        s_arrowImages = nullptr;
    }

    // Draws only for rectangles of kind 0 and leaves the others unanswered. Each arrow has its
    // normal image first and the pushed one right after, so a pushed right arrow is 4 + 1 = 5.
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (!add || add->kind != 0)
            return;
        const uint32_t pushed = CtlBtnIsPushed(m_frameId) ? 1 : 0;
        FrameAddImage(m_frameId, add->rect, s_arrowImages, ImageOf(Msg().classFlags) + pushed, add->layer, add->model);
        Answer(1);
    }

    // Answers without writing to the insets, so they stay as the caller passed them.
    void OnQueryRect(float*) override { Answer(1); }

    // The first of the class flags 1, 2, 4, 8 that is set picks the pair of
    // images; none set is the plain left arrow.
    static uint32_t ImageOf(uint32_t flags) {
        if (flags & ARROW_LEFT_LARGE)
            return 0;
        if (flags & ARROW_RIGHT)
            return 4;
        if (flags & ARROW_RIGHT_LARGE)
            return 6;
        if (flags & ARROW_ZOOM)
            return 8;
        return 2;
    }
};

// The button has to exist before it can be subclassed. The flags given here are what ImageOf later
// reads through Msg().classFlags; the parent sees the button's clicks under the given child code.
uint32_t ArrowButton(uint32_t parent, uint32_t code, uint32_t flags, const wchar_t* name) {
    uint32_t button = FrameCreate(parent, 0x20000, code, UiCtlBtnProc, nullptr, name);
    FrameSubclass(button, VnArrowButtonProc, flags);
    return button;
}

// --- The colour picker -----------------------------------------------------------------------------

class CVnGuildTabardColor : public CUiCtl {
public:
    // Creates the three slot buttons, the swatches and the slider, then fills them from the tabard
    // or, without one, from a default. The filling comes last because it sends messages to the
    // slider and the swatches.
    void OnCreate(void* record) override {
        const GuildTabard* tabard = (const GuildTabard*)CreateParam(record);
        uint32_t emblem = FrameCreate(m_frameId, 0xc0000, VN_COLOR_CHILD_EMBLEM, UiCtlBtnProc, TextEncodeId(TEXT_EMBLEM),
                                      L"BtnEmblem");
        // Has to match the starting value of m_curr, or the checked button and the edited slot
        // would differ.
        CtlBtnSetChecked(emblem, 1);
        FrameCreate(m_frameId, 0x40000, VN_COLOR_CHILD_BACKGROUND, UiCtlBtnProc, TextEncodeId(TEXT_BACKGROUND),
                    L"BtnBackground");
        FrameCreate(m_frameId, 0x40000, VN_COLOR_CHILD_PATTERN, UiCtlBtnProc, TextEncodeId(TEXT_PATTERN_COLOR),
                    L"BtnPattern");
        // These colours only serve to create the control. Both branches at the end replace them
        // through RefreshSwatches.
        uint32_t swatches[COLORS];
        for (uint32_t i = 0; i < COLORS; ++i)
            swatches[i] = ConstColorPackGuild({i, 8});
        const GmCtlColorPickCreate pick = {swatches, 1, 0, COLORS, 4, GMCTLCOLORPICK_NONE};
        FrameCreate(m_frameId, 0, VN_COLOR_CHILD_SWATCHES, GmCtlColorPickProc, &pick, L"ColorPick");
        uint32_t slider = FrameCreate(m_frameId, 0, VN_COLOR_CHILD_BRIGHTNESS, UiCtlSliderProc, nullptr, L"Brightness");
        // Both ends are included, so the slider runs from 0 to 15.
        const CtlSliderRange range = {0, (int32_t)BRIGHTNESSES - 1};
        FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, (void*)&range, nullptr);
        if (tabard) {
            Load(*tabard);
        } else {
            // With no cape, all three slots start as colour 0 at the middle brightness 8, and the
            // slider is set to agree.
            for (ConstColorGuild& c : m_colors)
                c = {0, 8};
            SetSlider(8);
            RefreshSwatches();
        }
    }

    // Choosing a slot only changes what is being edited, so the page is not told. A new brightness
    // or colour changes the design, and the page answers that notification by sending
    // VN_PICKER_MSG_WRITE back.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_COLOR_CHILD_BACKGROUND:
        case VN_COLOR_CHILD_EMBLEM:
        case VN_COLOR_CHILD_PATTERN:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED || n->notifyId == CTLBTN_NOTIFY_CHECKED) {
                // The child code is used directly as an index into m_colors. The codes of the
                // background, emblem and pattern buttons must therefore stay 0, 1 and 2, the order
                // in which the slots are loaded and written.
                m_curr = n->childCode;
                SetSlider(m_colors[m_curr].brightness);
                RefreshSwatches();
            }
            break;
        case VN_COLOR_CHILD_BRIGHTNESS:
            if (n->notifyId == CTL_SLIDER_NOTIFY_CHANGED || n->notifyId == CTL_SLIDER_NOTIFY_RELEASED) {
                const uint32_t value = (uint32_t)n->param;
                // Anything above 15 is held at 15, since the packed colour has room for 16
                // brightness steps only.
                m_colors[m_curr].brightness = value < BRIGHTNESSES ? value : BRIGHTNESSES - 1;
                // All swatches are drawn in the slot's brightness, so they have to be coloured
                // again when it moves.
                RefreshSwatches();
                FrameNotifyParent(m_frameId, VN_PICKER_NOTIFY_CHANGED, 0, 0);
            }
            break;
        case VN_COLOR_CHILD_SWATCHES:
            // The range test keeps a notification without a valid colour from reaching the slot.
            // The swatches need no refresh here, because their colours depend on the brightness
            // and not on the choice.
            if (n->notifyId == GMCTLCOLORPICK_NOTIFY_PICKED && n->param < COLORS) {
                m_colors[m_curr].colorId = (uint32_t)n->param;
                FrameNotifyParent(m_frameId, VN_PICKER_NOTIFY_CHANGED, 0, 0);
            }
            break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 24, third = w / 3;
        VnSetRect(H, Child(VN_COLOR_CHILD_BACKGROUND), {0, 0}, {third, btnH});
        VnSetRect(H, Child(VN_COLOR_CHILD_EMBLEM), {third, 0}, {third, btnH});
        VnSetRect(H, Child(VN_COLOR_CHILD_PATTERN), {2 * third, 0}, {third, btnH});
        // The swatches take what the buttons and the slider leave. At height 200 they start at 28
        // and are 200 - 28 - 32 = 140 high, with the slider at 168; if there is no room they get
        // height 0.
        const float sliderH = 32, pickTop = btnH + 4, pickH = h > pickTop + sliderH ? h - pickTop - sliderH : 0;
        VnSetRect(H, Child(VN_COLOR_CHILD_SWATCHES), {0, pickTop}, {w, pickH});
        VnSetRect(H, Child(VN_COLOR_CHILD_BRIGHTNESS), {0, pickTop + pickH}, {w, sliderH});
    }

    // The messages a picker takes from the page. Random and load change the picker without
    // notifying the parent, so the page has to ask for the result itself.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildTabardColor* picker = static_cast<CVnGuildTabardColor*>(self);
        switch (hdr->msgId) {
        case VN_PICKER_MSG_RANDOM: picker->Random(); break;
        // Fills in just the three colours and leaves the rest of the struct alone. That lets the
        // page pass the same tabard to each picker in turn.
        case VN_PICKER_MSG_WRITE: {
            GuildTabard* tabard = (GuildTabard*)result;
            ASSERT(tabard && "tabard");
            tabard->backgroundColor = ConstColorPackGuild(picker->m_colors[0]);
            tabard->emblemColor = ConstColorPackGuild(picker->m_colors[1]);
            tabard->patternColor = ConstColorPackGuild(picker->m_colors[2]);
            break;
        }
        case VN_PICKER_MSG_LOAD:
            if (param)
                picker->Load(*(const GuildTabard*)param);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // Slot 0 is the background, 1 the emblem and 2 the pattern.
    ConstColorGuild m_colors[SLOTS] = {};
    uint32_t        m_curr = VN_COLOR_CHILD_EMBLEM;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void SetSlider(uint32_t value) {
        FrameSendMsg(Child(VN_COLOR_CHILD_BRIGHTNESS), CTL_SLIDER_MSG_SET_VALUE, (void*)(intptr_t)value, nullptr);
    }

    // Shows every colour in the current slot's brightness and marks the slot's chosen colour. It
    // must run after each change of slot or brightness.
    void RefreshSwatches() {
        ASSERT(m_curr < SLOTS && "m_currColor < arrsize(m_colors)");
        uint32_t swatches[COLORS];
        for (uint32_t s = 0; s < COLORS; ++s)
            swatches[s] = ConstColorPackGuild({s, m_colors[m_curr].brightness});
        const GmCtlColorPickColors colors = {swatches, m_colors[m_curr].colorId};
        FrameSendMsg(Child(VN_COLOR_CHILD_SWATCHES), GMCTLCOLORPICK_MSG_SET_COLORS, (void*)&colors, nullptr);
    }

    // The slider keeps its place: a new brightness shows when another slot
    // is chosen or a tabard is loaded.
    void Random() {
        // Masking with 15 gives 0 to 15, which fits both the 16 colours and the 16 brightness
        // steps.
        for (ConstColorGuild& c : m_colors) {
            c.brightness = RandGetUnsigned() & 15;
            c.colorId = RandGetUnsigned() & 15;
        }
        RefreshSwatches();
    }

    // A server's colour past the packed range reads as colour 0.
    void Load(const GuildTabard& tabard) {
        m_colors[0] = Split(tabard.backgroundColor);
        m_colors[1] = Split(tabard.emblemColor);
        m_colors[2] = Split(tabard.patternColor);
        // The slot being edited stays the same, so the slider and the swatches are set to its new
        // values.
        SetSlider(m_colors[m_curr].brightness);
        RefreshSwatches();
    }
};

// --- The pattern picker ----------------------------------------------------------------------------

class CVnGuildTabardPattern : public CUiCtl {
public:
    // Without a tabard the position stays at group 0, pattern 0.
    void OnCreate(void* record) override {
        const GuildTabard* tabard = (const GuildTabard*)CreateParam(record);
        FrameCreate(m_frameId, 0x4000, VN_PATTERN_CHILD_LABEL, CtlTextProc, TextEncodeId(TEXT_PATTERN), L"TxtPattern");
        ArrowButton(m_frameId, VN_PATTERN_CHILD_LEFT_LARGE, ARROW_LEFT_LARGE, L"BtnLeftLarge");
        ArrowButton(m_frameId, VN_PATTERN_CHILD_LEFT, 0, L"BtnLeft");
        ArrowButton(m_frameId, VN_PATTERN_CHILD_RIGHT, ARROW_RIGHT, L"BtnRight");
        ArrowButton(m_frameId, VN_PATTERN_CHILD_RIGHT_LARGE, ARROW_RIGHT_LARGE, L"BtnRightLarge");
        if (tabard)
            Load(*tabard);
    }

    // Only clicks on the four arrows get past the switch, so step always has a value when it is
    // used. The page hears of each move and then asks for the fields.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        VnPatternStep step;
        switch (n->childCode) {
        case VN_PATTERN_CHILD_LEFT_LARGE: step = VN_PATTERN_LEFT_LARGE; break;
        case VN_PATTERN_CHILD_LEFT: step = VN_PATTERN_LEFT; break;
        case VN_PATTERN_CHILD_RIGHT: step = VN_PATTERN_RIGHT; break;
        case VN_PATTERN_CHILD_RIGHT_LARGE: step = VN_PATTERN_RIGHT_LARGE; break;
        default: return;
        }
        m_pos = VnPatternStepOnce(m_pos, step);
        FrameNotifyParent(m_frameId, VN_PICKER_NOTIFY_CHANGED, 0, 0);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, b = 21;
        // The arrows are centred in the height and take 42 units at each side. At 280 by 50 they
        // sit at y 14.5, the label starts at 42 and is 196 wide, and the right arrows are at 238
        // and 259.
        const float y = h > b ? (h - b) / 2 : 0;
        VnSetRect(H, Child(VN_PATTERN_CHILD_LEFT_LARGE), {0, y}, {b, b});
        VnSetRect(H, Child(VN_PATTERN_CHILD_LEFT), {b, y}, {b, b});
        VnSetRect(H, Child(VN_PATTERN_CHILD_LABEL), {2 * b, 0}, {w > 4 * b ? w - 4 * b : 0, h});
        VnSetRect(H, Child(VN_PATTERN_CHILD_RIGHT), {w > 2 * b ? w - 2 * b : 0, y}, {b, b});
        VnSetRect(H, Child(VN_PATTERN_CHILD_RIGHT_LARGE), {w > b ? w - b : 0, y}, {b, b});
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildTabardPattern* picker = static_cast<CVnGuildTabardPattern*>(self);
        switch (hdr->msgId) {
        case VN_PICKER_MSG_RANDOM:
            // The remainder keeps the group in 0 to 8 and the pattern in 0 to 31. As in the colour
            // picker, the parent is not notified.
            picker->m_pos.group = RandGetUnsigned() % PATTERN_GROUPS;
            picker->m_pos.pattern = RandGetUnsigned() % PATTERNS;
            break;
        case VN_PICKER_MSG_WRITE: {
            GuildTabard* tabard = (GuildTabard*)result;
            ASSERT(tabard && "tabard");
            tabard->patternGroup = picker->m_pos.group;
            tabard->pattern = picker->m_pos.pattern;
            // The overlay cannot be edited here. It is carried over from the guild's present cape,
            // or is 0 without one, so that sending a new design does not drop it.
            const GuildTabard* current = CurrentCape();
            tabard->overlay = current ? current->overlay : 0;
            break;
        }
        case VN_PICKER_MSG_LOAD:
            if (param)
                picker->Load(*(const GuildTabard*)param);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // The group and the pattern within it. Load, the random case and VnPatternStepOnce all keep
    // both inside their tables.
    VnPatternPos m_pos = {0, 0};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // A server's group or pattern past the tables starts from 0.
    void Load(const GuildTabard& tabard) {
        m_pos.group = tabard.patternGroup < PATTERN_GROUPS ? tabard.patternGroup : 0;
        m_pos.pattern = tabard.pattern < PATTERNS ? tabard.pattern : 0;
    }
};

// --- The page --------------------------------------------------------------------------------------

class CVnGuildTabard : public CUiCtl {
public:
    // The descriptor must be for the tabard transaction. The cost is stored before either build,
    // because BuildEditor shows it and checks it against the gold.
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_GUILD_TABARD && "tabDesc->service == CHAR_TRANSACTION_GUILD_TABARD");
        m_cost = d->cost;
        if (GuildCliGetPlayerGuild())
            BuildEditor();
        else
            BuildNoGuild();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != VN_PICKER_NOTIFY_CHANGED || m_mode != VN_TABARD_MODE_EDITOR)
            return;
        switch (n->childCode) {
        case VN_TABARD_CHILD_COLOR:
        case VN_TABARD_CHILD_EMBLEM:
        case VN_TABARD_CHILD_PATTERN:
            // Asks only the picker that changed, which overwrites its own fields in m_tabard. The
            // doll and Accept follow, since both depend on the finished design.
            FrameSendMsg(n->childId, VN_PICKER_MSG_WRITE, nullptr, &m_tabard);
            ShowOnDoll();
            RefreshAccept();
            break;
        case VN_TABARD_CHILD_ZOOM: {
            // While m_zoom is true the next press goes to the near view, and after it the flag is
            // false and the press after that goes back to the far one.
            const uint32_t preset[2] = {m_zoom ? DOLL_VIEW_NEAR : DOLL_VIEW_FAR, 0};
            FrameSendMsg(Child(VN_TABARD_CHILD_DOLL), GM_API_DOLL_MSG_PRESET, (void*)preset, nullptr);
            m_zoom = !m_zoom;
            break;
        }
        case VN_TABARD_CHILD_ACCEPT: Accept(); break;
        case VN_TABARD_CHILD_RANDOM: Randomize(); break;
        case VN_TABARD_CHILD_CANCEL: FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0); break;
        default: break;
        }
    }

    // Without a guild only the help text and Cancel exist, so the layout stops after those two.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 28, cell = 100;
        const float bottom = h > btnH ? h - btnH : 0;
        VnSetRect(H, Child(VN_TABARD_CHILD_CANCEL), {w > cell ? w - cell : 0, bottom}, {cell, btnH});
        VnSetRect(H, Child(VN_TABARD_CHILD_HELP), {0, 0}, {w, 2 * LINE});
        if (m_mode != VN_TABARD_MODE_EDITOR)
            return;
        VnSetRect(H, Child(VN_TABARD_CHILD_RANDOM), {w > 2 * cell ? w - 2 * cell : 0, bottom}, {cell, btnH});
        VnSetRect(H, Child(VN_TABARD_CHILD_ACCEPT), {w > 3 * cell ? w - 3 * cell : 0, bottom}, {cell, btnH});
        // In the editor the doll takes the left half and the pickers the right half, between the
        // help text and the price. At 560 by 480 that area runs from 32 to 428, or 396: the
        // colours get 178.2, the pattern 39.6 and the emblem 178.2.
        const float goldY = bottom > 24 ? bottom - 24 : 0, half = w / 2, top = 2 * LINE;
        VnSetRect(H, Child(VN_TABARD_CHILD_GOLD), {0, goldY}, {w, 24});
        VnSetRect(H, Child(VN_TABARD_CHILD_DOLL), {0, top}, {half, goldY > top ? goldY - top : 0});
        // This lies on top of the doll's corner, which works because BuildEditor puts the doll on
        // layer -1.
        VnSetRect(H, Child(VN_TABARD_CHILD_ZOOM), {4, top + 4}, {21, 21});
        const float area = goldY > top ? goldY - top : 0;
        VnSetRect(H, Child(VN_TABARD_CHILD_COLOR), {half, top}, {half, area * 0.45f});
        VnSetRect(H, Child(VN_TABARD_CHILD_PATTERN), {half, top + area * 0.45f}, {half, area * 0.1f});
        VnSetRect(H, Child(VN_TABARD_CHILD_EMBLEM), {half, top + area * 0.55f}, {half, area * 0.45f});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {560, 480};
        Answer(1);
    }

    // Only VN_TABARD_MSG_GET is answered. The game messages return false even when the page has
    // acted on them.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildTabard* page = static_cast<CVnGuildTabard*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case VN_TABARD_MSG_GET:
            // Hands out a copy of the design and the mode, so the caller cannot change the page's
            // own state through it.
            if (result)
                *(VnTabardState*)result = {page->m_tabard, page->m_mode};
            *answer = 1;
            return true;
        case UI_MSG_GUILD_CHANGED:
            // The player may now have a guild, so the help page gives way to the editor. The old
            // children go first, because both modes use the same child codes for the help text and
            // Cancel.
            if (page->m_mode == VN_TABARD_MODE_NO_GUILD) {
                FrameDestroyChildren(page->m_frameId);
                FrameUnregisterMsg(page->m_frameId, UI_MSG_GUILD_CHANGED);
                page->m_mode = VN_TABARD_MODE_NONE;
                page->BuildEditor();
            }
            break;
        case UI_MSG_GUILD_LIST_RESET:
            // The way back from the editor to the help page. The editor's messages are
            // unregistered here, and BuildNoGuild then registers the one that can bring the editor
            // back.
            if (page->m_mode == VN_TABARD_MODE_EDITOR) {
                FrameDestroyChildren(page->m_frameId);
                for (uint32_t msg : s_editorMsgs)
                    FrameUnregisterMsg(page->m_frameId, msg);
                page->m_mode = VN_TABARD_MODE_NONE;
                page->m_pending = CVnPending(CHAR_TRANSACTION_GUILD_TABARD);   // its outcome is no longer heard
                page->BuildNoGuild();
            }
            break;
        // A new rank can grant or take away the right to buy, which CanAccept reads afresh.
        case UI_MSG_GUILD_RANK_CHANGED:
            if (page->m_mode == VN_TABARD_MODE_EDITOR)
                page->RefreshAccept();
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED: page->RefreshAccept(); break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            // Acts only on an answer to this page's own request. The refresh comes after Take
            // because CanAccept looks at the pending state.
            if (page->m_pending.Take(words)) {
                page->RefreshAccept();
                VnShowRefusal(page->m_frameId, VN_TABARD_CHILD_BOX, words[0], words[1]);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            // A bought cape ends the work of this page, so the parent is asked to close it.
            if (page->m_pending.Take(words))
                FrameNotifyParent(page->m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        default: break;
        }
        return false;
    }

private:
    uint32_t    m_cost = 0;
    uint32_t    m_mode = VN_TABARD_MODE_NONE;
    // The design as the doll shows it and as Accept sends it. The pickers hold their own values,
    // and this copy changes only when they are asked to write.
    GuildTabard m_tabard = {};
    bool        m_zoom = true;
    // Set once a design has been sent. It blocks a second Accept until the answer arrives or the
    // editor is torn down.
    CVnPending  m_pending{CHAR_TRANSACTION_GUILD_TABARD};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Listens for a guild change only, which is what ends this mode.
    void BuildNoGuild() {
        FrameCreate(m_frameId, 0x40000, VN_TABARD_CHILD_HELP, CtlTextProc, TextEncodeId(TEXT_NO_GUILD), L"TxtHelp");
        FrameCreate(m_frameId, 0x220000, VN_TABARD_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_CHANGED);
        m_mode = VN_TABARD_MODE_NO_GUILD;
    }

    // Builds all children, then switches the mode, then sets the first design. Randomize and
    // ShowOnDoll send to the pickers and the doll, so those must exist by then.
    void BuildEditor() {
        for (uint32_t msg : s_editorMsgs)
            FrameRegisterMsg(m_frameId, msg);
        const GuildTabard* current = CurrentCape();
        // The pickers are handed this local copy as their creation parameter. The colour and
        // pattern pickers read it in OnCreate and keep no pointer, so it may end with this method.
        GuildTabard        copy = current ? *current : GuildTabard{};
        uint32_t help = FrameCreate(m_frameId, 0x40000, VN_TABARD_CHILD_HELP, CtlTextProc, TextEncodeId(TEXT_HELP),
                                    L"TxtHelp");
        CtlTextSetFormat(help, HELP_STYLE);
        uint32_t doll = FrameCreate(m_frameId, 0, VN_TABARD_CHILD_DOLL, GmAgentDollProc, nullptr, L"Doll");
        FrameSetLayer(doll, -1);
        FrameSendMsg(doll, GM_API_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        const uint32_t preset[2] = {DOLL_VIEW_FAR, 0};
        FrameSendMsg(doll, GM_API_DOLL_MSG_PRESET, (void*)preset, nullptr);
        ArrowButton(m_frameId, VN_TABARD_CHILD_ZOOM, ARROW_ZOOM, L"BtnZoom");
        // Null tells the pickers that there is no cape, which is not the same as a zeroed one: the
        // colour picker then starts at brightness 8 instead of 0.
        const void* create = current ? &copy : nullptr;
        FrameCreate(m_frameId, 0, VN_TABARD_CHILD_COLOR, VnGuildTabardColorProc, create, L"ColorPicker");
        FrameCreate(m_frameId, 0, VN_TABARD_CHILD_PATTERN, VnGuildTabardPatternProc, create, L"PatternPicker");
        FrameCreate(m_frameId, 0, VN_TABARD_CHILD_EMBLEM, VnGuildTabardEmblemProc, create, L"EmblemPicker");
        uint32_t gold = FrameCreate(m_frameId, 0x20000, VN_TABARD_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)m_cost, nullptr);
        FrameCreate(m_frameId, 0x20000, VN_TABARD_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT), L"BtnAccept");
        FrameCreate(m_frameId, 0x20000, VN_TABARD_CHILD_RANDOM, UiCtlBtnProc, TextEncodeId(TEXT_RANDOM), L"BtnRandom");
        FrameCreate(m_frameId, 0x20000, VN_TABARD_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        // OnNotify ignores everything outside this mode, so notifications sent while the children
        // are being created have no effect.
        m_mode = VN_TABARD_MODE_EDITOR;
        // An existing cape is the starting point, and Accept stays disabled until the design
        // differs from it. Without a cape, Randomize fills m_tabard from the pickers.
        if (current) {
            m_tabard = *current;
            ShowOnDoll();
        } else {
            Randomize();
        }
        RefreshAccept();
    }

    void ShowOnDoll() { FrameSendMsg(Child(VN_TABARD_CHILD_DOLL), GM_API_DOLL_MSG_CAPE, &m_tabard, nullptr); }

    // Works in two passes: every picker draws new values, then every picker writes its fields into
    // m_tabard. The second pass is needed because a picker does not notify the page after a random
    // draw.
    void Randomize() {
        static const uint32_t pickers[] = {VN_TABARD_CHILD_COLOR, VN_TABARD_CHILD_EMBLEM, VN_TABARD_CHILD_PATTERN};
        for (uint32_t code : pickers)
            FrameSendMsg(Child(code), VN_PICKER_MSG_RANDOM, nullptr, nullptr);
        for (uint32_t code : pickers)
            FrameSendMsg(Child(code), VN_PICKER_MSG_WRITE, nullptr, &m_tabard);
        ShowOnDoll();
        RefreshAccept();
    }

    // Reads gold, rank and cape at the moment of the call and stores none of them. The page
    // therefore has to refresh Accept whenever a message says that one of them changed.
    bool CanAccept() const {
        return VnTabardCanAccept(m_pending.IsSet(), GuildCliGetPlayerGuild() != 0, m_cost, ItemCliGetGold(),
                                 GuildCliGetPlayerRank(), CurrentCape(), m_tabard);
    }

    // The button exists only in the editor, so the lookup may give 0 and nothing is done.
    void RefreshAccept() {
        if (uint32_t accept = Child(VN_TABARD_CHILD_ACCEPT))
            FrameEnable(accept, CanAccept() ? 1 : 0);
    }

    // Checks again at the click, because gold, rank or guild may have changed since the last
    // refresh. If the check fails, nothing is sent and the button is brought up to date.
    void Accept() {
        if (!CanAccept()) {
            RefreshAccept();
            return;
        }
        CharCliGuildTabard(m_cost, m_tabard);
        // Disabled directly, because RefreshAccept would not yet see the request as pending here.
        // Once m_pending is set, later refreshes keep the button off.
        FrameEnable(Child(VN_TABARD_CHILD_ACCEPT), 0);
        m_pending.Set();
    }
};

}  // namespace

// Moves through 9 groups of 32 patterns as one ring of 288 positions. The large steps change the
// group and keep the pattern; the small ones change the pattern and carry into the group. The
// position passed in must already be within the tables.
VnPatternPos VnPatternStepOnce(VnPatternPos pos, VnPatternStep step) {
    switch (step) {
    // Group 0 is replaced by 9 before the subtraction, since the fields are unsigned: {0, 5}
    // becomes {8, 5}.
    case VN_PATTERN_LEFT_LARGE: pos.group = (pos.group == 0 ? PATTERN_GROUPS : pos.group) - 1; break;
    case VN_PATTERN_LEFT:
        // Pattern 0 is set to 32 first, and the common decrement below makes it 31. So {0, 0} goes
        // to {8, 31} and {3, 0} to {2, 31}.
        if (pos.pattern == 0) {
            pos.pattern = PATTERNS;
            pos.group = (pos.group == 0 ? PATTERN_GROUPS : pos.group) - 1;
        }
        --pos.pattern;
        break;
    case VN_PATTERN_RIGHT:
        // Past the last pattern the next group starts at 0: {2, 31} becomes {3, 0}, and {8, 31}
        // wraps round to {0, 0}.
        if (++pos.pattern >= PATTERNS) {
            pos.pattern = 0;
            pos.group = pos.group + 1 >= PATTERN_GROUPS ? 0 : pos.group + 1;
        }
        break;
    // The group alone wraps, so {8, 5} becomes {0, 5}.
    case VN_PATTERN_RIGHT_LARGE: pos.group = pos.group + 1 >= PATTERN_GROUPS ? 0 : pos.group + 1; break;
    }
    return pos;
}

// All conditions must hold: no request is waiting, the player has a guild, the gold covers the
// cost (an exact match is enough), and the rank is at least GUILD_RANK_LEADER. A guild without a
// cape may buy any design; one with a cape only a design that differs from it.
bool VnTabardCanAccept(bool pending, bool inGuild, uint32_t cost, uint32_t gold, uint32_t rank,
                       const GuildTabard* current, const GuildTabard& edited) {
    return !pending && inGuild && cost <= gold && rank >= GUILD_RANK_LEADER && (!current || Differs(*current, edited));
}

// Meant for FrameSubclass on an existing button, as ArrowButton does, and not for creating a frame
// by itself.
uint32_t VnArrowButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnArrowButton>(hdr, param, result);
}

// The creation parameter is a GuildTabard or null.
uint32_t VnGuildTabardColorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildTabardColor>(hdr, param, result);
}

// Takes the same creation parameter and the same picker messages as the colour picker, so the page
// can treat both alike.
uint32_t VnGuildTabardPatternProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildTabardPattern>(hdr, param, result);
}

// Needs a VnPageDescriptor for the tabard transaction as its creation parameter; OnCreate asserts
// on null or another service.
uint32_t VnGuildTabardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildTabard>(hdr, param, result);
}
