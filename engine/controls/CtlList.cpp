// The list control: rows of fields, a page of them laid out from the first
// row shown, a scroll bar child and the selection.
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Runs a list control as one frame procedure: messages change the rows and the selection, or size,
// paint and hit test the page of rows in view. Row indices count the header as row 0 when there is
// one, while the first row shown counts data rows alone. Writing to a field drops its measured and
// built marks and invalidates the frame; sizing then measures rows, and painting counts the page,
// places the fields and keeps their models for reuse. Hit tests use the positions the last paint
// stored, so a page of 0 gives no hit.
constexpr uint32_t NONE = CTL_LIST_INDEX_NULL;
// The child code the scroll bar is created with; ScrollBar looks it up and the notify case
// recognises the bar's notes by it.
constexpr uint32_t SCROLL_CODE = 0;
constexpr uint32_t LAYER_BACK = 4;
// Set while the kept models match the field's content. Paint also needs builtAt to equal the new
// position before it uses them again.
constexpr uint32_t STATE_BUILT = 0x1;
// Set while size holds a current measurement. Whoever clears it must also clear rowKnown on the
// row's first field, or RowHeight goes on returning the stored height.
constexpr uint32_t STATE_MEASURED = 0x2;
constexpr uint32_t TEXT_LINE_FLAG = 16;

// One field of a row. Its address stays the same while the row store grows or is reordered, which
// the pending map and the lead pointers depend on.
struct Item {
    FramePoint       pos = {0, 0};
    // Where the models were last built; the start value lies far outside any layout, so a new
    // field does not pass for one already built in place.
    FramePoint       builtAt = {-1e30f, -1e30f};
    // The width is the field's own, but MeasureRow overwrites the height with that of the whole
    // row.
    FrameSize        size = {0, 0};
    // Row height plus the spacing given to the row; FieldHit uses it so that the gap above a row
    // belongs to that row.
    float            pitch = 0;
    uint32_t         state = 0;
    TArray<HGrModel> models;
    uint32_t         style = 0;
    uint32_t         param = 0;
    uint32_t         textColor = 0;
    uint32_t         textFlags = 0;
    uint32_t         fieldMask = 0;
    uint32_t         requestId = 0;
    // The coded text with its terminator, followed by the decoded text once it has arrived. A
    // coded text of 5 characters takes 6 places, so its decoded text starts at offset 6.
    TArray<wchar_t>  text;
    // Offset of the decoded text within text; NONE while there is no text or its request is still
    // open.
    uint32_t         offsetResolved = NONE;
    TArray<uint32_t> images;
    TArray<uint8_t>  data;
    uint32_t         imageRoom = 0, dataRoom = 0;  // what the field was made with
    // The row's first field, which keeps the row's height while no field of
    // the row needs measuring, with the spacing its pitch was given.
    Item*            lead = this;
    // True on the first field when all fields of the row are measured and share its height and
    // pitch.
    bool             rowKnown = false;
    float            rowSpacing = 0;
};

// Puts a field back to the state of a new one, keeping the blocks its arrays
// hold so that the next row in its place fills them without allocating.
void Recycle(Item* item) {
    item->pos = {0, 0};
    item->builtAt = {-1e30f, -1e30f};
    item->size = {0, 0};
    item->pitch = 0;
    item->state = 0;
    // The lead pointer itself is kept: the block and its first item stay together when the block
    // serves another row.
    item->lead->rowKnown = false;
    item->style = item->param = item->textColor = item->textFlags = item->fieldMask = item->requestId = 0;
    item->text.Trim(0);
    item->offsetResolved = NONE;
    item->images.Trim(0);
    item->data.Trim(0);
    item->imageRoom = item->dataRoom = 0;
}

// A row's fields: one block of as many items as the list has columns, so a
// row costs one block and the row store itself is one contiguous array.
struct Row {
    struct Iter {
        Item* p;
        Item* operator*() const { return p; }
        Iter& operator++() {
            ++p;
            return *this;
        }
        bool operator!=(Iter o) const { return p != o.p; }
    };
    // Row has no destructor and copies just the pointer, so rows can be moved about cheaply. A row
    // must go through FreeRow before it is dropped, or its block leaks.
    Item*    fields = nullptr;
    uint32_t count = 0;
    uint32_t size() const { return count; }
    Item*    operator[](uint32_t c) const { return fields + c; }
    Iter     begin() const { return {fields}; }
    Iter     end() const { return {fields + count}; }
};

// One counter for all lists, so two open requests do not share a key unless the counter wraps
// round.
uint32_t s_requestCounter;

// The state of one list frame: made in Create, reached through the frame's param, deleted in
// Destroy.
struct CtlList {
    uint32_t        frameId = 0;
    FrameSize       m_dims = {0, 0};
    // The width the column fractions are taken of: with 400 here, a column of 0.25 is 100 wide.
    float           columnsWidth = 0;
    float           rowsHeight = 0;
    HFrameImageList imageList = nullptr;
    // How many rows, counted back from the last one, fit the height; at least 1. It is the scroll
    // bar's page size and limits how far down the first row may go.
    uint32_t        fitAtEnd = 1;
    int32_t         first = 0;  // data rows
    std::vector<Row> m_rowArray;
    // Width taken from the columns for a visible scroll bar, 0 while the bar is hidden.
    float           scrollReserve = 0;
    // An index into m_rowArray, so it counts the header row too.
    uint32_t        m_selection = NONE;
    uint32_t        hoverColumn = NONE, hoverRow = NONE;
    // Rows on the current page, header included; 0 when no page has been counted since the last
    // scroll, delete or clear.
    uint32_t        page = 0;
    // Fractions of columnsWidth, set in Create and not changed afterwards. Spare blocks can be
    // used again because this count, and so the block size, stays the same.
    TArray<float>   m_widths;
    // Rows that may hold built models: [builtFirst, builtEnd).
    uint32_t        builtFirst = 0, builtEnd = 0;
    std::unordered_map<uint32_t, Item*> pending;  // text requests by key
    Item*           asking = nullptr;  // the field whose request is being made
    // Field blocks of freed rows, taken again by the next rows inserted and
    // given back at the next content build.
    std::vector<Item*> spareBlocks;
    // Styles are fixed once the frame is made: read when it is made.
    bool            ownerDraw = false;
    uint32_t        headerRows = 0;  // 1 with a header row
    bool            originBottom = false;
};

CtlList* Record(const FrameMsgHdr* hdr) { return (CtlList*)*hdr->param; }

// --- Small helpers ---------------------------------------------------------------------

uint32_t HeaderRows(const CtlList* list) { return list->headerRows; }
bool     OriginBottom(const CtlList* list) { return list->originBottom; }
uint32_t ScrollBar(const CtlList* list) { return FrameGetChild(list->frameId, SCROLL_CODE); }

// The subtraction is unsigned, so the comparison keeps a store without a data row from wrapping to
// a huge count.
uint32_t DataRows(const CtlList* list) {
    uint32_t h = HeaderRows(list);
    return list->m_rowArray.size() > h ? list->m_rowArray.size() - h : 0;
}

// The struct starts zeroed and this list's own handler leaves it alone, so borders and spacings
// stay 0 unless something else answers the message.
CtlListMetrics Metrics(uint32_t frameId) {
    CtlListMetrics metrics = {};
    FrameSendMsg(frameId, CTL_LIST_MSG_METRICS, nullptr, &metrics);
    return metrics;
}

// In a list of one column any column number means that column; with several columns a number out
// of range is an assertion.
uint32_t ColumnOf(const CtlList* list, uint32_t column) {
    if (list->m_widths.Count() == 1)
        return 0;
    ASSERT(column < list->m_widths.Count());
    return column;
}

// Makes the field be measured and built again. Its old models stay open until Paint closes them
// just before it draws the field anew, so no handle is lost here.
void Unmark(Item* item) {
    item->state = 0;
    item->lead->rowKnown = false;
}

void CloseModels(Item* item) {
    CtlCloseModels(&item->models);
    item->state &= ~STATE_BUILT;
}

// Text without a decoded part is what marks an open request. This must run before the text is
// replaced or the item recycled, or a late answer would be written into a field that no longer
// holds that text.
void ForgetRequest(CtlList* list, Item* item) {
    if (item->offsetResolved == NONE && item->text.Count())
        list->pending.erase(item->requestId);
}

// A text known to the text layer is answered inside the request: only a
// request still open afterwards is filed by its key.
void RequestText(CtlList* list, Item* item) {
    item->requestId = s_requestCounter++;
    item->offsetResolved = NONE;
    // Requests can nest when an answer given inside one leads to another, so the outer field is
    // put back afterwards.
    Item* outer = list->asking;
    list->asking = item;
    FrameTextDecode(list->frameId, item->text.Ptr(), item->requestId);
    list->asking = outer;
    if (item->offsetResolved == NONE)
        list->pending[item->requestId] = item;
}

// The order matters: ForgetRequest reads the text, offset and key that Recycle wipes.
void ReleaseItem(CtlList* list, Item* item) {
    ForgetRequest(list, item);
    CloseModels(item);
    Recycle(item);
}

