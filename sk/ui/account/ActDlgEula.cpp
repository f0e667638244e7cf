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
#include "sk/ui/controls/CtlInstance.h"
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

struct CEula {
    uint32_t    m_frameId   = 0;
    uint32_t    m_territory = 0;
    HFile       m_file      = nullptr;
    const void* m_text      = nullptr;
    uint32_t    m_bytes     = 0;
    uint32_t    m_version   = 0;
    float       m_width     = -1.0f;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(CHILD_TEXT)); }

    ~CEula() { Unload(); }

    void Setup(const void* createParam) {
        m_territory = (uint32_t)(uintptr_t)createParam;
        ASSERT(m_territory < CONST_TERRITORIES);  // "m_territory < TERRITORIES"
        uint32_t title = FrameCreate(m_frameId, 0, CHILD_TITLE, CtlTextProc, TextEncodeId(82), nullptr);
        FrameSetTextStyle(title, 8);
        CtlViewChild page = {0, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, 0x20000, CHILD_TEXT, CtlViewProc, &page, nullptr);
        FrameCreate(m_frameId, 0x24000, CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(83), nullptr);
        FrameCreate(m_frameId, 0x22000, CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(84), nullptr);
        FrameApplyForm(m_frameId, L"ActDlgEula");
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        Load();
    }

    // The agreement file of the text language (languages past the row: the
    // first one). A file that does not open or lock leaves accept disabled.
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
            m_text = FileLock(m_file, &m_bytes);
        if (!m_text) {
            LogMsg(2, "Eula: agreement text of territory %u unavailable", m_territory);
            FrameEnable(Child(CHILD_ACCEPT), 0);
        }
        m_width = -1.0f;
    }

    void Unload() {
        if (m_file && m_text)
            FileUnlock(m_file, m_text);
        HandleCloseSafe(m_file);
        m_file  = nullptr;
        m_text  = nullptr;
        m_bytes = 0;
    }

    // One list item per line of the text at the list's width less 20.
    void Split(float width) {
        uint32_t list = List();
        if (!list)
            return;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        m_width = width;
        if (!m_text)
            return;
        const wchar_t* text  = (const wchar_t*)m_text;
        uint32_t       chars = m_bytes / (uint32_t)sizeof(wchar_t);
        if (chars && text[0] == BYTE_ORDER_MARK) {
            ++text;
            --chars;
        }
        TArray<FrameTextLine> lines;
        FrameTextParams       params = {FRAME_TEXT_PARAM_LINE_DATA, nullptr, nullptr, &lines, nullptr};
        const float           rect[4] = {0.0f, 0.0f, width - LINE_MARGIN > 1.0f ? width - LINE_MARGIN : 1.0f,
                                         HEIGHT_LIMIT};
        const uint32_t style = 0;
        FrameTextLayout(&style, text, (int32_t)chars, rect, 0, 0, 0, 0, &params, nullptr);
        TArray<wchar_t> line;
        for (uint32_t i = 0; i < lines.Count(); ++i) {
            line.Assign(lines[i].text, lines[i].drawn);
            line.Add(0);
            uint32_t item = CtlFrameListAddItem(list, CtlFrameListItem{0, i, CtlTextProc, nullptr});
            CtlTextSetText(item, line.Ptr());
        }
    }

    bool OnMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        switch (hdr->msgId) {
        case FRAME_MSG_SIZE: {
            uint32_t list = List();
            if (list) {
                FrameRect r = FrameGetContentRect(Child(CHILD_TEXT));
                float     w = r.right - r.left;
                if (w != m_width)
                    Split(w);
            }
            return false;
        }
        case FRAME_MSG_LANGUAGE:
            Unload();
            Load();
            Split(m_width < 0.0f ? 0.0f : m_width);
            return false;
        case FRAME_MSG_NOTIFY: {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED ||
                (n->childCode != CHILD_ACCEPT && n->childCode != CHILD_DECLINE))
                return false;
            FrameEnable(Child(CHILD_ACCEPT), 0);
            FrameEnable(Child(CHILD_DECLINE), 0);
            if (n->childCode == CHILD_ACCEPT)
                FrameNotifyParent(m_frameId, 6, m_version, 0);
            else
                FrameNotifyParent(m_frameId, 7, 0, 0);
            return false;
        }
        default:
            return false;
        }
    }
};

}  // namespace

uint32_t ActDlgEulaProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlInstanceProc<CEula>(hdr, param, result);
}
