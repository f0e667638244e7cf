// The agreement dialog: the territory's agreement text in the player's
// language, one list item per line, with accept and decline.
#include "sk/ui/account/ActDialogs.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

enum : uint32_t {
    CHILD_TITLE   = 0,
    CHILD_TEXT    = 1,
    CHILD_ACCEPT  = 2,
    CHILD_DECLINE = 3,
};
constexpr wchar_t  BYTE_ORDER_MARK = 0xFEFF;
constexpr float    LINE_MARGIN     = 20.0f;
constexpr float    HEIGHT_LIMIT    = 100000.0f;
constexpr float    LINE_SPACING    = 2.0f;
constexpr uint32_t LAYER_TEXT      = 6;

// One line of the agreement: a copy of the line record the text measure made,
// pointing into the dialog's locked text. The dialog empties its list before
// it lets go of the text, and the list goes before the dialog, so no line
// outlives the characters it points at.
class CEulaLine : public CUiCtl {
public:
    FrameTextLine m_lineData = {};

    void OnCreate(void* record) override {
        if (const FrameTextLine* line = (const FrameTextLine*)CreateParam(record))
            m_lineData = *line;
        FrameSetMouseFlags(m_frameId, 0, 0xffffffffu);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << LAYER_TEXT)) || !m_lineData.text || !m_lineData.drawn)
            return;
        FrameAddText(m_frameId, m_lineData.text, (int32_t)m_lineData.drawn, paint->content, FRAME_TEXT_SINGLE_LINE,
                     FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, nullptr, LAYER_TEXT);
    }

    // The line's rectangle and a little room below it.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{m_lineData.x1 - m_lineData.x0, m_lineData.y1 - m_lineData.y0 + LINE_SPACING};
    }
};

uint32_t EulaLineProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CEulaLine>(hdr, param, result);
}

// The view's page: a frame list that tells the dialog (through the view)
// its size whenever it changes, since only the list knows its own width
// once its view is laid out. Param: the FrameSizeMsg.
constexpr uint32_t NOTIFY_LIST_SIZE = 0x1000;

class CEulaList : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlFrameListProc; }

    // After the list has placed its items: the list may be gone by then.
    void OnSize(void* record) override {
        const uint32_t frameId = m_frameId;
        PassOn();
        if (record && FrameIsValid(frameId))
            FrameNotifyParent(frameId, NOTIFY_LIST_SIZE, (uintptr_t)record, 0);
    }
};
uint32_t EulaListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CEulaList>(hdr, param, result);
}

class CEula : public CUiCtl {
public:
    uint32_t    m_territory = 0;
    HFile       m_file      = nullptr;
    const void* m_text      = nullptr;
    uint32_t    m_bytes     = 0;
    uint32_t    m_version   = 0;
    float       m_width     = -1.0f;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(CHILD_TEXT)); }

    // The children, the lines among them, are gone by now.
    ~CEula() override { Release(); }

    void OnCreate(void* record) override {
        m_territory = (uint32_t)(uintptr_t)CreateParam(record);
        ASSERT(m_territory < CONST_TERRITORIES);  // "m_territory < TERRITORIES"
        uint32_t title = FrameCreate(m_frameId, 0, CHILD_TITLE, CtlTextProc, TextEncodeId(82), L"TxtTitle");
        FrameSetTextStyle(title, 8);
        CtlViewChild page = {0, EulaListProc, nullptr};
        FrameCreate(m_frameId, 0x20000, CHILD_TEXT, CtlViewProc, &page, L"TxtEula");
        FrameCreate(m_frameId, 0x24000, CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(83), L"BtnAccept");
        FrameCreate(m_frameId, 0x22000, CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(84), L"BtnDecline");
        FrameApplyForm(m_frameId, L"ActDlgEula");
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        Load();
    }

    // The agreement file of the text language (languages past the row: the
    // first one), locked as UTF-16 text. Accept is enabled only while a text
    // is loaded.
    void Load() {
        ASSERT(!m_file);
        ASSERT(!m_text);
        const ConstEula* row = ConstEulaGet(m_territory);
        uint32_t language    = TextGetLanguage();
        if (language >= CONST_EULA_COLUMNS)
            language = 0;
        const wchar_t* path = row ? row->files[language] : nullptr;
        m_version           = row ? row->number : 0;
        bool pseudo         = path && ExtractArchiveFileId(path, nullptr);
        uint32_t error      = 0;
        if (path && path[0] && (!pseudo || ArchiveHasDefault()))
            m_file = FileOpen(path, FILE_OPEN_READ, &error);
        if (m_file)
            m_text = FileLockText(m_file, &m_bytes);
        if (!m_text)
            LogMsg(2, "Eula: agreement text of territory %u unavailable", m_territory);
        FrameEnable(Child(CHILD_ACCEPT), m_text ? 1 : 0);
    }

    // The lines go first: they point into the text.
    void Unload() {
        if (uint32_t list = List())
            FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        Release();
    }

    void Release() {
        if (m_file && m_text)
            FileUnlock(m_file, m_text);
        HandleCloseSafe(m_file);
        m_file  = nullptr;
        m_text  = nullptr;
        m_bytes = 0;
    }

    // One list item per line of the text at the list's width less 20, in the
    // list's text style (which its items take over).
    void Split(float width) {
        uint32_t list = List();
        if (!list)
            return;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        m_width = width;
        if (!m_text)
            return;
        // Up to the first zero: a converted narrow text may end early.
        const wchar_t* text  = (const wchar_t*)m_text;
        const uint32_t limit = m_bytes / (uint32_t)sizeof(wchar_t);
        uint32_t       chars = 0;
        while (chars < limit && text[chars])
            ++chars;
        if (chars && text[0] == BYTE_ORDER_MARK) {
            ++text;
            --chars;
        }
        TArray<FrameTextLine> lines;
        FrameTextParams       params = {FRAME_TEXT_PARAM_LINE_DATA, nullptr, nullptr, &lines, nullptr};
        const float           lineWidth = width - LINE_MARGIN > 1.0f ? width - LINE_MARGIN : 1.0f;
        FrameLayoutText(list, text, (int32_t)chars, FrameRect{0.0f, 0.0f, lineWidth, HEIGHT_LIMIT}, 0,
                        FRAME_TEXT_STYLE_DEFAULT, 0, 0, &params, nullptr);
        for (uint32_t i = 0; i < lines.Count(); ++i)
            CtlFrameListAddItem(list, CtlFrameListItem{0, i, EulaLineProc, &lines[i]});
    }

    void OnLanguageChanged(void*) override {
        float width = m_width;
        Unload();
        Load();
        if (width >= 0.0f)
            Split(width);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == CHILD_TEXT && n->notifyId == NOTIFY_LIST_SIZE && n->param) {
            float width = ((const FrameSizeMsg*)n->param)->contentWidth;
            if (width != m_width)
                Split(width);
            return;
        }
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED ||
            (n->childCode != CHILD_ACCEPT && n->childCode != CHILD_DECLINE))
            return;
        FrameEnable(Child(CHILD_ACCEPT), 0);
        FrameEnable(Child(CHILD_DECLINE), 0);
        if (n->childCode == CHILD_ACCEPT)
            FrameNotifyParent(m_frameId, ACTDLGEULA_NOTIFY_ACCEPTED, m_version, 0);
        else
            FrameNotifyParent(m_frameId, ACTDLGEULA_NOTIFY_DECLINED, 0, 0);
    }
};

}  // namespace

uint32_t ActDlgEulaProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CEula>(hdr, param, result);
}