// Takes the most recently freed block, or allocates one with a field per column. Spare blocks
// already went through ReleaseItem, so their fields are in the state of new ones, with lead still
// pointing at the block's first field.
Item* TakeBlock(CtlList* list) {
    if (list->spareBlocks.empty()) {
        uint32_t columns = list->m_widths.Count();
        Item* block = new Item[columns];
        for (uint32_t c = 0; c < columns; ++c)
            block[c].lead = block;
        return block;
    }
    Item* block = list->spareBlocks.back();
    list->spareBlocks.pop_back();
    return block;
}

// Shrinking after the clear also gives back the vector's own storage, so a large deletion leaves
// nothing behind once the next paint has run.
void FreeSpareBlocks(CtlList* list) {
    for (Item* block : list->spareBlocks)
        delete[] block;
    list->spareBlocks.clear();
    list->spareBlocks.shrink_to_fit();
}

// Null means the text is not decoded yet; an empty string means it is decoded and has nothing to
// show. MeasureField and DrawField treat the two differently.
const wchar_t* Decoded(const Item* item) {
    return item->offsetResolved == NONE ? nullptr : item->text.Ptr() + item->offsetResolved;
}

void Invalidate(uint32_t frameId) {
    FrameInvalidateSize(frameId);
    FrameClearContent(frameId);
}

// Has the row's models built again without measuring it. An index out of range, NONE included, is
// ignored, so Select can pass its old and new rows unchecked.
void MarkRow(CtlList* list, uint32_t row) {
    if (row < list->m_rowArray.size())
        for (Item* item : list->m_rowArray[row])
            item->state &= ~STATE_BUILT;
}

// Widens the range Paint searches for models to close. The end grows by at least one because an
// insertion pushes the last built row down by one: with [2, 6) and an insertion at 3 the range
// becomes [2, 7). Paint clamps the end to the row count, so a range too wide costs only time.
void TouchBuilt(CtlList* list, uint32_t row) {
    list->builtFirst = std::min(list->builtFirst, row);
    list->builtEnd = std::max(list->builtEnd + 1, row + 1);
}

void SetScrollRange(CtlList* list, int32_t max) {
    uint32_t bar = ScrollBar(list);
    if (bar)
        CtlScrollSetRange(bar, {0, max});
}

// The scroll range every data row counts in: {0, data rows - 1}, never below 0.
void ScrollRangeFromRows(CtlList* list) {
    SetScrollRange(list, std::max((int32_t)DataRows(list) - 1, 0));
}

// --- Measuring ---------------------------------------------------------------------------

FrameSize MeasureField(CtlList* list, uint32_t row, uint32_t column, Item* item, float width, float height) {
    // An owner drawn list leaves the size to its parent, which fills it in through the note;
    // without an answer the field measures 0 by 0.
    if (list->ownerDraw) {
        FrameSize size = {0, 0};
        CtlListMeasureNote note = {row, column, width, height, &size};
        FrameNotifyParent(list->frameId, CTL_LIST_NOTIFY_MEASURE, (uintptr_t)&note, 0);
        return size;
    }
    const wchar_t* text = Decoded(item);
    // Height for the line DrawField shows in place of text not yet decoded: the line covers 1 to 2
    // above the bottom, leaving one unit free on either side.
    if (!text)
        return {0, 3};
    float font = FrameGetFontHeight(list->frameId);
    // Images stand in front of the text, each as wide as the font is high: two images with a font
    // of 12 push the text in by 24. DrawField uses the same indent.
    float indent = font * item->images.Count();
    uint32_t format = (item->style & CtlListItem::STYLE_TEXT_LINE) ? TEXT_LINE_FLAG : 0;
    FrameSize size = *text ? FrameMeasureText(list->frameId, text, -1, FrameRect{indent, 0, width, height}, format, -1, 0)
                           : FrameSize{0, 0};
    size.width += indent;
    // An empty text still gives the field the height of one line.
    size.height = std::max(size.height, font);
    return size;
}

// Measures the fields that lost their mark, then gives all fields of the row the tallest height
// and the same pitch. Heights of 12 and 20 with a spacing of 2 leave both fields at height 20 and
// pitch 22.
float MeasureRow(CtlList* list, uint32_t row, float spacing) {
    Row& fields = list->m_rowArray[row];
    Item* lead = fields.fields;
    float height = 0;
    for (uint32_t c = 0; c < fields.size(); ++c) {
        Item* item = fields[c];
        if (!(item->state & STATE_MEASURED)) {
            item->size = MeasureField(list, row, c, item, list->m_widths[c] * list->columnsWidth, list->rowsHeight);
            item->state |= STATE_MEASURED;
        }
        height = std::max(height, item->size.height);
    }
    bool measured = true;  // a parent measuring may have marked a field again
    for (Item* item : fields) {
        item->size.height = height;
        item->pitch = height + spacing;
        measured = measured && (item->state & STATE_MEASURED);
    }
    // Stays false when a field was marked again during the measuring, so the next RowHeight
    // measures that field once more.
    lead->rowKnown = measured;
    lead->rowSpacing = spacing;
    return height;
}

// The cheap path for a row already measured. Row 0 has no spacing, so a row that moves to or from
// index 0 fails the spacing test and goes through MeasureRow, which then just renews the pitch if
// its fields are still measured.
inline float RowHeight(CtlList* list, uint32_t row, const CtlListMetrics& metrics) {
    const Item* lead = list->m_rowArray[row].fields;
    float spacing = row ? metrics.rowSpacing : 0;
    if (lead->rowKnown && lead->rowSpacing == spacing)
        return lead->size.height;  // every field measured and given this height and pitch
    return MeasureRow(list, row, spacing);
}

// Adds up rows from the last one back until the height is used up. With a height of 100, rows of
// 20 and a spacing of 2 the sums are 20, 42, 64, 86 and 108, so the result is 4.
void ComputeFitAtEnd(CtlList* list, const CtlListMetrics& metrics) {
    uint32_t h = HeaderRows(list), count = 0;
    float sum = 0;
    for (uint32_t row = list->m_rowArray.size(); row-- > h;) {
        sum += RowHeight(list, row, metrics) + (count ? metrics.rowSpacing : 0);
        // The small tolerance keeps rounding in the sum from dropping a row that fits exactly.
        if (sum > list->rowsHeight + 0.00001f)
            break;
        ++count;
    }
    // A last row taller than the list still counts as one, so the list can be scrolled down to it.
    count = std::max(count, 1u);
    if (count != list->fitAtEnd) {
        list->fitAtEnd = count;
        if (uint32_t bar = ScrollBar(list))
            CtlScrollSetSize(bar, count);
    }
}

// --- Scrolling and selection --------------------------------------------------------------

void SendScrollPos(CtlList* list) {
    // Tells the bar where the list stands. With the origin at the bottom the bar runs the other
    // way: 10 rows, 4 of them fitting, and first row 0 give position 6.
    uint32_t bar = ScrollBar(list);
    if (!bar)
        return;
    int32_t pos = list->first;
    if (OriginBottom(list))
        pos = std::max((int32_t)list->m_rowArray.size() - (int32_t)list->fitAtEnd - list->first, 0);
    CtlScrollSetPos(bar, pos);
}

// The one way to scroll: it clamps the row, resets the page and tells the bar. With a header, 10
// data rows and 4 fitting at the end the limit is 11 - 4 - 1 = 6.
void SetFirstRow(CtlList* list, int32_t first) {
    int32_t last = (int32_t)list->m_rowArray.size() - (int32_t)list->fitAtEnd - (int32_t)HeaderRows(list);
    // The lower bound is applied last because the limit is negative when there are fewer rows than
    // fit.
    first = std::min(first, last);
    first = std::max(first, 0);  // a top below 0 gives 0
    if (first == list->first)
        return;
    list->first = first;
    list->page = 0;
    FrameClearContent(list->frameId);
    SendScrollPos(list);
}

// A row is selectable by the style of its first field alone; a row without fields is not.
bool RowSelectable(const CtlList* list, uint32_t row) {
    const Row& fields = list->m_rowArray[row];
    return fields.size() && !(fields[0]->style & CtlListItem::STYLE_UNSELECTABLE);
}

// Moves the selection, scrolls it into view and optionally tells the parent. The parent is told
// even if the row was selected already. Since the parent may destroy the list in reply, callers
// that notify must check the frame before they use the list again.
void Select(CtlList* list, uint32_t row, bool notify) {
    uint32_t frameId = list->frameId;
    if (FrameTestStyles(frameId, CTL_LIST_STYLE_NO_SELECT))
        return;
    if (row != list->m_selection) {
        // Both the old and the new row are built again because selected text is drawn through a
        // different message.
        MarkRow(list, list->m_selection);
        if (row != NONE && (row >= list->m_rowArray.size() || !RowSelectable(list, row)))
            row = NONE;
        list->m_selection = row;
        // Without a counted page it is not known which rows show, so the list stays where it is.
        if (row != NONE && list->page) {
            uint32_t h = HeaderRows(list);
            int32_t data = (int32_t)row - (int32_t)h;
            // The page without its header. With 4 data rows shown from first row 2, selecting data
            // row 7 moves the first row to 7 - 4 + 1 = 4, which makes it the last one shown.
            int32_t shown = (int32_t)list->page - (int32_t)h;
            if (data < list->first)
                SetFirstRow(list, data);
            else if (data >= list->first + shown)
                SetFirstRow(list, data - shown + 1);
        }
        MarkRow(list, row);
        FrameClearContent(frameId);
    }
    if (notify)
        FrameNotifyParent(frameId, CTL_LIST_NOTIFY_SELECTION, list->m_selection, 0);
}

