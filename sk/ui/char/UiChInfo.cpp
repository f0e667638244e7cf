// The info card: one text control a line, filled from the character record's
// summary; an undecodable summary shows one line that says so.
#include "sk/ui/char/UiChInfo.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/char/UiChSummary.h"
#include "sk/ui/controls/UiCtl.h"

#include <algorithm>
#include <cstring>

namespace {

// Counted in units without the terminator, so the buffers below hold NAME_CHARS + 1.
constexpr uint32_t NAME_CHARS           = 20;
constexpr uint32_t APPEARANCE_SLOT_SEX  = 6;
constexpr uint32_t TEXT_NAME            = 8;
constexpr uint32_t TEXT_NO_PROFESSION   = 3;
constexpr uint32_t TEXT_MARKER_MALE     = 11;
constexpr uint32_t TEXT_MARKER_FEMALE   = 10;
constexpr uint32_t TEXT_LOCATION        = 455;
constexpr uint32_t TEXT_PVE             = 456;
constexpr uint32_t TEXT_PVP             = 457;
constexpr uint32_t TEXT_LEVEL           = 458;
constexpr uint32_t TEXT_INVALID         = 460;
constexpr uint32_t TEXT_INSTANCE        = 511;
constexpr uint32_t TEXT_TWO_PROFESSIONS = 767;
constexpr uint32_t NAME_TEXT_STYLE      = 8;
constexpr uint32_t LINE_STYLES          = 0x300;
constexpr float    MARGIN               = 15;
constexpr float    MIN_WIDTH = 256, MIN_HEIGHT = 140;

// FLAG_PVP is bit 0, so masking alone gives the 0 or 1 that the PvP query returns. FLAG_VALID is 2
// and has to be turned into 0 or 1 first.
enum : uint32_t {
    FLAG_PVP   = 1,
    FLAG_VALID = 2,
    FLAG_FLAG  = 4,
};

// Creation order, which is also the layout order.
constexpr uint32_t LAYOUT[] = {CHARINFO_CHILD_NAME,    CHARINFO_CHILD_PROFESSION, CHARINFO_CHILD_PLAY_TYPE,
                               CHARINFO_CHILD_CHAPTER, CHARINFO_CHILD_LEVEL,      CHARINFO_CHILD_LOCATION,
                               CHARINFO_CHILD_INVALID};
// The lines that depend on a decoded summary and are shown or hidden as a group. The name is left
// out because it stays visible for an invalid summary, and the invalid line because it is switched
// the opposite way.
constexpr uint32_t SUMMARY_LINES[] = {CHARINFO_CHILD_CHAPTER, CHARINFO_CHILD_LEVEL, CHARINFO_CHILD_LOCATION,
                                      CHARINFO_CHILD_PROFESSION, CHARINFO_CHILD_PLAY_TYPE};

// The card's state; its handlers are CCharInfoCtl's below.
struct CCharInfoCard : CUiCtl {
    wchar_t  m_characterName[NAME_CHARS + 1] = {};
    int32_t  chapter       = -1;
    uint32_t flags         = 0;
    // Here 11 stands for none, but a valid summary may also store 0 in these fields. Show treats
    // both as no profession when it builds the text.
    uint32_t profPrimary   = CHARINFO_PROF_NONE;
    uint32_t profSecondary = CHARINFO_PROF_NONE;
};

// Children are found by code on every use; the card stores no child ids, so the codes must stay
// unique within it.
uint32_t Child(const CCharInfoCard* card, uint32_t code) { return FrameGetChild(card->m_frameId, code); }

void SetLine(const CCharInfoCard* card, uint32_t code, CodedString text) {
    CtlTextSetCodedText(Child(card, code), text);
}

// A character whose record is gone (or renamed) shows as an invalid summary.
void Show(CCharInfoCard* card, const wchar_t* name) {
    // A null name becomes the empty string, and the lookup below uses this stored copy rather than
    // the argument.
    StrCopy(card->m_characterName, name ? name : L"", NAME_CHARS + 1);
    GcApiCharacter character = {};
    bool           found     = GcApiFindCharacter(card->m_characterName, &character) != 0;
    // The zeroed buffer is one unit longer than a full name, so a 20-unit record name still ends
    // in a null when StrCmp reads it.
    wchar_t foundName[NAME_CHARS + 1] = {};
    memcpy(foundName, character.name, sizeof(character.name));
    if (found && StrCmp(foundName, card->m_characterName)) {
        LogMsg(1, "Info card: the record found is not the character asked for");
        found = false;
    }
    CCharSummary summary;
    uint32_t     needsUpgrade = 0;
    // The record states its own summary size. Capping it at the size of the array keeps Unpack
    // from being told to read beyond it.
    uint32_t     bytes        = std::min<uint32_t>(character.summaryBytes, sizeof(character.summary));
    // Evaluated left to right: Unpack runs only for a record that was found, and needsUpgrade is
    // tested only after Unpack has had the chance to set it. A summary that decodes but needs an
    // upgrade counts as invalid too.
    bool         valid        = found && summary.Unpack(bytes, character.summary, &needsUpgrade) && !needsUpgrade;

    const CharSummaryFields& f      = summary.Fields();
    // Worked out before the validity test because the invalid line carries the marker as well.
    TextStringId             marker = CharDataAppearanceUnpack(APPEARANCE_SLOT_SEX, f.appearance) ? TEXT_MARKER_FEMALE
                                                                                                : TEXT_MARKER_MALE;
    SetLine(card, CHARINFO_CHILD_NAME, TextEncode(TEXT_NAME, {TextParam(TEXT_PARAM_STR1, card->m_characterName)}));
    if (!valid) {
        for (uint32_t code : SUMMARY_LINES)
            FrameShow(Child(card, code), 0);
        FrameShow(Child(card, CHARINFO_CHILD_INVALID), 1);
        SetLine(card, CHARINFO_CHILD_INVALID, TextEncodeAppendId(TextEncodeId(TEXT_INVALID), marker));
        // Resets what the queries report, so that after an invalid summary they answer chapter -1,
        // professions 11 and flags 0 instead of the previous character's values.
        card->chapter     = -1;
        card->profPrimary = card->profSecondary = CHARINFO_PROF_NONE;
        card->flags       = 0;
        FrameInvalidateSize(card->m_frameId);
        return;
    }
    // An earlier Show may have hidden these lines, for an invalid summary or for a PvP character's
    // chapter, so all of them are shown again before the PvP case below hides the chapter.
    for (uint32_t code : SUMMARY_LINES)
        FrameShow(Child(card, code), 1);
    FrameShow(Child(card, CHARINFO_CHILD_INVALID), 0);
    card->chapter       = (int32_t)f.chapter;
    card->profPrimary   = summary.GetPrimaryProfession();
    card->profSecondary = f.secondaryProfession;
    card->flags         = (f.isPvp ? (uint32_t)FLAG_PVP : 0u) | FLAG_VALID | (f.flag ? (uint32_t)FLAG_FLAG : 0u);

    if (summary.HasLocationInstance())
        SetLine(card, CHARINFO_CHILD_LOCATION, TextEncode(TEXT_LOCATION, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(TEXT_INSTANCE))}));
    else if (f.map && f.map < CONST_MISSIONS) {
        // The test above limits the index to 1 up to CONST_MISSIONS - 1, so neither map 0 nor an
        // id past the table is looked up.
        const uint32_t name = ConstMissionGetClientData(f.map)[MISSION_CLIENT_DATA_NAME_TEXT];
        SetLine(card, CHARINFO_CHILD_LOCATION,
                TextEncode(TEXT_LOCATION, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(name))}));
    }

    if (f.isPvp) {
        SetLine(card, CHARINFO_CHILD_PLAY_TYPE, TextEncodeAppendId(TextEncodeId(TEXT_PVP), marker));
        // Must come after the loop that shows all summary lines, or the chapter would reappear for
        // a PvP character.
        FrameShow(Child(card, CHARINFO_CHILD_CHAPTER), 0);
    } else {
        SetLine(card, CHARINFO_CHILD_PLAY_TYPE, TextEncodeAppendId(TextEncodeId(TEXT_PVE), marker));
        if (f.chapter >= 1 && f.chapter <= 5)
            SetLine(card, CHARINFO_CHILD_CHAPTER, TextEncodeAppendId(TextEncodeId(ConstChapterGetName(f.chapter)), marker));
    }
    SetLine(card, CHARINFO_CHILD_LEVEL,
            TextEncodeAppendId(TextEncode(TEXT_LEVEL, {TextParam(TEXT_PARAM_NUM1, f.level)}), marker));

    // Folds 11 and above into 0, so a single nonzero test covers both ways of saying none. For
    // example, 3 and 11 become 3 and 0 and give one profession name, while 11 and 11 become 0 and
    // 0 and give the text for no profession.
    uint32_t primary   = card->profPrimary >= CHARINFO_PROF_NONE ? 0 : card->profPrimary;
    uint32_t secondary = card->profSecondary >= CHARINFO_PROF_NONE ? 0 : card->profSecondary;
    CodedString professions;
    if (secondary)
        professions = TextEncode(TEXT_TWO_PROFESSIONS,
                                 {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(primary))),
                                  TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(ConstCharGetProfessionName(secondary)))});
    else if (primary)
        professions = TextEncodeId(ConstCharGetProfessionName(primary));
    else
        professions = TextEncodeId(TEXT_NO_PROFESSION);
    SetLine(card, CHARINFO_CHILD_PROFESSION, TextEncodeAppendId(professions, marker));
    // The set of visible lines and their texts may have changed, and with them the height that
    // Measure returns.
    FrameInvalidateSize(card->m_frameId);
}

