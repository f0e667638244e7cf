// The list control: keys, pages, deletes, the header, the bottom origin,
// late texts, and mouse input through the frame input path.
#include "engine/controls/CtlList.h"
#include "../frame/FrameInputSupport.h"
#include "CtlNotes.h"

#include <map>

namespace {

typedef std::vector<std::string> Notes;
constexpr uint32_t NONE = CTL_LIST_INDEX_NULL;
constexpr uint32_t NO_BUTTON = 5;

// Coded texts {0x100 + n, 0} decode to "text n".
std::map<uint32_t, std::vector<wchar_t>> s_coded;
wchar_t* Coded(uint32_t n) {
    s_coded[n] = {(wchar_t)(0x100 + n), 0};
    return s_coded[n].data();
}

CtlListItem TextItem(uint32_t n, uint32_t style = 0) {
    CtlListItem item = {};
    item.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_STYLE | CtlListItem::FIELD_PARAM;
    item.text = Coded(n);
    item.style = style;
    item.param = n;
    return item;
}

// Borders given by a subclass through message 78.
uint32_t BorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == CTL_LIST_MSG_METRICS) {
        CtlListMetrics* m = (CtlListMetrics*)result;
        m->topBorder = 5;
        m->bottomBorder = 3;
        m->leftBorder = 2;
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlListTest : public CtlNotesTest {
protected:
    // A list 200 x 100 at (100, 100): 7 rows of 14 fit.
    uint32_t List(uint32_t styles = 0, const CtlListCreate* create = nullptr) {
        uint32_t list = FrameCreate(parent, styles, 0, CtlListProc, create, nullptr);
        InputPlace(list, 100, 100, 200, 100);
        return list;
    }
    void Rows(uint32_t list, uint32_t from, uint32_t count, uint32_t unselectableEvery = 0) {
        for (uint32_t i = from; i < from + count; ++i) {
            CtlListItem item = TextItem(i, unselectableEvery && i % unselectableEvery == 0 ? 1 : 0);
            CtlListInsertRow(list, &item);
        }
    }
    void Tick() {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    }
    CtlScrollRange Range(uint32_t list) { return CtlScrollGetRange(FrameGetChild(list, 0)); }
    CtlListItem headers[1] = {TextItem(99)};
    CtlListCreate headerCreate = {1, nullptr, headers};
};

TEST_F(CtlListTest, KeysMoveToSelectableRowsAndAlwaysNotify) {
    uint32_t list = List();
    Rows(list, 0, 6, 3);  // rows 0 and 3 cannot be selected
    Tick();
    struct Case {
        uint32_t key, from, to;
    } cases[] = {
        {28, NONE, 1}, {28, 1, 2}, {28, 2, 4}, {30, 4, 5}, {28, 5, 5},  // down and right, the last stays
        {31, 5, 4}, {29, 4, 2}, {31, 1, 1}, {31, NONE, 5}, {65, 2, 2},  // up and left, the first stays
    };
    for (const Case& c : cases) {
        CtlListSelect(list, c.from);
        NotesTake();
        FrameSetKeyFocus(list);
        InputKey(EVENT_KEY_DOWN, c.key);
        InputKey(EVENT_KEY_UP, c.key);
        EXPECT_EQ(c.to, CtlListGetSelection(list)) << c.key << " from " << c.from;
        EXPECT_EQ(Notes{"17:" + std::to_string(c.to)}, NotesTake()) << c.key << " from " << c.from;
    }
    // Selecting an unselectable row selects nothing.
    CtlListSelect(list, 3);
    EXPECT_EQ(NONE, CtlListGetSelection(list));
}

TEST_F(CtlListTest, DeleteChoosesTheNextSelectableRow) {
    struct Case {
        uint32_t unselectableEvery, selected, deleted, selection;
        Notes    notes;
    } cases[] = {
        {0, 2, 2, 2, {"7:2", "17:2"}},      // the row that followed
        {0, 5, 5, 4, {"7:5", "17:4"}},      // the last: the new last row
        {3, 2, 2, 1, {"7:2", "17:1"}},      // the follower (was 3) is unselectable: backwards
        {0, 4, 1, 3, {"7:1"}},              // before the selection: it moves up, quietly
        {0, 1, 4, 1, {"7:4"}},
        {0, NONE, 9, NONE, {}},             // out of range: nothing
    };
    for (const Case& c : cases) {
        uint32_t list = List();
        Rows(list, 0, 6, c.unselectableEvery);
        CtlListSelect(list, c.selected);
        NotesTake();
        CtlListDeleteRow(list, c.deleted);
        EXPECT_EQ(c.selection, CtlListGetSelection(list)) << c.selected << " " << c.deleted;
        EXPECT_EQ(c.notes, NotesTake()) << c.selected << " " << c.deleted;
        FrameDestroy(list);
    }
    // Only unselectable rows left: none.
    uint32_t list = List();
    Rows(list, 0, 2);
    CtlListItem fixed = TextItem(7, 1);
    CtlListInsertRow(list, &fixed);
    CtlListSelect(list, 1);
    CtlListDeleteRow(list, 1);
    CtlListDeleteRow(list, NONE);  // the selection: row 0
    EXPECT_EQ(NONE, CtlListGetSelection(list));
    EXPECT_EQ(1u, CtlListGetRowCount(list));
}

TEST_F(CtlListTest, HeaderRowCountsOutOfScrollingAndSurvivesAClear) {
    uint32_t list = List(CTL_LIST_STYLE_HEADER, &headerCreate);
    EXPECT_EQ(1u, CtlListGetRowCount(list));
    EXPECT_EQ(0, Range(list).max);
    Rows(list, 0, 20);
    EXPECT_EQ(19, Range(list).max);  // data rows 0..19
    Tick();
    // The header and 6 data rows fit; the last first row shows the last 7 data rows.
    CtlListSetFirstRow(list, 100);
    EXPECT_EQ(13u, CtlListGetFirstRow(list));
    CtlListSetFirstRow(list, 0);
    Tick();
    CtlListSelect(list, 10);  // data row 9: scrolled so it is the last shown
    EXPECT_EQ(4u, CtlListGetFirstRow(list));
    Tick();
    CtlListSelect(list, 2);
    EXPECT_EQ(1u, CtlListGetFirstRow(list));
    CtlListSelect(list, 0);  // the header cannot be selected
    EXPECT_EQ(NONE, CtlListGetSelection(list));
    // Page forward moves by page - 1 rows, back by page + 1 (the page counts the header).
    uint32_t bar = FrameGetChild(list, 0);
    Tick();
    FrameNotifyParent(bar, CTLSCROLL_NOTIFY_PAGE_FORWARD, 0, 0);
    EXPECT_EQ(7u, CtlListGetFirstRow(list));  // 1 + 7 - 1
    Tick();
    FrameNotifyParent(bar, CTLSCROLL_NOTIFY_PAGE_BACK, 0, 0);
    EXPECT_EQ(0u, CtlListGetFirstRow(list));  // 7 - 8, clamped
    CtlListClear(list);
    EXPECT_EQ(1u, CtlListGetRowCount(list));
    EXPECT_EQ(0, Range(list).max);
    // Deleting the last data row under a header keeps the range valid.
    Rows(list, 0, 1);
    CtlListDeleteRow(list, 1);
    EXPECT_EQ(0, Range(list).min);
    EXPECT_EQ(0, Range(list).max);
}

TEST_F(CtlListTest, BottomOriginReversesTheWheelAndTheBar) {
    uint32_t list = List(CTL_LIST_STYLE_ORIGIN_BOTTOM);
    Rows(list, 0, 20);
    Tick();
    uint32_t bar = FrameGetChild(list, 0);
    EXPECT_TRUE(FrameIsShown(bar));
    FrameRect barRect = FrameGetRect(bar);  // against the list's right edge, its whole height
    EXPECT_EQ(300.0f, barRect.right);
    EXPECT_EQ(100.0f, barRect.top - barRect.bottom);
    CtlListSetFirstRow(list, 3);
    EXPECT_EQ(20 - 7 - 3, CtlScrollGetPos(bar));
    InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, 150, 150, 0);
    InputMouse(EVENT_MOUSE_WHEEL, 120, 150, 150, 0);  // up: later rows from the bottom
    EXPECT_EQ(4u, CtlListGetFirstRow(list));
    InputMouse(EVENT_MOUSE_WHEEL, (uint32_t)-120, 150, 150, 0);
    EXPECT_EQ(3u, CtlListGetFirstRow(list));
    Tick();
    FrameNotifyParent(bar, CTLSCROLL_NOTIFY_STEP_FORWARD, 0, 0);
    EXPECT_EQ(2u, CtlListGetFirstRow(list));
    // Rows sit from the bottom edge up.
    Tick();
    EXPECT_EQ(0u, CtlListHitTest(list, 10, 1).row - 2);
}