// --- Rows ------------------------------------------------------------------------------------

// Writes the masked parts of the descriptor into the field.
void WriteFields(CtlList* list, Item* item, const CtlListItem& desc) {
    uint32_t mask = desc.fieldMask;
    // Holds the mask of the latest write; DrawField looks in it to decide whether the field's own
    // text colour and flags apply.
    item->fieldMask = mask;
    if (mask & CtlListItem::FIELD_IMAGES) {
        item->images.Trim(0);
        item->images.Append(desc.images, desc.imageCount);
    }
    if (mask & CtlListItem::FIELD_DATA) {
        item->data.Trim(0);
        item->data.Append((const uint8_t*)desc.data, desc.dataBytes);
    }
    if (mask & CtlListItem::FIELD_STYLE)
        item->style = desc.style;
    if (mask & CtlListItem::FIELD_PARAM)
        item->param = desc.param;
    if (mask & CtlListItem::FIELD_TEXT_STYLE) {
        item->textColor = desc.textColor;
        item->textFlags = desc.textFlags;
    }
    if ((mask & CtlListItem::FIELD_TEXT) && desc.text) {
        // The open request belongs to the old text, so it is dropped before the new text gets a
        // key of its own.
        ForgetRequest(list, item);
        item->text.Trim(0);
        // Room for the decoded text behind the coded one, which is seldom longer.
        uint32_t chars = CtlTextLength(desc.text) + 1;
        item->text.Reserve(2 * chars);
        // The terminator is stored too: it ends the coded text for comparisons and separates it
        // from the decoded text appended later.
        item->text.Append(desc.text, chars);
        RequestText(list, item);
    }
}

// Fills a field of a new row and records how many images and data bytes it was made with; SetItem
// later refuses anything larger.
void FillItem(CtlList* list, Item* item, const CtlListItem& desc) {
    ASSERT(!desc.imageCount || desc.images || !(desc.fieldMask & CtlListItem::FIELD_IMAGES));
    ASSERT(!desc.dataBytes || desc.data || !(desc.fieldMask & CtlListItem::FIELD_DATA));
    WriteFields(list, item, desc);
    item->imageRoom = item->images.Count();
    item->dataRoom = item->data.Count();
}

// Takes one descriptor per column, the first of which decides the position; without a valid index
// the row goes to the end. The row and column numbers are written back into the caller's
// descriptors.
void InsertRow(CtlList* list, CtlListItem* items) {
    uint32_t frameId = list->frameId, h = HeaderRows(list);
    uint32_t count = list->m_rowArray.size();
    uint32_t index = count;
    if ((items[0].fieldMask & CtlListItem::FIELD_INDEX) && items[0].row < count)
        index = items[0].row;
    // A list with a header accepts a row at the header's index only while it is empty, which is
    // how Create puts the header in.
    ASSERT(!(h && index == CTL_LIST_INDEX_HEADER) || !count);
    Row row;
    row.fields = TakeBlock(list);
    row.count = list->m_widths.Count();
    for (uint32_t c = 0; c < row.count; ++c) {
        items[c].row = index;
        items[c].column = c;
        FillItem(list, row.fields + c, items[c]);
    }
    // The row goes in after its fields are filled. Answers that arrive while it is filled reach
    // the fields through their own addresses, not through the row store.
    list->m_rowArray.insert(list->m_rowArray.begin() + index, row);
    TouchBuilt(list, index);
    if (list->m_selection != NONE && list->m_selection >= index) {
        uint32_t moved = list->m_selection + 1;
        // The selection stays with its row, which has moved down by one. Clearing it first makes
        // Select see a change, so it scrolls the row back into view if needed; the parent is not
        // told.
        list->m_selection = NONE;
        Select(list, moved, false);
    }
    list->hoverColumn = list->hoverRow = NONE;
    Invalidate(frameId);
    ScrollRangeFromRows(list);
    ComputeFitAtEnd(list, Metrics(frameId));
    // With the origin at the bottom the bar's position depends on the row count, so it changes
    // although the first row does not.
    if (OriginBottom(list))
        SendScrollPos(list);
}

// Empties the slot but leaves it in the store; the caller removes it.
void FreeRow(CtlList* list, uint32_t index) {
    Row& row = list->m_rowArray[index];
    // The parent is told first, while the fields still hold their data and the index still names
    // this row.
    if (row.size())
        FrameNotifyParent(list->frameId, CTL_LIST_NOTIFY_FREE_ROW, index, 0);
    for (Item* item : row)
        ReleaseItem(list, item);
    // The block is kept for the next insertion, so replacing many rows between two paints does not
    // allocate each block anew.
    if (row.fields)
        list->spareBlocks.push_back(row.fields);
    row = Row();
}

// A selectable row for a deleted selection: the row now at index and back to
// row 0 (from the new last row when the last was deleted), then forwards.
uint32_t ReplacementRow(const CtlList* list, uint32_t index) {
    uint32_t count = list->m_rowArray.size();
    if (!count)
        return NONE;
    // Starting one above and testing with a decrement lets the loop reach row 0 with an unsigned
    // counter. With 5 rows left and index 5 it tries 4 down to 0; with index 2 it tries 2, 1, 0
    // and then 3, 4 below.
    for (uint32_t row = std::min(index, count - 1) + 1; row-- > 0;)
        if (RowSelectable(list, row))
            return row;
    for (uint32_t row = index + 1; row < count; ++row)
        if (RowSelectable(list, row))
            return row;
    return NONE;
}

// NONE means the selected row; with nothing selected the index stays out of range and nothing
// happens.
void DeleteRow(CtlList* list, uint32_t index) {
    uint32_t frameId = list->frameId;
    if (index == NONE)
        index = list->m_selection;
    if (index >= list->m_rowArray.size() || !list->m_widths.Count())
        return;
    ASSERT(!FrameTestStyles(frameId, CTL_LIST_STYLE_HEADER) || index != CTL_LIST_INDEX_HEADER);
    FreeRow(list, index);
    list->m_rowArray.erase(list->m_rowArray.begin() + index);
    TouchBuilt(list, index);
    // The same first row is set again to clamp it, because the limit may have dropped below it.
    SetFirstRow(list, list->first);
    // A selection further down follows its row silently. If the selected row itself went, a
    // replacement is chosen and the parent is told.
    if (list->m_selection != NONE && list->m_selection > index) {
        --list->m_selection;
    } else if (list->m_selection == index) {
        list->m_selection = NONE;
        Select(list, ReplacementRow(list, index), true);
    }
    list->hoverColumn = list->hoverRow = NONE;
    list->page = 0;
    Invalidate(frameId);
    ScrollRangeFromRows(list);
    ComputeFitAtEnd(list, Metrics(frameId));
}

// Frees the data rows from the last to the first, telling the parent about each, and keeps the
// header. The selection is dropped without a note.
void Clear(CtlList* list) {
    uint32_t h = HeaderRows(list);
    while (list->m_rowArray.size() > h) {
        uint32_t last = list->m_rowArray.size() - 1;
        FreeRow(list, last);
        list->m_rowArray.pop_back();
    }
    list->m_selection = NONE;
    list->hoverColumn = list->hoverRow = NONE;
    list->page = 0;
    list->first = 0;
    for (Row& row : list->m_rowArray)
        for (Item* item : row)
            Unmark(item);
    FrameInvalidatePosition(list->frameId);
    Invalidate(list->frameId);
    SetScrollRange(list, 0);
    ComputeFitAtEnd(list, Metrics(list->frameId));
    SendScrollPos(list);
}

// Both indices are final positions: moving row 0 of A B C D to 2 gives B C A D. Rows are rotated
// as handles, so the fields stay where they are and open text requests remain valid.
void MoveRow(CtlList* list, const CtlListMove& move) {
    uint32_t count = list->m_rowArray.size();
    ASSERT(move.srcIndex < count);
    ASSERT(move.dstIndex < count);
    if (FrameTestStyles(list->frameId, CTL_LIST_STYLE_HEADER)) {
        ASSERT(move.srcIndex != CTL_LIST_INDEX_HEADER);
        ASSERT(move.dstIndex != CTL_LIST_INDEX_HEADER);
    }
    uint32_t src = move.srcIndex, dst = move.dstIndex;
    auto rows = list->m_rowArray.begin();
    if (src < dst)
        std::rotate(rows + src, rows + src + 1, rows + dst + 1);
    else
        std::rotate(rows + dst, rows + src, rows + src + 1);
    // The selection stays on its row. Moving row 1 to 4 shifts rows 2 to 4 up by one, so a
    // selection of 3 becomes 2; a move the other way shifts it down.
    uint32_t& sel = list->m_selection;
    if (sel == src)
        sel = dst;
    else if (sel != NONE && src < dst && sel > src && sel <= dst)
        --sel;
    else if (sel != NONE && dst < src && sel >= dst && sel < src)
        ++sel;
    TouchBuilt(list, std::min(src, dst));
    TouchBuilt(list, std::max(src, dst));
    for (uint32_t i = std::min(src, dst); i <= std::max(src, dst); ++i)
        MarkRow(list, i);
    list->hoverColumn = list->hoverRow = NONE;
    FrameClearContent(list->frameId);
}

