// What the book's parts share inside sk/ui/game/book: the page host, the
// paper, the pages, the contents and the page picture, and their messages.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

// Page host: class message BK_HOST_MSG_SET {styles, proc, param} makes its
// child 0; every other class message goes to child 0; notifications above 5
// from child 0 go to the host's parent.
constexpr uint32_t BK_HOST_MSG_SET = 0x7fffffff;
struct BkHostSet {
    uint32_t    styles;
    FrameProc   proc;
    const void* param;
};
uint32_t BkPageHostProc(const FrameMsgHdr* hdr, void* param, void* result);
// Creates a host as child code of parent holding proc.
uint32_t BkPageHostCreate(uint32_t parent, uint32_t code, FrameProc proc, uint32_t styles = 0);
uint32_t BkHostedPage(uint32_t host);

// Paper (the base of every page): class 70 bare (no picture), 71 mode.
constexpr uint32_t BK_PAPER_MSG_BARE = 70, BK_PAPER_MSG_MODE = 71;
constexpr uint32_t BK_PAPER_LEFT = 0, BK_PAPER_RIGHT = 1, BK_PAPER_NONE = 2;
// Pages: class 72 the page index; contents: class 72 a BkTocRange.
constexpr uint32_t BK_PAGE_MSG_SET = 72;
struct BkTocRange {
    uint32_t first, term, side;
};
// Notifications of pages and contents.
constexpr uint32_t BK_PAGE_NOTIFY_ADD = 6, BK_PAGE_NOTIFY_ACTION = 7, BK_PAGE_NOTIFY_TAKE_OUT = 8;
constexpr uint32_t BK_TOC_NOTIFY_ADD = 6, BK_TOC_NOTIFY_GO_TO = 7;

uint32_t BkLeftPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkRightPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkContentsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkContentsEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkNotePageProc(const FrameMsgHdr* hdr, void* param, void* result);

// Page picture: class 70 a BkPageImage.
constexpr uint32_t BK_IMAGE_MSG_SET = 70;
constexpr uint32_t BK_IMAGE_ICON = 0, BK_IMAGE_PAGE = 1;
struct BkPageImage {
    uint32_t archive, fileId, layout, dimmed;
};
uint32_t BkPageImageProc(const FrameMsgHdr* hdr, void* param, void* result);

// The paper every page draws on.
class CBkPaper : public CUiCtl {
public:
    uint32_t m_bare = 0, m_mode = BK_PAPER_NONE;

    void OnPaint(void* record) override;
    void OnSize(void* record) override;
    void OnMeasure(void* record) override;
    // Places the children in the content rectangle.
    virtual void Layout(FrameRect margins) = 0;
    // What the page asks for; pages of a bound book are 256 x 450.
    virtual FrameSize Wanted() const { return {256, 450}; }
    // Draws on top of the paper (the page corner).
    virtual void PaintOver(const FrameRect&) {}
    void OnQueryRect(float* insets) override;
    // True when the class message was the paper's.
    bool PaperMsg(const FrameMsgHdr* hdr, void* param);
};

// A paper page listing contents entries in a frame list: class 72 a
// BkTocRange; an entry's add or go-to reaches the parent as the same
// notification with the entry's page.
class CBkListPage : public CBkPaper {
public:
    explicit CBkListPage(uint32_t listCode) : m_listCode(listCode) {}
    static bool  ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);
    void         OnNotify(const FrameNotifyMsg* n) override;
    virtual void SetRange(const BkTocRange& range) = 0;

protected:
    // The list lives in a book view (its child m_listCode); the view, the
    // list and the page let the mouse through.
    uint32_t CreateList();
    // The frame list inside the view; 0 before CreateList.
    uint32_t List() const;
    uint32_t m_listCode;
};

// Child text helpers: a text of one of the book's text procedures
// (BkTextProc, BkHeadingProc, BkSmallTextProc); a book marked-up text.
uint32_t BkTextCreate(uint32_t parent, uint32_t code, FrameProc textProc, const wchar_t* coded, uint32_t styles = 0x300);
uint32_t BkMarkupCreate(uint32_t parent, uint32_t code, uint32_t styles = 0x300);
// A book view (scrolling with the book's scroll bar) holding a page of the
// procedure; the page is CtlViewGetPage(view).
uint32_t BkViewCreate(uint32_t parent, uint32_t code, FrameProc pageProc, uint32_t styles = 0x300);
// A book view over a book marked-up text; showing a coded text in it (hidden
// when null). True when its visibility changed.
uint32_t BkMarkupViewCreate(uint32_t parent, uint32_t code);
bool     BkMarkupViewShow(uint32_t view, const wchar_t* coded);
// Shows a coded text in a text child; hides it when null. True when its
// visibility changed.
bool     BkShowText(uint32_t child, const wchar_t* coded, bool markup = false);
bool     BkShow(uint32_t child, bool shown);
// Writes a fixed size into a measure message's record.
void     BkWantSize(void* measureRecord, FrameSize size);
// Places a child in the margins when it exists and is shown.
void     BkPlace(uint32_t child, uint32_t flags, FrameRect* margins);