TEST_F(CtlListTest, PendingTextsDrawALineUntilTheyArrive) {
    DecodeSetMode(DECODE_AT_PUMP);
    uint32_t list = List();
    Rows(list, 0, 2);
    FrameSize size = FrameMeasureSize(list, {200, 100});
    EXPECT_EQ(6.0f, size.height);  // two rows of 3
    GrTakeLog();
    Tick();
    EXPECT_EQ((Lines{"TextureColor(ff000000,0)", "TextureColor(ff000000,0)"}), GrTakeLog({"TextureColor"}));
    DecodePump();
    size = FrameMeasureSize(list, {200, 100});
    EXPECT_EQ(28.0f, size.height);
    Tick();
    CtlListItem get = {};
    wchar_t text[16];
    get.fieldMask = CtlListItem::FIELD_TEXT;
    get.row = 1;
    get.text = text;
    get.textChars = 16;
    CtlListGetItem(list, &get);
    EXPECT_EQ(std::wstring(L"text 1"), text);
    get.row = 5;
    CtlListGetItem(list, &get);
    EXPECT_EQ(NONE, get.row);
    // A new language: pending again, then decoded again.
    FrameLanguageMsg language = {1, 0};
    FrameMsgBroadcast(FRAME_MSG_LANGUAGE, &language, nullptr);
    get.row = 1;
    CtlListGetItem(list, &get);
    EXPECT_EQ(std::wstring(L""), text);
    EXPECT_EQ(2, DecodePump());
    CtlListGetItem(list, &get);
    EXPECT_EQ(std::wstring(L"text 1"), text);
}