// Gives null when the row has fewer fields than the column asks for; a row out of range is an
// assertion.
Item* FieldAt(CtlList* list, uint32_t row, uint32_t column) {
    ASSERT(row < list->m_rowArray.size());
    uint32_t c = ColumnOf(list, column);
    Row& fields = list->m_rowArray[row];
    return c < fields.size() ? fields[c] : nullptr;
}

// Reads the masked parts into the caller's descriptor. The row NONE means the selection, and a row
// that does not exist is reported by setting row to NONE.
void GetItem(CtlList* list, CtlListItem* desc) {
    if (desc->row == NONE)
        desc->row = list->m_selection;
    if (desc->row >= list->m_rowArray.size()) {
        desc->row = NONE;
        return;
    }
    Item* item = FieldAt(list, desc->row, desc->column);
    if (!item)
        return;
    uint32_t mask = desc->fieldMask;
    if ((mask & CtlListItem::FIELD_TEXT) && desc->text && desc->textChars) {
        const wchar_t* text = Decoded(item);
        // textChars counts the terminator: a buffer of 8 receives at most 7 characters. A text not
        // yet decoded is returned as an empty string.
        uint32_t n = text ? std::min(CtlTextLength(text), desc->textChars - 1) : 0;
        std::copy(text, text + n, desc->text);
        desc->text[n] = 0;
    }
    if (mask & CtlListItem::FIELD_IMAGES) {
        // imageCount is the room on entry and the number available within that room on return.
        uint32_t n = std::min(desc->imageCount, item->images.Count());
        if (desc->images)
            std::copy(item->images.begin(), item->images.begin() + n, desc->images);
        desc->imageCount = n;
    }
    if ((mask & CtlListItem::FIELD_DATA) && desc->data) {
        uint32_t n = std::min(desc->dataBytes, item->data.Count());
        memcpy((void*)desc->data, item->data.Ptr(), n);
        desc->dataBytes = n;
    }
    if (mask & CtlListItem::FIELD_STYLE)
        desc->style = item->style;
    if (mask & CtlListItem::FIELD_PARAM)
        desc->param = item->param;
    if (mask & CtlListItem::FIELD_TEXT_STYLE) {
        desc->textColor = item->textColor;
        desc->textFlags = item->textFlags;
    }
}

// Changes one field of an existing row, with NONE meaning the selected row. A field made with 2
// images takes 1 and later 2 again, but a write with 3 is dropped whole, including its other
// parts.
void SetItem(CtlList* list, const CtlListItem& desc) {
    uint32_t row = desc.row == NONE ? list->m_selection : desc.row;
    ASSERT(row < list->m_rowArray.size());
    Item* item = FieldAt(list, row, desc.column);
    if (!item)
        return;
    uint32_t mask = desc.fieldMask;
    if ((mask & CtlListItem::FIELD_IMAGES) && desc.imageCount > item->imageRoom)
        return;  // no room beyond what the field was made with
    if ((mask & CtlListItem::FIELD_DATA) && desc.dataBytes > item->dataRoom)
        return;
    WriteFields(list, item, desc);
    Unmark(item);
    Invalidate(list->frameId);
}

// Compares the masked parts only, and all of them must agree. The text test is against the coded
// text, at whose terminator wcscmp stops; a text still waiting for its decoded form does not
// match.
bool Matches(const Item* item, const CtlListItem& desc) {
    uint32_t mask = desc.fieldMask;
    if (mask & CtlListItem::FIELD_TEXT) {
        if (!Decoded(item) || !desc.text || wcscmp(item->text.Ptr(), desc.text))
            return false;
    }
    if ((mask & CtlListItem::FIELD_STYLE) && item->style != desc.style)
        return false;
    if (mask & CtlListItem::FIELD_IMAGES) {
        if (desc.imageCount != item->images.Count() ||
            (desc.imageCount && memcmp(desc.images, item->images.Ptr(), desc.imageCount * 4)))
            return false;
    }
    if (mask & CtlListItem::FIELD_DATA) {
        if (desc.dataBytes != item->data.Count() || (desc.dataBytes && memcmp(desc.data, item->data.Ptr(), desc.dataBytes)))
            return false;
    }
    if ((mask & CtlListItem::FIELD_PARAM) && item->param != desc.param)
        return false;
    if ((mask & CtlListItem::FIELD_TEXT_STYLE) && (item->textFlags != desc.textFlags || item->textColor != desc.textColor))
        return false;
    return true;
}

// Finds the first match below the header and leaves row at NONE if there is none.
void FindRow(CtlList* list, CtlListItem* desc) {
    uint32_t c = ColumnOf(list, desc->column);
    desc->row = NONE;
    for (uint32_t row = HeaderRows(list); row < list->m_rowArray.size(); ++row) {
        const Row& fields = list->m_rowArray[row];
        if (c < fields.size() && Matches(fields[c], *desc)) {
            desc->row = row;
            return;
        }
    }
}

// NONE for the row or the column stands for all of them, so {NONE, NONE} marks the whole list.
void Refresh(CtlList* list, const CtlListField& field) {
    uint32_t count = list->m_rowArray.size();
    for (uint32_t row = 0; row < count; ++row) {
        if (field.row != NONE && row != field.row)
            continue;
        Row& fields = list->m_rowArray[row];
        for (uint32_t c = 0; c < fields.size(); ++c)
            if (field.column == NONE || c == ColumnOf(list, field.column))
                Unmark(fields[c]);
    }
    Invalidate(list->frameId);
}

// --- Size, page and drawing ---------------------------------------------------------------

void OnSize(CtlList* list, FrameSize dims) {
    uint32_t frameId = list->frameId;
    CtlListMetrics metrics = Metrics(frameId);
    // A new size changes the width fields were measured for, so all measurements are dropped.
    bool changed = dims.width != list->m_dims.width || dims.height != list->m_dims.height;
    list->m_dims = dims;
    auto unmarkAll = [list] {
        for (Row& row : list->m_rowArray)
            for (Item* item : row)
                Unmark(item);
    };
    if (changed)
        unmarkAll();
    float columns = (float)list->m_widths.Count();
    float base = dims.width - metrics.leftBorder - metrics.rightBorder - metrics.columnSpacing * columns;
    list->rowsHeight = dims.height - metrics.topBorder - metrics.bottomBorder;
    // The first try assumes the bar stays as it was. The row fit it gives decides whether the bar
    // shows, and the layout is done again below if that changes the reserved width.
    list->columnsWidth = base - list->scrollReserve;
    ComputeFitAtEnd(list, metrics);
    uint32_t bar = ScrollBar(list);
    float reserve = 0;
    if (bar) {
        CtlScrollRange range = CtlScrollGetRange(bar);
        // The bar shows when fewer rows fit than the range has positions: 12 rows give the range
        // {0, 11}, and a fit of 10 is below 12. The 64 bit sum cannot overflow.
        bool show = FrameTestStyles(frameId, CTL_LIST_STYLE_SCROLL_ALWAYS) ||
                    (int64_t)CtlScrollGetSize(bar) < (int64_t)range.max - range.min + 1;
        FrameShow(bar, show ? 1 : 0);
        // The bar's width plus a quarter of the font height as a gap: a bar 16 wide with a font of
        // 12 reserves 19.
        if (show)
            reserve = FrameMeasureSize(bar, {0, dims.height}).width + FrameGetFontHeight(frameId) / 4;
    }
    if (reserve != list->scrollReserve) {
        list->scrollReserve = reserve;
        list->columnsWidth = base - reserve;
        // Columns of another width can wrap text differently, so rows are measured and fitted once
        // more. The bar is not decided again, which keeps the two choices from chasing each other.
        unmarkAll();
        ComputeFitAtEnd(list, metrics);
    }
    int32_t first = list->first;
    // No clamped row equals -1, so SetFirstRow does not return early; it resets the page and
    // clears the content even if the row comes out the same.
    list->first = -1;  // set again, clamped
    SetFirstRow(list, first);
    SendScrollPos(list);
}