// The children have to exist before Show runs, since it fills them through their codes.
void Create(CCharInfoCard* card, const wchar_t* name) {
    for (uint32_t code : LAYOUT) {
        uint32_t child = FrameCreate(card->m_frameId, code == CHARINFO_CHILD_INVALID ? 0 : LINE_STYLES, code,
                                     CtlTextProc, nullptr, nullptr);
        if (code == CHARINFO_CHILD_NAME)
            FrameSetTextStyle(child, NAME_TEXT_STYLE);
    }
    Show(card, name);
}

void Layout(const CCharInfoCard* card, const FrameSizeMsg* size) {
    float top = size->contentHeight - MARGIN;
    float gap = FrameGetFontHeight(card->m_frameId) / 2;
    // A frame narrower than both margins gives a width of 0 rather than a negative one.
    float width = std::max(0.0f, size->contentWidth - 2 * MARGIN);
    for (uint32_t code : LAYOUT) {
        uint32_t child = Child(card, code);
        // Hidden lines take no room, so the lines after a hidden chapter or location move up.
        if (!child || !FrameIsShown(child))
            continue;
        float height = FrameMeasureSize(child, {width, top}).height;
        top -= height;
        FrameSetRect(child, FramePoint{MARGIN, top}, FrameSize{width, height});
        top -= gap;
    }
}

