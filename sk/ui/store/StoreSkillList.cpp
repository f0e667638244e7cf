// The skill list of a skill pack: per profession a header and rows of two
// skills (icon and name), sorted by name once every name of a section has
// been decoded, and the pack's skill counts for the details page.
#include "sk/ui/store/StorePrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/shared/UiPalette.h"
#include "sk/ui/store/StoreFile.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr uint32_t CHAPTERS    = 6;
constexpr uint32_t PROFESSIONS = 11;
// Indexed by profession; SkillHeader falls back to entry 0 for a number out of range.
const uint32_t     PROFESSION_TEXTS[PROFESSIONS] = {57818, 2041, 2042, 2043, 2044, 2045,
                                                    2046,  2047, 2048, 31548, 31549};

struct StoreSkillEntry {
    uint32_t chapter;
    uint32_t profession;
    // Empty until OnTextReady stores the decoded name; the sort waits until no name in the section
    // is empty.
    wchar_t  name[128];
    uint32_t skillId;
};

uint32_t SkillKey(uint32_t chapter, uint32_t profession, uint32_t skill) {
    if (chapter >= 0xFF)
        ErrAssert("chapter < 0xFF", __FILE__, __LINE__);
    if (profession >= 0xFF)
        ErrAssert("profession < 0xFF", __FILE__, __LINE__);
    if (skill >= 0xFFFF)
        ErrAssert("skillId < 0xFFFF", __FILE__, __LINE__);
    // Chapter in the top byte, profession in the next, skill in the low 16 bits: chapter 2,
    // profession 3, skill 100 gives 0x02030064. OnTextReady takes the key apart by the same
    // layout, so both must change together.
    return ((profession | chapter << 8) << 16) | skill;
}

// --- A header of a profession -------------------------------------------------------------

class SkillHeader : public CUiCtl {
public:
    void OnCreate(void* param) override {
        uint32_t profession = StoreWordOf(CreateParam(param));
        uint32_t text = FrameCreate(m_frameId, 0x300, 0, CtlTextProc,
                                    TextEncodeId(PROFESSION_TEXTS[profession < PROFESSIONS ? profession : 0]), nullptr);
        if (text)
            FrameSetTextStyle(text, 8);
        uint32_t picture = FrameCreate(m_frameId, 0x300, 1, CtlImgProc, nullptr, nullptr);
        StoreSetPicture(picture, 200559, 16, 16, 1, 1);
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        FrameRect           m    = {0, 0, size->contentWidth, size->contentHeight};
        // Both children are placed from the same rectangle, the text first and then the picture,
        // with half a font height taken off the left after each.
        for (uint32_t code : {0u, 1u}) {
            if (uint32_t child = FrameGetChild(m_frameId, code)) {
                StorePlace(child, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &m, nullptr);
                FrameMarginsShrink(FrameGetFontHeight(m_frameId) / 2, FRAME_EDGE_LEFT, &m);
            }
        }
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            FrameSize text = {0, 0};
            if (uint32_t child = FrameGetChild(m_frameId, 0))
                text = FrameMeasureSize(child, FrameSize{m->width, 1000});
            *m->wanted = FrameSize{m->width, std::fmax(16.0f, text.height)};
        }
        Answer(0);
    }
};

uint32_t SkillHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<SkillHeader>(hdr, param, result);
}

// --- A row of two skills -----------------------------------------------------------------

class CStoreSkillRowCtl : public CUiCtl {
public:
    uint32_t m_skill[2] = {0, 0};
    // 1 once the slot's icon has been set; until then OnTime tries again.
    uint32_t m_ready[2] = {0, 0};