// Works out the size wanted within the offered one, taking rows from the top until the next does
// not fit. The width comes from the widest row.
FrameSize OnMeasure(CtlList* list, const FrameMeasureMsg* m) {
    CtlListMetrics metrics = Metrics(list->frameId);
    float columns = (float)list->m_widths.Count();
    float spacing = metrics.columnSpacing * (columns - 1);
    float width = m->width - metrics.leftBorder - metrics.rightBorder - spacing;
    float height = m->height - metrics.topBorder - metrics.bottomBorder;
    // MeasureField gets its limits from these two members, so the offered size is put there for
    // the loop. The size the list really has must be back before returning, since painting and hit
    // tests use it.
    float saved = list->columnsWidth, savedRows = list->rowsHeight;
    list->columnsWidth = width;
    list->rowsHeight = height;
    uint32_t skip = (uint32_t)list->first + HeaderRows(list);
    float total = 0, widest = 0;
    for (uint32_t row = 0; row < list->m_rowArray.size(); ++row) {
        float add = RowHeight(list, row, metrics) + (row != skip ? metrics.rowSpacing : 0);
        if (total + add > height + 0.00001f)
            break;
        total += add;
        float sum = 0;
        for (Item* item : list->m_rowArray[row])
            sum += item->size.width;
        widest = std::max(widest, sum);
    }
    list->columnsWidth = saved;
    list->rowsHeight = savedRows;
    return {widest + spacing + metrics.leftBorder + metrics.rightBorder,
            total + metrics.topBorder + metrics.bottomBorder};
}

// Counts the rows that fit from the first one shown, header included. With a height of 100, a
// header and rows of 20 and a spacing of 2 the totals are 20, 40, 62 and 84; the next, 106, is too
// much, so the page is 4.
uint32_t CountPage(CtlList* list, const CtlListMetrics& metrics) {
    uint32_t h = HeaderRows(list), page = 0;
    // A quarter of a unit of slack keeps a row whose rounded height is slightly over the limit.
    float total = 0, limit = list->rowsHeight + 0.25f;
    if (h && list->m_rowArray.size()) {
        total = RowHeight(list, 0, metrics);
        // A header that does not fit leaves no room for data rows, so nothing is shown.
        if (total > limit)
            return 0;
        page = 1;
    }
    bool firstData = true;
    for (uint32_t row = (uint32_t)list->first + h; row < list->m_rowArray.size(); ++row) {
        float add = RowHeight(list, row, metrics) + (firstData ? 0 : metrics.rowSpacing);
        if (total + add > limit)
            break;
        total += add;
        firstData = false;
        ++page;
    }
    return page;
}

// Builds one field at the position Paint has stored in it. Models go into the field's own array so
// that later paints can use them again.
void DrawField(CtlList* list, uint32_t row, uint32_t column, Item* item) {
    uint32_t frameId = list->frameId;
    FrameRect rect = {item->pos.x, item->pos.y, item->pos.x + list->m_widths[column] * list->columnsWidth,
                      item->pos.y + item->size.height};
    if (list->ownerDraw) {
        // The parent gets the field's model array and adds what it draws there; Paint then adds
        // those models to the frame.
        CtlListDrawNote note = {row, column, 0, rect.top - rect.bottom, rect.right - rect.left, 0,
                                item->pos.x, item->pos.y, &item->models};
        FrameNotifyParent(frameId, CTL_LIST_NOTIFY_DRAW, (uintptr_t)&note, 0);
        return;
    }
    const wchar_t* text = Decoded(item);
    if (!text) {
        CtlAddSolidQuad(frameId, FrameRect{rect.left, rect.bottom + 1, rect.right, rect.bottom + 2}, 0xff000000,
                        CTL_LAYER_TEXT);
        return;
    }
    float font = FrameGetFontHeight(frameId);
    FrameRect textRect = rect;
    textRect.left += font * item->images.Count();
    uint32_t format = (item->style & CtlListItem::STYLE_TEXT_LINE) ? TEXT_LINE_FLAG : 0;
    if (*text) {
        // A field with a colour of its own is drawn directly. Other text goes through a message,
        // so that a subclass can replace the drawing; the default is in OnClassMsg.
        if (item->fieldMask & CtlListItem::FIELD_TEXT_STYLE) {
            FrameAddText(frameId, text, -1, textRect, format, -1, item->textFlags, item->textColor, nullptr,
                         &item->models, CTL_LAYER_TEXT);
        } else {
            // Selected comes before disabled when choosing the message.
            uint32_t msg = row == list->m_selection                         ? CTL_LIST_MSG_DRAW_TEXT_SELECTED
                           : (item->style & CtlListItem::STYLE_UNSELECTABLE) ? CTL_LIST_MSG_DRAW_TEXT_DISABLED
                                                                             : CTL_LIST_MSG_DRAW_TEXT;
            const float r[4] = {textRect.left, textRect.bottom, textRect.right, textRect.top};
            FrameSendTextMsg(frameId, msg, text, -1, r, format, -1, 0, 0, &item->models);
        }
    }
    if (!list->imageList)
        return;
    float x = rect.left;
    for (uint32_t image : item->images) {
        // Images that would cross the field's right edge are left out: a field 30 wide with a font
        // of 12 shows two, as the third would end at 36.
        if (x + font > rect.right)
            break;
        HGrModel model = nullptr;
        FrameAddImage(frameId, FrameRect{x, rect.top - font, x + font, rect.top}, list->imageList, image, CTL_LAYER_TEXT,
                      &model);
        if (model)
            item->models.Add(model);
        x += font;
    }
}

// Brings the layout up to date, closes models that left the page, then places and draws the rows
// of the page. Fields that have not moved or changed reuse their models.
void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlList* list = Record(hdr);
    if (!list->spareBlocks.empty())
        FreeSpareBlocks(list);
    uint32_t frameId = hdr->frameId;
    CtlListMetrics metrics = Metrics(frameId);
    float height = paint->content.top - paint->content.bottom;
    // A build for a size the list has not been told of, or after rows came
    // or went so that the bar must show or hide, sizes the list first.
    uint32_t bar = ScrollBar(list);
    if (fabsf(height - (list->rowsHeight + metrics.topBorder + metrics.bottomBorder)) > 0.001f ||
        (bar && !FrameTestStyles(frameId, CTL_LIST_STYLE_SCROLL_ALWAYS) &&
         (FrameIsShown(bar) != 0) != (list->fitAtEnd < DataRows(list))))
        OnSize(list, {paint->content.right - paint->content.left, height});
    // Read after the possible OnSize, which may have clamped the first row.
    uint32_t h = HeaderRows(list), count = list->m_rowArray.size();
    list->page = CountPage(list, metrics);
    // Translates the first data row into a store index; the page length loses the header for the
    // same reason.
    uint32_t pageFirst = (uint32_t)list->first + h;
    uint32_t pageEnd = std::min(count, pageFirst + (list->page > h ? list->page - h : 0));
    for (uint32_t row = list->builtFirst; row < std::min(list->builtEnd, count); ++row) {
        // Rows outside the page give up their models, so the number kept follows the page and not
        // the length of the list. The header is shown on each page and keeps its own.
        if ((row < pageFirst || row >= pageEnd) && !(h && row == 0))
            for (Item* item : list->m_rowArray[row])
                CloseModels(item);
    }
    list->builtFirst = h ? 0 : pageFirst;
    list->builtEnd = pageEnd;
    if (!(paint->layers & ((1u << CTL_LAYER_TEXT) | (1u << LAYER_BACK))))
        return;
    float offset = 0;
    bool firstData = true;
    // Styles are fixed once the frame is made.
    bool bottom = OriginBottom(list), onLeft = FrameTestStyles(frameId, CTL_LIST_STYLE_SCROLL_ON_LEFT) != 0;
    // Places rows one after another, with offset holding the height used so far. The first data
    // row gets no spacing, in agreement with CountPage.
    auto place = [&](uint32_t row, bool header) {
        float rowHeight = RowHeight(list, row, metrics);
        if (!header && !firstData)
            offset += metrics.rowSpacing;
        if (!header)
            firstData = false;
        // y grows upwards and names the row's bottom. With a height of 100, an offset of 22, a row
        // of 20 and a bottom border of 4 it is 62 from the top and 26 with the origin at the
        // bottom.
        float y = (bottom ? offset : list->rowsHeight - offset - rowHeight) + metrics.bottomBorder;
        float x = metrics.leftBorder;
        if (onLeft)
            x += list->scrollReserve;
        Row& fields = list->m_rowArray[row];
        for (uint32_t c = 0; c < fields.size(); ++c) {
            Item* item = fields[c];
            item->pos = FrameRoundToPixel({x, y});
            // The position is part of the test because models are built for a fixed place. A field
            // that kept no models, such as one with empty text, is drawn again at each paint of
            // the text layer.
            bool current = (item->state & STATE_BUILT) && item->builtAt.x == item->pos.x &&
                           item->builtAt.y == item->pos.y && item->models.Count();
            if (paint->layers & (1u << CTL_LAYER_TEXT)) {
                if (current) {
                    FrameAddModels(frameId, item->models.Count(), item->models.Ptr(), CTL_LAYER_TEXT);
                } else {
                    CloseModels(item);
                    DrawField(list, row, c, item);
                    // DrawField merely collects an owner's models, so they are added to the frame
                    // here.
                    if (list->ownerDraw && item->models.Count())
                        FrameAddModels(frameId, item->models.Count(), item->models.Ptr(), CTL_LAYER_TEXT);
                    item->state |= STATE_BUILT;
                    item->builtAt = item->pos;
                }
            }
            x += list->m_widths[c] * list->columnsWidth + metrics.columnSpacing;
        }
        if (row == list->m_selection && (paint->layers & (1u << LAYER_BACK))) {
            float left = metrics.leftBorder + (onLeft ? list->scrollReserve : 0);
            FrameAddColorRect(frameId, 1, 0, FrameRect{left, y, left + list->columnsWidth, y + rowHeight}, LAYER_BACK,
                              nullptr);
        }
        offset += rowHeight;
    };
    if (h && list->page)
        place(0, true);
    for (uint32_t row = pageFirst; row < pageEnd; ++row)
        place(row, false);
}