// A table's re-sort: every row read back, the list cleared, the rows inserted
// again in the new order. Rows inserted after a clear start as new ones:
// nothing of the cleared rows (images, data, style, texts still on their way)
// reaches them.
TEST_F(CtlListTest, RowsInsertedAfterAClearStartAfresh) {
    DecodeSetMode(DECODE_AT_PUMP);
    const float widths[1] = {0.5f};
    CtlListCreate create = {2, widths, nullptr};
    uint32_t list = List(0, &create);
    uint32_t images[2] = {4, 5};
    uint8_t data[3] = {1, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) {
        CtlListItem fields[2] = {TextItem(i, i == 2 ? 1 : 0), TextItem(10 + i)};
        fields[1].fieldMask |= CtlListItem::FIELD_IMAGES | CtlListItem::FIELD_DATA | CtlListItem::FIELD_TEXT_STYLE;
        fields[1].imageCount = 2;
        fields[1].images = images;
        fields[1].dataBytes = 3;
        fields[1].data = data;
        fields[1].textColor = 0xff00ff00;
        CtlListInsertRow(list, fields);
    }
    CtlListSelect(list, 3);
    CtlListClear(list);  // texts still pending
    EXPECT_EQ(NONE, CtlListGetSelection(list));
    const uint32_t order[4] = {5, 0, 3, 1};
    for (uint32_t i : order) {
        CtlListItem fields[2] = {TextItem(20 + i), TextItem(30 + i)};
        fields[1].fieldMask = CtlListItem::FIELD_TEXT;
        CtlListInsertRow(list, fields);
    }
    EXPECT_EQ(12 + 8, DecodePump());  // the cleared rows' answers come too, and are dropped
    CtlListSelect(list, 2);
    EXPECT_EQ(2u, CtlListGetSelection(list));
    for (uint32_t row = 0; row < 4; ++row) {
        wchar_t text[16];
        uint32_t got[2] = {9, 9};
        uint8_t bytes[3] = {9, 9, 9};
        CtlListItem get = {};
        get.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_STYLE | CtlListItem::FIELD_PARAM |
                        CtlListItem::FIELD_IMAGES | CtlListItem::FIELD_DATA | CtlListItem::FIELD_TEXT_STYLE;
        get.row = row;
        get.column = 1;
        get.text = text;
        get.textChars = 16;
        get.imageCount = 2;
        get.images = got;
        get.dataBytes = 3;
        get.data = bytes;
        CtlListGetItem(list, &get);
        EXPECT_EQ(L"text " + std::to_wstring(30 + order[row]), text) << row;
        EXPECT_EQ(0u, get.imageCount) << row;
        EXPECT_EQ(0u, get.dataBytes) << row;
        EXPECT_EQ(0u, get.style | get.param | get.textColor | get.textFlags) << row;
        get.column = 0;
        CtlListGetItem(list, &get);
        EXPECT_EQ(L"text " + std::to_wstring(20 + order[row]), text) << row;
        EXPECT_EQ(20 + order[row], get.param) << row;
        EXPECT_EQ(0u, get.style) << row;
    }
    // The rows from before the clear are gone for a find as well.
    CtlListItem find = {};
    find.fieldMask = CtlListItem::FIELD_TEXT;
    find.text = Coded(2);
    EXPECT_EQ(NONE, CtlListFindRow(list, &find));
    find.text = Coded(23);
    EXPECT_EQ(2u, CtlListFindRow(list, &find));
}