// Has to skip the same hidden lines and add the same gap as Layout, otherwise the stacked lines
// would not fit the height asked for. Two lines of 20 with a gap of 8 give 30 + 28 + 28 = 86,
// which MIN_HEIGHT raises to 140.
void Measure(const CCharInfoCard* card, FrameMeasureMsg* measure) {
    if (!measure->wanted)
        return;
    float width = 0, height = 2 * MARGIN;
    float gap   = FrameGetFontHeight(card->m_frameId) / 2;
    for (uint32_t code : LAYOUT) {
        uint32_t child = Child(card, code);
        if (!child || !FrameIsShown(child))
            continue;
        FrameSize s = FrameMeasureSize(child, {measure->width, measure->height});
        width       = std::max(width, s.width);
        height += s.height + gap;
    }
    *measure->wanted = FrameSize{std::max(MIN_WIDTH, width + MARGIN), std::max(MIN_HEIGHT, height)};
}

// A query's answer: its value in the result word, then 1.
template <class T>
uint32_t Reply(void* result, T value) {
    // T fixes how many bytes are written through the untyped pointer, so each query must pass the
    // type its message documents: int32 for the chapter, uint32 for the others.
    ASSERT(result);
    *(T*)result = value;
    return 1;
}

class CCharInfoCtl : public CCharInfoCard {
public:
    void OnCreate(void* param) override {
        Create(this, (const wchar_t*)CreateParam(param));
        Answer(0);
    }
    void OnSize(void* param) override {
        if (param)
            Layout(this, (const FrameSizeMsg*)param);
    }
    void OnMeasure(void* param) override {
        if (param) {
            Measure(this, (FrameMeasureMsg*)param);
            Answer(1);
        }
    }
    // The card's queries; every other class message stops here unanswered.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CCharInfoCard* card = static_cast<CCharInfoCtl*>(ctl);
        switch (hdr->msgId) {
        case CHARINFO_MSG_GET_CHAPTER: *answer = Reply(result, card->chapter); return true;
        case CHARINFO_MSG_IS_PVP: *answer = Reply(result, (uint32_t)(card->flags & FLAG_PVP)); return true;
        case CHARINFO_MSG_GET_PROF_PRIMARY: *answer = Reply(result, card->profPrimary); return true;
        case CHARINFO_MSG_GET_PROF_SECONDARY: *answer = Reply(result, card->profSecondary); return true;
        case CHARINFO_MSG_SUMMARY_IS_VALID:
            *answer = Reply(result, (uint32_t)((card->flags & FLAG_VALID) ? 1 : 0));
            return true;
        case CHARINFO_MSG_SHOW:
            // The parameter may be null, which Show takes as an empty name.
            Show(card, (const wchar_t*)param);
            *answer = 1;
            return true;
        default:
            *answer = 0;
            // Ids from FRAME_MSG_EX up are claimed with answer 0; lower ids return false and are
            // left to the control's ordinary handling.
            return hdr->msgId >= FRAME_MSG_EX;
        }
    }
};

}  // namespace

uint32_t CharInfoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharInfoCtl>(hdr, param, result);
}