// --- Hit tests and input -------------------------------------------------------------------

bool FieldHit(const Item* item, float width, float x, float y) {
    // The left and bottom edges belong to the field and the right and top ones do not, so a point
    // on a shared edge hits one field.
    return x >= item->pos.x && x < item->pos.x + width && y >= item->pos.y && y < item->pos.y + item->pitch;
}

// Looks through the rows of the page, using positions stored by the last paint. A point outside
// them gives NONE for row and column and keeps its coordinates.
CtlListHit HitTest(CtlList* list, float x, float y) {
    CtlListHit hit = {x, y, NONE, NONE};
    if (!list->page)
        return hit;
    uint32_t h = HeaderRows(list), count = list->m_rowArray.size();
    // The page includes the header but pageFirst is already past it, hence the one taken off.
    uint32_t pageFirst = (uint32_t)list->first + h, pageEnd = pageFirst + list->page - (h ? 1 : 0);
    if (pageEnd > count) {
        // Lists the child codes from this frame up to the outermost parent, so the log shows which
        // list failed.
        std::string chain;
        for (uint32_t id = list->frameId; id; id = FrameGetParent(id))
            chain += "," + std::to_string(FrameGetChildCode(id));
        LogMsg(2, "Field out of bounds %s", chain.c_str());
        ErrAssert("first row + page <= row count", __FILE__, __LINE__);
    }
    auto test = [&](uint32_t row) {
        const Row& fields = list->m_rowArray[row];
        for (uint32_t c = 0; c < fields.size(); ++c) {
            if (FieldHit(fields[c], list->m_widths[c] * list->columnsWidth, x, y)) {
                hit.row = row;
                hit.column = c;
                return true;
            }
        }
        return false;
    };
    // The header goes first: the first data row's pitch can reach up into it by the row spacing,
    // and points there belong to the header.
    if (h && test(0))
        return hit;
    for (uint32_t row = pageFirst; row < pageEnd; ++row)
        if (test(row))
            return hit;
    return hit;
}

// Notes carry points in the parent's coordinates; a frame without a parent keeps its own.
FramePoint ToParent(uint32_t frameId, float x, float y) {
    uint32_t parent = FrameGetParent(frameId);
    return parent ? FrameMapPoint(frameId, {x, y}, parent) : FramePoint{x, y};
}

// Steps to the next selectable row in the key's direction without wrapping round. With no
// selection, down starts at row 0 and up at the last row. If no row qualifies the target stays the
// current selection, and the parent is still told.
void OnKey(CtlList* list, uint32_t key) {
    uint32_t count = list->m_rowArray.size(), sel = list->m_selection, target = sel;
    if (key == KEY_DOWN || key == KEY_RIGHT) {
        for (uint32_t row = sel == NONE ? 0 : sel + 1; row < count; ++row)
            if (RowSelectable(list, row)) {
                target = row;
                break;
            }
    } else if (key == KEY_UP || key == KEY_LEFT) {
        for (uint32_t row = sel == NONE ? count : sel; row-- > 0;)
            if (RowSelectable(list, row)) {
                target = row;
                break;
            }
    }
    Select(list, target, true);
}

// Selects the row under the pointer and then reports the press or the double click. A field marked
// unselectable ignores the press even if its row could be selected.
void OnPress(CtlList* list, const FrameMouseMsg* m) {
    uint32_t frameId = list->frameId;
    CtlListHit hit = HitTest(list, m->x, m->y);
    if (hit.row == NONE)
        return;
    Item* item = list->m_rowArray[hit.row][hit.column];
    if (item->style & CtlListItem::STYLE_UNSELECTABLE)
        return;
    Select(list, hit.row, true);
    // The parent was just told of the selection and may have destroyed the list, so the frame is
    // checked before the record is used. Buttons other than 0 select and do no more.
    if (!FrameIsValid(frameId) || m->button)
        return;
    FramePoint p = ToParent(frameId, m->x, m->y);
    if (m->doubleClick) {
        CtlListPointNote note = {hit.row, hit.column, p.x, p.y};
        FrameNotifyParent(frameId, CTL_LIST_NOTIFY_DOUBLE_CLICK, (uintptr_t)&note, 0);
    } else if (m->buttonState == FRAME_MOUSE_LEFT) {
        CtlListPressNote note = {hit.row, hit.column, item->param, p.x, p.y, m->x - item->pos.x, m->y - item->pos.y,
                                 list->m_widths[hit.column] * list->columnsWidth, item->size.height,
                                 m->buttonState, m->modifiers};
        FrameNotifyParent(frameId, CTL_LIST_NOTIFY_PRESS, (uintptr_t)&note, 0);
    }
}

// The bounds are checked because the handler of the leave note can remove rows before the enter
// note is sent.
void NotifyHover(CtlList* list, uint32_t id, uint32_t row, uint32_t column, float x, float y) {
    if (row >= list->m_rowArray.size() || column >= list->m_rowArray[row].size())
        return;
    const Item* item = list->m_rowArray[row][column];
    FramePoint p = ToParent(list->frameId, x, y);
    CtlListHoverNote note = {row, column, item->param, p.x, p.y, x - item->pos.x, y - item->pos.y};
    FrameNotifyParent(list->frameId, id, (uintptr_t)&note, 0);
}

// Reports leaving the old field before entering the new one. While a button is held the hover
// state does not move.
void OnMove(CtlList* list, const FrameMouseMsg* m) {
    if (m->buttonState)
        return;
    CtlListHit hit = HitTest(list, m->x, m->y);
    if (hit.row == list->hoverRow && hit.column == list->hoverColumn)
        return;
    uint32_t oldRow = list->hoverRow, oldColumn = list->hoverColumn;
    // Stored before the notes go out, so that a handler which causes another move compares it with
    // the new field.
    list->hoverRow = hit.row;
    list->hoverColumn = hit.column;
    if (oldRow != NONE)
        NotifyHover(list, CTL_LIST_NOTIFY_LEAVE, oldRow, oldColumn, m->x, m->y);
    if (hit.row != NONE && FrameIsValid(list->frameId))
        NotifyHover(list, CTL_LIST_NOTIFY_ENTER, hit.row, hit.column, m->x, m->y);
}

// Source and target messages are different types, so the point is read through the type that
// belongs to the message id.
void OnDrag(CtlList* list, uint32_t msgId, const void* msg) {
    float x, y;
    if (msgId == FRAME_MSG_DRAG_END || msgId == FRAME_MSG_DRAG_MOVE) {
        x = ((const FrameDragSourceMsg*)msg)->x;
        y = ((const FrameDragSourceMsg*)msg)->y;
    } else {
        x = ((const FrameDragTargetMsg*)msg)->x;
        y = ((const FrameDragTargetMsg*)msg)->y;
    }
    CtlListHit hit = HitTest(list, x, y);
    // Drag notes describe the row through its first field, whichever column was hit; outside the
    // rows the param and the offsets are 0.
    const Item* item = hit.row != NONE ? list->m_rowArray[hit.row][0] : nullptr;
    FramePoint p = ToParent(list->frameId, x, y);
    CtlListDragNote note = {hit.row, item ? item->param : 0, p.x, p.y, item ? x - item->pos.x : 0,
                            item ? y - item->pos.y : 0, msg};
    uint32_t id = msgId == FRAME_MSG_DRAG_END    ? CTL_LIST_NOTIFY_DRAG_END
                  : msgId == FRAME_MSG_DRAG_MOVE ? CTL_LIST_NOTIFY_DRAG_MOVE
                  : msgId == FRAME_MSG_DROP      ? CTL_LIST_NOTIFY_DROP
                                                 : CTL_LIST_NOTIFY_DRAG_OVER;
    FrameNotifyParent(list->frameId, id, (uintptr_t)&note, 0);
}

void OnScrollNotify(CtlList* list, const FrameNotifyMsg* n) {
    // With the origin at the bottom, forward on the bar means towards lower rows.
    int32_t g = OriginBottom(list) ? -1 : 1;
    int32_t page = (int32_t)list->page;
    switch (n->notifyId) {
    case CTLSCROLL_NOTIFY_STEP_FORWARD: SetFirstRow(list, list->first + g); break;
    case CTLSCROLL_NOTIFY_STEP_BACK: SetFirstRow(list, list->first - g); break;
    case CTLSCROLL_NOTIFY_PAGE_FORWARD: SetFirstRow(list, list->first + g * (page - 1)); break;
    case CTLSCROLL_NOTIFY_PAGE_BACK: SetFirstRow(list, list->first - g * (page + 1)); break;
    case CTLSCROLL_NOTIFY_GOTO: {
        int32_t value = (int32_t)(intptr_t)n->param;
        // Mirrors the bar's value back into a first row: 10 rows, a page of 4 and value 6 give row
        // 0. SetFirstRow clamps the result.
        if (OriginBottom(list))
            value = (int32_t)list->m_rowArray.size() - page - value;
        SetFirstRow(list, value);
        break;
    }
    default: break;
    }
}