TEST_F(CtlListTest, FieldsKeepTheirCreatedRoomAndOneColumnIgnoresColumnIndexes) {
    uint32_t list = List();
    uint32_t images[2] = {1, 2};
    CtlListItem item = TextItem(1);
    item.fieldMask |= CtlListItem::FIELD_IMAGES;
    item.imageCount = 2;
    item.images = images;
    CtlListInsertRow(list, &item);
    uint32_t more[3] = {7, 8, 9};
    CtlListItem set = {};
    set.fieldMask = CtlListItem::FIELD_IMAGES;
    set.imageCount = 3;
    set.images = more;
    set.column = 5;  // ignored with one column
    CtlListSetItem(list, &set);
    uint32_t got[4] = {};
    CtlListItem get = {};
    get.fieldMask = CtlListItem::FIELD_IMAGES;
    get.imageCount = 4;
    get.images = got;
    get.column = 3;
    CtlListGetItem(list, &get);
    EXPECT_EQ(2u, get.imageCount);
    EXPECT_EQ(1u, got[0]);
    set.imageCount = 1;
    CtlListSetItem(list, &set);
    get.imageCount = 4;
    CtlListGetItem(list, &get);
    EXPECT_EQ(1u, get.imageCount);
    EXPECT_EQ(7u, got[0]);
    // Find by text and by user value.
    Rows(list, 2, 3);
    CtlListItem find = {};
    find.fieldMask = CtlListItem::FIELD_TEXT;
    find.text = Coded(3);
    EXPECT_EQ(2u, CtlListFindRow(list, &find));
    find.fieldMask = CtlListItem::FIELD_PARAM;
    find.param = 4;
    EXPECT_EQ(3u, CtlListFindRow(list, &find));
    find.param = 40;
    EXPECT_EQ(NONE, CtlListFindRow(list, &find));
}