    void OnCreate(void*) override {
        for (uint32_t slot = 0; slot < 2; ++slot) {
            // Child codes 0 and 1 are the texts, 2 and 3 the icons of the same slots. The other
            // methods find the children by these codes.
            FrameCreate(m_frameId, 0x300, slot, CtlTextProc, nullptr, nullptr);
            FrameCreate(m_frameId, 0x300, 2 + slot, CtlImgProc, nullptr, nullptr);
        }
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }
    void ShowIcon(uint32_t slot) {
        uint32_t file = UiSkillGetIconFileId(m_skill[slot]);
        // Without a file id, or when the request answers false, m_ready stays 0 and the next time
        // message asks again.
        if (file && StoreFileRequestClose(file)) {
            m_ready[slot] = 1;
            StoreSetPicture(FrameGetChild(m_frameId, 2 + slot), file, 32, 32, 1, 1);
        }
    }
    void Set(const StoreSkillEntry* entries) {
        for (uint32_t slot = 0; slot < 2; ++slot) {
            m_skill[slot] = entries ? entries[slot].skillId : 0;
            // The row may have shown another skill before a sort, so its icon has to be requested
            // afresh.
            m_ready[slot] = 0;
            uint32_t text = FrameGetChild(m_frameId, slot);
            if (!text)
                continue;
            // Skill 0 is the empty half of a section's last row when the number of skills is odd.
            // Past this test entries can't be null, because null gives skill 0 above.
            if (!m_skill[slot]) {
                CtlTextSetText(text, L"");
                continue;
            }
            CtlTextSetText(text, entries[slot].name);
            bool elite = m_skill[slot] < CONST_SKILLS && (ConstSkillGetData(m_skill[slot])->flags & 4);
            CtlTextSetColor(text, elite ? 0xffe6b932 : UI_COLOR_TEXT);
            ShowIcon(slot);
        }
    }
    void OnTime(void*) override {
        for (uint32_t slot = 0; slot < 2; ++slot) {
            if (m_skill[slot] && !m_ready[slot])
                ShowIcon(slot);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != 70)
            return false;
        static_cast<CStoreSkillRowCtl*>(ctl)->Set((const StoreSkillEntry*)param);
        *answer = 0;
        return true;
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // Slot 1 starts at half the width. With a width of 400 and a font height of 16, h is 8:
        // its icon is at 200 and its text at 240, 160 wide. The fmax calls below keep the text
        // width positive in a narrow frame.
        const float         h    = FrameGetFontHeight(m_frameId) / 2, half = size->contentWidth / 2;
        for (uint32_t slot = 0; slot < 2; ++slot) {
            if (uint32_t icon = FrameGetChild(m_frameId, 2 + slot))
                FrameMoveToFromTop(icon, slot * half, h), FrameSetSize(icon, FrameSize{32, 32});
            if (uint32_t text = FrameGetChild(m_frameId, slot)) {
                FrameSize s = FrameMeasureSize(text, FrameSize{std::fmax(1.0f, half - 32 - h), 1000});
                FrameMoveToFromTop(text, slot * half + 32 + h, h);
                FrameSetSize(text, FrameSize{std::fmax(1.0f, half - 32 - h), s.height});
            }
        }
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, 32 + FrameGetFontHeight(m_frameId) / 2};
    }
};

uint32_t SkillRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreSkillRowCtl>(hdr, param, result);
}

// --- The list ---------------------------------------------------------------------------------

class CStoreSkillListCtl : public CUiCtl {
public:
    // Code of the next list item, shared by headers and rows. The codes are not stored with the
    // entries: Resend counts them again by chapter and profession, so Fill has to add the sections
    // in that same order.
    uint32_t                m_nextCode = 0;
    uint32_t                m_section[CHAPTERS][PROFESSIONS] = {};
    TArray<StoreSkillEntry> m_entries[CHAPTERS][PROFESSIONS];
    // Number of core skills, then of the pack's own chapter; ClassMsg hands both back.
    uint32_t                m_counts[2] = {0, 0};