// Takes the answer to a text request. One that comes while the request is being made finds its
// field through asking, since it is not filed yet; a later one is looked up by key.
void OnTextReady(CtlList* list, const FrameTextReadyMsg* ready) {
    Item* item = list->asking;
    if (!item || item->requestId != ready->key || item->offsetResolved != NONE) {
        auto it = list->pending.find(ready->key);
        // The field was freed or given another text in the meantime, so the answer has no owner.
        if (it == list->pending.end())
            return;
        item = it->second;
        list->pending.erase(it);
    }
    ASSERT(item->offsetResolved == NONE);
    // The decoded text goes right behind the coded one, whose length is therefore its offset. The
    // field then needs measuring again, as its size so far was that of the placeholder line.
    item->offsetResolved = item->text.Count();
    item->text.Append(ready->text, CtlTextLength(ready->text) + 1);
    Unmark(item);
    Invalidate(list->frameId);
}

// Asks for all texts again in the new language. Cutting the buffer behind the first terminator
// removes the old decoded text and keeps the coded one, from which the new request is made.
void OnLanguage(CtlList* list) {
    for (Row& row : list->m_rowArray) {
        for (Item* item : row) {
            if (!item->text.Count())
                continue;
            ForgetRequest(list, item);
            item->text.Trim(CtlTextLength(item->text.Ptr()) + 1);
            Unmark(item);
            RequestText(list, item);
        }
    }
    Invalidate(list->frameId);
}

// --- Create and destroy ----------------------------------------------------------------------

void Create(const FrameMsgHdr* hdr, const CtlListCreate* create) {
    // The record is stored in the frame's param before anything else, since code below sends
    // messages to this frame and their handler reads it.
    CtlList* list = new CtlList;
    *hdr->param = (uintptr_t)list;
    uint32_t frameId = hdr->frameId;
    list->frameId = frameId;
    list->ownerDraw = (hdr->styles & CTL_LIST_STYLE_OWNER_DRAW) != 0;
    list->headerRows = (hdr->styles & CTL_LIST_STYLE_HEADER) ? 1 : 0;
    list->originBottom = (hdr->styles & CTL_LIST_STYLE_ORIGIN_BOTTOM) != 0;
    FrameSetMouseFlags(frameId, 36, 0);
    FrameRegisterMsg(frameId, FRAME_MSG_LANGUAGE);
    // Made before the header row goes in, so the range set by InsertRow has a bar to reach.
    FrameCreate(frameId, 0, SCROLL_CODE, CtlScrollProc, nullptr, nullptr);
    FrameAddAnchor(frameId, SCROLL_CODE, (hdr->styles & CTL_LIST_STYLE_SCROLL_ON_LEFT) ? 0x900 : 0xA00, -1);
    if (create)
        ASSERT(create->columns);
    // The caller gives one fraction fewer than there are columns and the last column takes the
    // rest: 0.25 and 0.5 leave 0.25 for a third. Without creation data there is one column of full
    // width.
    if (create && create->columns != 1) {
        ASSERT(!list->m_widths.Count());
        float remaining = 1.0f;
        for (uint32_t c = 0; c + 1 < create->columns; ++c) {
            float colWidth = create->widths[c];
            ASSERT(colWidth > -FLT_EPSILON);
            ASSERT(colWidth <= remaining);
            list->m_widths.Add(colWidth);
            remaining -= colWidth;
        }
        list->m_widths.Add(remaining);
    } else {
        list->m_widths.Add(1.0f);
    }
    if (hdr->styles & CTL_LIST_STYLE_HEADER) {
        ASSERT(!(hdr->styles & CTL_LIST_STYLE_ORIGIN_BOTTOM));
        ASSERT(create && create->headerItems);
        // The caller's header items are copied because the index and the style are changed here.
        // There must be one for each column.
        TArray<CtlListItem> header;
        header.Append(create->headerItems, list->m_widths.Count());
        for (CtlListItem& item : header) {
            item.fieldMask |= CtlListItem::FIELD_INDEX;
            item.row = 0;
            if (item.fieldMask & CtlListItem::FIELD_STYLE) {
                // Extra styles are kept if the caller gave them; otherwise the style member does
                // not count as set and is replaced whole. RowSelectable depends on this to keep
                // the header out of the selection.
                item.style |= CtlListItem::STYLE_UNSELECTABLE;
            } else {
                item.style = CtlListItem::STYLE_UNSELECTABLE;
                item.fieldMask |= CtlListItem::FIELD_STYLE;
            }
        }
        InsertRow(list, header.Ptr());
    }
    ComputeFitAtEnd(list, Metrics(frameId));
}

// FreeRow moves the blocks to the spare list, so the spare blocks are deleted after the rows. The
// parent gets a free note for each row, header included, while the record still exists.
void Destroy(const FrameMsgHdr* hdr) {
    CtlList* list = Record(hdr);
    for (uint32_t row = 0; row < list->m_rowArray.size(); ++row)
        FreeRow(list, row);
    FreeSpareBlocks(list);
    HandleCloseSafe(list->imageList);
    delete list;
    *hdr->param = 0;
}

// Handles the list's own messages, most of them posed by the CtlList functions below. A result of
// 1 means answered, and the metrics message returns 0 with the caller's zeroed struct untouched.
uint32_t OnClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlList* list = Record(hdr);
    switch (hdr->msgId) {
    case CTL_LIST_MSG_INSERT_ROW:
        InsertRow(list, (CtlListItem*)param);
        return 1;
    case CTL_LIST_MSG_CLEAR:
        Clear(list);
        return 1;
    case CTL_LIST_MSG_DELETE_ROW:
        DeleteRow(list, (uint32_t)(uintptr_t)param);
        return 1;
    case CTL_LIST_MSG_REFRESH:
        Refresh(list, *(const CtlListField*)param);
        return 1;
    case CTL_LIST_MSG_FIND_ROW:
        FindRow(list, (CtlListItem*)param);
        return 1;
    case CTL_LIST_MSG_HIT_TEST: {
        // The caller's struct carries the point in and the hit out.
        CtlListHit* hit = (CtlListHit*)param;
        *hit = HitTest(list, hit->x, hit->y);
        return 1;
    }
    case CTL_LIST_MSG_GET_ITEM:
        GetItem(list, (CtlListItem*)param);
        return 1;
    case CTL_LIST_MSG_GET_ROW_COUNT:
        *(uint32_t*)result = list->m_rowArray.size();
        return 1;
    case CTL_LIST_MSG_METRICS:
        return 0;
    case CTL_LIST_MSG_GET_FIRST_ROW:
        *(uint32_t*)result = (uint32_t)list->first;
        return 1;
    case CTL_LIST_MSG_GET_SELECTION:
        *(uint32_t*)result = list->m_selection;
        return 1;
    case CTL_LIST_MSG_CLICK_ROW:
    case CTL_LIST_MSG_RIGHT_CLICK_ROW: {
        const CtlListClick* click = (const CtlListClick*)param;
        // NONE stands for the selection; a row that does not exist is ignored without a note.
        uint32_t row = click->row == NONE ? list->m_selection : click->row;
        if (row < list->m_rowArray.size()) {
            FramePoint p = ToParent(hdr->frameId, click->x, click->y);
            CtlListClickNote note = {row, p.x, p.y};
            FrameNotifyParent(hdr->frameId,
                              hdr->msgId == CTL_LIST_MSG_CLICK_ROW ? CTL_LIST_NOTIFY_CLICK : CTL_LIST_NOTIFY_RIGHT_CLICK,
                              (uintptr_t)&note, 0);
        }
        return 1;
    }
    case CTL_LIST_MSG_MOVE_ROW:
        MoveRow(list, *(const CtlListMove*)param);
        return 1;
    case CTL_LIST_MSG_SET_IMAGE_LIST:
        HandleCloseSafe(list->imageList);
        // The list holds a duplicate handle of its own, closed here on the next change or in
        // Destroy; the caller keeps the handle it passed.
        list->imageList = param ? (HFrameImageList)HandleDuplicate(param) : nullptr;
        Refresh(list, {NONE, NONE});
        return 1;
    case CTL_LIST_MSG_SET_ITEM:
        SetItem(list, *(const CtlListItem*)param);
        return 1;
    case CTL_LIST_MSG_SET_FIRST_ROW:
        // A value above the signed range turns negative here and SetFirstRow makes it 0.
        SetFirstRow(list, (int32_t)(uint32_t)(uintptr_t)param);
        return 1;
    case CTL_LIST_MSG_SUBCLASS_SCROLL:
        if (uint32_t bar = ScrollBar(list))
            FrameSubclass(bar, (FrameProc)param, 0);
        return 1;
    case CTL_LIST_MSG_SELECT: {
        uint32_t row = (uint32_t)(uintptr_t)param;
        ASSERT(row == NONE || row < list->m_rowArray.size());
        // A selection made by message does not notify the parent, unlike one made by key or mouse.
        Select(list, row, false);
        return 1;
    }
    case CTL_LIST_MSG_DRAW_TEXT:
    case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
    case CTL_LIST_MSG_DRAW_TEXT_SELECTED: {
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        // textParams is the field's model array that DrawField passed along, so default text is
        // kept for reuse as well.
        CtlDrawTextMsg(hdr->frameId, text, 0, CTL_LAYER_TEXT, (TArray<HGrModel>*)text->textParams);
        return 1;
    }
    default:
        return FrameDefProc(hdr, param, result);
    }
}

}  // namespace