TEST_F(CtlListTest, BordersFromASubclassAndMovedRows) {
    uint32_t list = FrameCreate(parent, 0, 0, CtlListProc, nullptr, nullptr);
    FrameSubclass(list, BorderProc, 0);
    InputPlace(list, 100, 100, 200, 100);
    Rows(list, 0, 10);
    Tick();  // the build's height check holds with borders
    EXPECT_EQ(2u, CtlListHitTest(list, 5, 100 - 5 - 14 * 2 - 1).row);
    CtlListSelect(list, 2);
    CtlListMoveRow(list, 2, 5);
    EXPECT_EQ(5u, CtlListGetSelection(list));
    CtlListMoveRow(list, 6, 1);
    EXPECT_EQ(6u, CtlListGetSelection(list));
    CtlListItem get = {};
    get.fieldMask = CtlListItem::FIELD_PARAM;
    get.row = 1;
    CtlListGetItem(list, &get);
    EXPECT_EQ(6u, get.param);
    // Inserting above the selection moves it down with its row.
    CtlListItem at = TextItem(42);
    at.fieldMask |= CtlListItem::FIELD_INDEX;
    at.row = 1;
    NotesTake();
    CtlListInsertRow(list, &at);
    EXPECT_EQ(7u, CtlListGetSelection(list));
    EXPECT_EQ(Notes{}, NotesTake());
    CtlListGetItem(list, &get);
    EXPECT_EQ(42u, get.param);
    EXPECT_EQ(11u, CtlListGetRowCount(list));
}

TEST_F(CtlListTest, MouseHoverPressAndDoubleClick) {
    uint32_t list = List();
    Rows(list, 0, 5, 4);  // row 4 cannot be selected
    Tick();
    NotesTake();
    // Row 0 spans y 186..200 on the screen, row 1 172..186.
    InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, 150, 190, 0);
    InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, 150, 180, 0);
    Notes hover = NotesTake();  // enter row 0, leave it, enter row 1 (params are records)
    ASSERT_EQ(3u, hover.size());
    EXPECT_EQ("18:", hover[0].substr(0, 3));
    EXPECT_EQ("19:", hover[1].substr(0, 3));
    EXPECT_EQ("18:", hover[2].substr(0, 3));
    InputMouse(EVENT_MOUSE_DOWN, 0, 150, 180, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 150, 180, 0);
    Notes notes = NotesTake();
    ASSERT_EQ(3u, notes.size());
    EXPECT_EQ("17:1", notes[0]);
    EXPECT_EQ("8:", notes[1].substr(0, 2));
    EXPECT_EQ("10:", notes[2].substr(0, 3));
    // The unselectable row: no selection, no 6 or 8.
    InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, 150, 135, 0);
    NotesTake();
    InputMouse(EVENT_MOUSE_DOWN, 0, 150, 135, 1);
    Notes pressed = NotesTake();
    EXPECT_TRUE(pressed.empty()) << pressed.size();
    InputMouse(EVENT_MOUSE_UP, 0, 150, 135, 0);
    EXPECT_EQ(1u, CtlListGetSelection(list));
}

}  // namespace