    uint32_t List() const {
        uint32_t view = FrameGetChild(m_frameId, 0);
        return view ? CtlViewGetPage(view) : 0;
    }
    void OnCreate(void*) override {
        uint32_t title = FrameCreate(m_frameId, 0x300, 1, CtlTextProc, TextEncodeId(353), nullptr);
        if (title) {
            CtlTextSetColor(title, UI_COLOR_TEXT_HIGHLIGHT);
            CtlTextSetFormat(title, 16);
            FrameSetTextStyle(title, 8);
        }
        CtlViewChild page = {0x300, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, 0x20300, 0, UiCtlViewProc, &page, nullptr);
    }
    void Append(uint32_t chapter, uint32_t profession, uint32_t* counter) {
        uint32_t iterator = 0, skill = 0;
        while (ConstSkillIterate(chapter, profession, &iterator, &skill)) {
            // Skills with either flag are left out of the list and of the counts; AddSection
            // repeats the test for the core skills.
            if (ConstSkillGetData(skill)->flags & (0x80000 | 0x2000000))
                continue;
            StoreSkillEntry entry = {chapter, profession, {0}, skill};
            m_entries[chapter][profession].Add(entry);
            ++*counter;
        }
    }
    // A header, the entries of (c, p) (with those of chapter 0 first for a
    // section with core), rows of two, and the name requests.
    void AddSection(uint32_t c, uint32_t p, bool withCore) {
        uint32_t list = List();
        if (!list || c >= CHAPTERS || p >= PROFESSIONS)
            return;
        uint32_t         headerCode = m_nextCode++;
        CtlFrameListItem header     = {0x300, headerCode, SkillHeaderProc, StoreWord(p)};
        CtlFrameListAddItem(list, header);
        m_section[c][p] = 1;
        TArray<StoreSkillEntry>& entries = m_entries[c][p];
        if (withCore) {
            uint32_t iterator = 0, skill = 0;
            while (ConstSkillIterate(0, p, &iterator, &skill)) {
                if (ConstSkillGetData(skill)->flags & (0x80000 | 0x2000000))
                    continue;
                // The entry says chapter 0, but it is stored under (c, p) and its name is
                // requested with c in the key. OnTextReady finds the array by the key, so a key
                // with chapter 0 would lead it to another section.
                StoreSkillEntry entry = {0, p, {0}, skill};
                entries.Add(entry);
                ++m_counts[0];
            }
        }
        Append(c, p, &m_counts[1]);
        // Rounded up: five entries need three rows. The rows start empty and get their skills from
        // Resend.
        for (uint32_t i = 0; i < (entries.Count() + 1) / 2; ++i) {
            CtlFrameListItem row = {0x300, m_nextCode++, SkillRowProc, nullptr};
            CtlFrameListAddItem(list, row);
        }
        // Requested last, when the section's entries and rows are there for the answers to fill.
        for (const StoreSkillEntry& entry : entries)
            FrameTextDecode(m_frameId, TextEncodeId(ConstSkillGetData(entry.skillId)->nameText),
                            SkillKey(c, p, entry.skillId));
        // Hidden, not removed: the header keeps its code, which Resend counts.
        if (!entries.Count() && !withCore)
            CtlFrameListShowItem(list, headerCode, 0);
    }
    void Fill(uint32_t row) {
        m_counts[0] = m_counts[1] = 0;
        // The list is emptied before the codes start again at 0, so that old items can't share
        // codes with new ones.
        if (uint32_t list = List())
            FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        m_nextCode = 0;
        for (uint32_t c = 0; c < CHAPTERS; ++c) {
            for (uint32_t p = 0; p < PROFESSIONS; ++p) {
                m_entries[c][p].SetAlloc(0, 0);
                m_section[c][p] = 0;
            }
        }
        struct Pack { uint32_t row, chapter, professions; bool core; };
        // Each pack covers the professions from 0 up to its number, so row 28 takes 0 to 8. A row
        // that is not here leaves the list empty and both counts 0.
        static const Pack PACKS[] = {{27, 1, 7, true},   {28, 2, 9, true},   {29, 3, 11, true}, {49, 0, 7, false},
                                     {50, 1, 7, false},  {51, 2, 9, false},  {52, 3, 11, false}, {53, 4, 11, false}};
        for (const Pack& pack : PACKS) {
            if (pack.row != row)
                continue;
            for (uint32_t p = 0; p < pack.professions; ++p)
                AddSection(pack.chapter, p, pack.core);
        }
    }
    // Sends every section's rows their entry pairs (codes counted as added).
    void Resend() {
        uint32_t list = List(), code = 0;
        if (!list)
            return;
        for (uint32_t c = 0; c < CHAPTERS; ++c) {
            for (uint32_t p = 0; p < PROFESSIONS; ++p) {
                if (!m_section[c][p])
                    continue;
                ++code;  // the header
                TArray<StoreSkillEntry>& entries = m_entries[c][p];
                // One step per list row, matching the rounding in AddSection. With five entries in
                // the first section the header is 0, the rows are 1 to 3 and the next header is 4.
                // The code advances even when a row's frame is not found.
                for (uint32_t i = 0; i < entries.Count(); i += 2, ++code) {
                    // The zeroed second entry has skill 0, which Set shows as an empty slot.
                    StoreSkillEntry pair[2] = {entries[i], {}};
                    if (i + 1 < entries.Count())
                        pair[1] = entries[i + 1];
                    if (uint32_t item = CtlFrameListGetItemFrameId(list, code))
                        FrameSendMsg(item, 70, pair, nullptr);
                }
            }
        }
    }
    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (!ready || !ready->text)
            return;
        uint32_t chapter = ready->key >> 24, profession = (ready->key >> 16) & 0xFF, skill = ready->key & 0xFFFF;
        if (chapter >= CHAPTERS || profession >= PROFESSIONS)
            return;
        TArray<StoreSkillEntry>& entries = m_entries[chapter][profession];
        for (StoreSkillEntry& entry : entries) {
            if (entry.skillId == skill) {
                wcsncpy(entry.name, ready->text, 127);
                // wcsncpy writes no terminator when the name has 127 characters or more.
                entry.name[127] = 0;
            }
        }
        // The sort waits for the section's last name; earlier, the entries without a name would
        // sort to the front.
        for (const StoreSkillEntry& entry : entries) {
            if (!entry.name[0])
                return;
        }
        // Compares by character code, not by the language's own order, and mixes the core skills
        // with the chapter's.
        if (entries.Count() > 1)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const StoreSkillEntry& a, const StoreSkillEntry& b) { return wcscmp(a.name, b.name) < 0; });
        // Goes to all sections, also those still waiting for names: their rows get skills with
        // empty names until their own last name arrives.
        Resend();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        if (hdr->msgId != 70)
            return false;
        CStoreSkillListCtl* self = static_cast<CStoreSkillListCtl*>(ctl);
        // The word is a catalogue row. A caller that passes a result needs room for two numbers
        // there.
        self->Fill(StoreWordOf(param));
        if (result) {
            ((uint32_t*)result)[0] = self->m_counts[0];
            ((uint32_t*)result)[1] = self->m_counts[1];
        }
        *answer = 0;
        return true;
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        FrameRect           m    = {0, 0, size->contentWidth, size->contentHeight};
        // The title and the view are placed from the same rectangle, title first; the shrink
        // between them leaves half a font height free.
        if (uint32_t title = FrameGetChild(m_frameId, 1))
            StorePlace(title, 276, &m, nullptr);
        FrameMarginsShrink(FrameGetFontHeight(m_frameId) / 2, FRAME_EDGE_TOP, &m);
        if (uint32_t view = FrameGetChild(m_frameId, 0))
            StorePlace(view, 96, &m, nullptr);
    }
};

}  // namespace

uint32_t StoreSkillListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreSkillListCtl>(hdr, param, result);
}