// Routes frame messages to the handlers and passes most on to the default procedure. Where a
// handler notifies the parent, the frame is checked afterwards and 1 is returned if it is gone,
// because neither the record nor the default procedure may then be used.
uint32_t CtlListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_ADD_RECT:
        // The selection's default colour; a subclass answers before this.
        if (((const FrameAddRectMsg*)param)->kind == 1)
            return FrameColorRectProc(hdr, param, result);
        break;
    case FRAME_MSG_CREATE:
        Create(hdr, param ? *(const CtlListCreate* const*)param : nullptr);
        break;
    case FRAME_MSG_CREATED: {
        CtlListMetrics metrics = Metrics(hdr->frameId);
        if (metrics.scrollProc)
            CtlListSubclassScroll(hdr->frameId, metrics.scrollProc);
        break;
    }
    case FRAME_MSG_DESTROY:
        Destroy(hdr);
        break;
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_KEY_DOWN:
        OnKey(Record(hdr), ((const FrameKeyMsg*)param)->key);
        if (!FrameIsValid(hdr->frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_DOWN:
        OnPress(Record(hdr), (const FrameMouseMsg*)param);
        if (!FrameIsValid(hdr->frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_FOCUS:
        if (!(uintptr_t)param) {
            CtlList* list = Record(hdr);
            // The pointer has gone, so the hover is forgotten without a leave note and the next
            // move enters its field afresh.
            list->hoverRow = list->hoverColumn = NONE;
        }
        break;
    case FRAME_MSG_DRAG_END:
    case FRAME_MSG_DRAG_MOVE:
    case FRAME_MSG_DROP:
    case FRAME_MSG_DRAG_OVER:
        OnDrag(Record(hdr), hdr->msgId, param);
        if (!FrameIsValid(hdr->frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_MOVE:
        OnMove(Record(hdr), (const FrameMouseMsg*)param);
        if (!FrameIsValid(hdr->frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_UP: {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        CtlList* list = Record(hdr);
        // A release counts as a click on the selected row, wherever the pointer is. It is sent to
        // the frame as a message of its own rather than handled directly, so a subclass can take
        // it first.
        if (list->m_selection != NONE && (m->button == 0 || m->button == 2)) {
            CtlListClick click = {list->m_selection, m->x, m->y};
            FrameSendMsg(hdr->frameId, m->button ? CTL_LIST_MSG_RIGHT_CLICK_ROW : CTL_LIST_MSG_CLICK_ROW, &click,
                         nullptr);
            if (!FrameIsValid(hdr->frameId))
                return 1;
        }
        break;
    }
    case FRAME_MSG_MOUSE_WHEEL: {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        CtlList* list = Record(hdr);
        // The wheel's direction comes in button, read as a signed number: zero or less moves one
        // row on, more than zero one row back.
        int32_t step = (int32_t)m->button <= 0 ? 1 : -1;
        if (OriginBottom(list))
            step = -step;
        SetFirstRow(list, list->first + step);
        break;
    }
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Notes of other children pass on to the default procedure untouched.
        if (n->childCode == SCROLL_CODE && n->childId == ScrollBar(Record(hdr)))
            OnScrollNotify(Record(hdr), n);
        break;
    }
    case FRAME_MSG_SIZE: {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        OnSize(Record(hdr), {size->contentWidth, size->contentHeight});
        break;
    }
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = OnMeasure(Record(hdr), m);
        // The wanted size is already filled in, so the default procedure is not asked.
        return 0;
    }
    case FRAME_MSG_TEXT_STYLE: {
        CtlList* list = Record(hdr);
        // Heights and image sizes follow the font, so all fields are measured again.
        Refresh(list, {NONE, NONE});
        FrameInvalidatePosition(hdr->frameId);
        break;
    }
    case FRAME_MSG_TEXT_READY:
        OnTextReady(Record(hdr), (const FrameTextReadyMsg*)param);
        break;
    case FRAME_MSG_LANGUAGE:
        OnLanguage(Record(hdr));
        break;
    default:
        // Tests a range of ids, so a new list message must lie between these two to reach
        // OnClassMsg.
        if (hdr->msgId >= CTL_LIST_MSG_INSERT_ROW && hdr->msgId <= CTL_LIST_MSG_DRAW_TEXT_SELECTED)
            return OnClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

// Expects an array with one item per column; the row index used is left in the items.
void CtlListInsertRow(uint32_t frameId, CtlListItem* items) {
    ASSERT(items);
    FrameSendMsg(frameId, CTL_LIST_MSG_INSERT_ROW, items, nullptr);
}
void CtlListClear(uint32_t frameId) { FrameSendMsg(frameId, CTL_LIST_MSG_CLEAR, nullptr, nullptr); }
// The null index deletes the selected row.
void CtlListDeleteRow(uint32_t frameId, uint32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_DELETE_ROW, (void*)(uintptr_t)row, nullptr);
}
void CtlListRefresh(uint32_t frameId, uint32_t row, uint32_t column) {
    CtlListField field = {row, column};
    FrameSendMsg(frameId, CTL_LIST_MSG_REFRESH, &field, nullptr);
}
// The match is returned and also left in the item's row; it is the null index if no row matches.
uint32_t CtlListFindRow(uint32_t frameId, CtlListItem* item) {
    ASSERT(item);
    FrameSendMsg(frameId, CTL_LIST_MSG_FIND_ROW, item, nullptr);
    return item->row;
}
CtlListHit CtlListHitTest(uint32_t frameId, float x, float y) {
    CtlListHit hit = {x, y, NONE, NONE};
    FrameSendMsg(frameId, CTL_LIST_MSG_HIT_TEST, &hit, nullptr);
    return hit;
}
void CtlListGetItem(uint32_t frameId, CtlListItem* item) {
    ASSERT(item);
    FrameSendMsg(frameId, CTL_LIST_MSG_GET_ITEM, item, nullptr);
}
// The value starts at 0, which is what the caller gets if the message goes unanswered.
static uint32_t GetWord(uint32_t frameId, uint32_t msgId) {
    uint32_t value = 0;
    FrameSendMsg(frameId, msgId, nullptr, &value);
    return value;
}
// Counts the header row too, unlike CtlListGetFirstRow, which counts data rows alone.
uint32_t CtlListGetRowCount(uint32_t frameId) { return GetWord(frameId, CTL_LIST_MSG_GET_ROW_COUNT); }
uint32_t CtlListGetFirstRow(uint32_t frameId) { return GetWord(frameId, CTL_LIST_MSG_GET_FIRST_ROW); }
uint32_t CtlListGetSelection(uint32_t frameId) { return GetWord(frameId, CTL_LIST_MSG_GET_SELECTION); }
void CtlListClickRow(uint32_t frameId, uint32_t row, float x, float y) {
    CtlListClick click = {row, x, y};
    FrameSendMsg(frameId, CTL_LIST_MSG_CLICK_ROW, &click, nullptr);
}
void CtlListMoveRow(uint32_t frameId, uint32_t srcIndex, uint32_t dstIndex) {
    CtlListMove move = {srcIndex, dstIndex};
    FrameSendMsg(frameId, CTL_LIST_MSG_MOVE_ROW, &move, nullptr);
}
void CtlListRightClickRow(uint32_t frameId, uint32_t row, float x, float y) {
    CtlListClick click = {row, x, y};
    FrameSendMsg(frameId, CTL_LIST_MSG_RIGHT_CLICK_ROW, &click, nullptr);
}
void CtlListSetImageList(uint32_t frameId, HFrameImageList imageList) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_IMAGE_LIST, imageList, nullptr);
}
// The null row index addresses the selected row, and a row out of range is an assertion.
void CtlListSetItem(uint32_t frameId, CtlListItem* item) {
    ASSERT(item);
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_ITEM, item, nullptr);
}
// Takes a data row, not counting the header; values past the end are clamped.
void CtlListSetFirstRow(uint32_t frameId, uint32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SET_FIRST_ROW, (void*)(uintptr_t)row, nullptr);
}
void CtlListSubclassScroll(uint32_t frameId, FrameProc proc) {
    ASSERT(proc);
    FrameSendMsg(frameId, CTL_LIST_MSG_SUBCLASS_SCROLL, (void*)proc, nullptr);
}
// The null index clears the selection; a row that cannot be selected does the same.
void CtlListSelect(uint32_t frameId, uint32_t row) {
    FrameSendMsg(frameId, CTL_LIST_MSG_SELECT, (void*)(uintptr_t)row, nullptr);
}