namespace {

// Owner drawing: fields are 20 high; each draw adds one model named by the row.
std::vector<std::string> s_ownerCalls;
uint32_t OwnerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == CTL_LIST_NOTIFY_MEASURE) {
            const CtlListMeasureNote* m = (const CtlListMeasureNote*)n->param;
            *m->size = {m->width, 20};
            s_ownerCalls.push_back("measure " + std::to_string(m->row));
        } else if (n->notifyId == CTL_LIST_NOTIFY_DRAW) {
            const CtlListDrawNote* d = (const CtlListDrawNote*)n->param;
            d->models->Add(GrTestModel("row" + std::to_string(d->row)));
            s_ownerCalls.push_back("draw " + std::to_string(d->row) + " at " + std::to_string((int)d->y));
        }
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(CtlListTest, OwnerDrawnFieldsAndImagesAreBuiltOncePerChange) {
    uint32_t owner = FrameCreate(0, 0, 0, OwnerProc, nullptr, nullptr);
    InputPlace(owner, 0, 0, 1024, 768);
    uint32_t list = FrameCreate(owner, CTL_LIST_STYLE_OWNER_DRAW, 0, CtlListProc, nullptr, nullptr);
    InputPlace(list, 100, 100, 200, 50);
    s_ownerCalls.clear();
    Rows(list, 0, 4);
    Tick();
    // Two rows of 20 fit in 50: only they are drawn, from the top down.
    Lines draws;
    for (const std::string& call : s_ownerCalls)
        if (!call.compare(0, 4, "draw"))
            draws.push_back(call);
    EXPECT_EQ((Lines{"draw 0 at 30", "draw 1 at 10"}), draws);
    s_ownerCalls.clear();
    FrameClearContent(list);
    Tick();  // rebuilt from the kept models
    EXPECT_EQ(Lines{}, s_ownerCalls);
    CtlListSetFirstRow(list, 1);
    Tick();
    EXPECT_EQ((Lines{"draw 1 at 30", "draw 2 at 10"}), s_ownerCalls);

    // Images: a square per image in front of the text.
    const uint32_t dims[2] = {16, 16};
    HFrameImageList images = FrameImageListCreate(0, 1, 0, dims, 0);
    uint32_t plain = List();
    uint32_t indexes[2] = {FrameImageListAllocImage(images), FrameImageListAllocImage(images)};
    CtlListItem item = TextItem(1);
    item.fieldMask |= CtlListItem::FIELD_IMAGES;
    item.imageCount = 2;
    item.images = indexes;
    CtlListInsertRow(plain, &item);
    CtlListSetImageList(plain, images);
    HandleClose(images);  // the list keeps its own
    GrTakeLog();
    Tick();
    EXPECT_EQ(3u, FrameLookup(plain)->content.m_layers[6].Count());  // the text and two images
}

// A row is as high as its highest field: a second column measured again
// after a refresh or a new text changes the row's height.
float s_secondColumn = 10;
uint32_t TallProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == CTL_LIST_NOTIFY_MEASURE) {
            const CtlListMeasureNote* m = (const CtlListMeasureNote*)n->param;
            *m->size = {m->width, m->column ? s_secondColumn : 5.0f};
        }
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(CtlListTest, ARowsHeightFollowsAnyOfItsFieldsMeasuredAgain) {
    uint32_t owner = FrameCreate(0, 0, 0, TallProc, nullptr, nullptr);
    InputPlace(owner, 0, 0, 1024, 768);
    const float widths[1] = {0.5f};
    CtlListCreate create = {2, widths, nullptr};
    uint32_t list = FrameCreate(owner, CTL_LIST_STYLE_OWNER_DRAW, 0, CtlListProc, &create, nullptr);
    InputPlace(list, 100, 100, 200, 100);
    for (uint32_t i = 0; i < 3; ++i) {
        CtlListItem fields[2] = {TextItem(i), TextItem(10 + i)};
        CtlListInsertRow(list, fields);
    }
    EXPECT_EQ(30.0f, FrameMeasureSize(list, {200, 100}).height);
    s_secondColumn = 20;
    EXPECT_EQ(30.0f, FrameMeasureSize(list, {200, 100}).height);  // kept until measured again
    CtlListRefresh(list, 1, 1);
    EXPECT_EQ(40.0f, FrameMeasureSize(list, {200, 100}).height);
    CtlListItem set = {};
    set.fieldMask = CtlListItem::FIELD_TEXT;
    set.row = 2;
    set.column = 1;
    set.text = Coded(7);
    CtlListSetItem(list, &set);
    EXPECT_EQ(50.0f, FrameMeasureSize(list, {200, 100}).height);
    s_secondColumn = 10;
    FrameDestroy(owner);
}

}  // namespace
