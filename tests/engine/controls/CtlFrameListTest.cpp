// The frame list: the merge sort against a stable sort, sorted inserts,
// stacking and gaps, related items, and the selection moving on.
#include "engine/controls/CtlFrameList.h"
#include "engine/frame/FrPrivate.h"
#include "CtlNotes.h"

#include <algorithm>
#include <map>
#include <random>

namespace {

typedef std::vector<std::string> Notes;

std::map<uint32_t, int> s_keys;
uint32_t ByKey(uint32_t a, uint32_t b) { return s_keys[a] > s_keys[b]; }
// Items keyed by their codes.
std::map<uint32_t, int> s_codeKeys;
uint32_t ByCodeKey(uint32_t a, uint32_t b) { return s_codeKeys[FrameGetChildCode(a)] > s_codeKeys[FrameGetChildCode(b)]; }

TEST(CtlFrameListSort, MatchesAStableSortForShortListsWithTies) {
    std::mt19937 rng(77);
    for (uint32_t length = 0; length <= 12; ++length) {
        for (int round = 0; round < 40; ++round) {
            std::vector<uint32_t> items;
            s_keys.clear();
            for (uint32_t i = 0; i < length; ++i) {
                items.push_back(100 + i);
                s_keys[100 + i] = (int)(rng() % 4);
            }
            std::vector<uint32_t> expect = items;
            std::stable_sort(expect.begin(), expect.end(),
                             [](uint32_t a, uint32_t b) { return s_keys[a] < s_keys[b]; });
            CtlFrameListMergeSort(items.data(), length, ByKey);
            ASSERT_EQ(expect, items) << length;
        }
    }
    // C, B, A: the pass that merges one pair and carries a lone run still counts.
    std::vector<uint32_t> cba = {3, 2, 1};
    s_keys = {{1, 1}, {2, 2}, {3, 3}};
    CtlFrameListMergeSort(cba.data(), 3, ByKey);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), cba);
}

// Items 10 high.
uint32_t ItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {m->width, 10};
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlFrameListTest : public CtlNotesTest {
protected:
    uint32_t List(uint32_t styles, FrameProc proc = CtlFrameListProc) {
        uint32_t list = FrameCreate(parent, styles, 0, proc, nullptr, nullptr);
        InputPlace(list, 100, 100, 200, 100);
        return list;
    }
    uint32_t Add(uint32_t list, uint32_t code, int key = 0) {
        s_codeKeys[code] = key;
        return CtlFrameListAddItem(list, {0, code, ItemProc, nullptr});
    }
    std::vector<uint32_t> Codes(uint32_t list) {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    float Top(uint32_t item) {
        FramePoint pos;
        FrameSize  size;
        FrameGetPlacement(item, &pos, &size, nullptr, nullptr);
        return pos.y + size.height;
    }
};

TEST_F(CtlFrameListTest, SortedInsertsAndStackingFromTheTop) {
    uint32_t list = List(0);
    Add(list, 1, 5);
    Add(list, 2, 1);
    Add(list, 3, 3);
    CtlFrameListSetSortFunc(list, ByCodeKey);
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), Codes(list));
    Add(list, 4, 4);
    Add(list, 5, 0);
    Add(list, 6, 9);
    EXPECT_EQ((std::vector<uint32_t>{5, 2, 3, 4, 1, 6}), Codes(list));
    FrameRectLayoutPass();
    EXPECT_EQ(100.0f, Top(CtlFrameListGetItemFrameId(list, 5)));
    EXPECT_EQ(90.0f, Top(CtlFrameListGetItemFrameId(list, 2)));
    EXPECT_EQ(50.0f, Top(CtlFrameListGetItemFrameId(list, 6)));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(list, 99));

    // Hiding closes the gap; with KEEP_HIDDEN the gap stays.
    CtlFrameListShowItem(list, 2, 0);
    FrameRectLayoutPass();
    EXPECT_EQ(90.0f, Top(CtlFrameListGetItemFrameId(list, 3)));
    uint32_t keep = List(CTL_FRAMELIST_STYLE_KEEP_HIDDEN);
    Add(keep, 1);
    Add(keep, 2);
    CtlFrameListShowItem(keep, 1, 0);
    FrameRectLayoutPass();
    EXPECT_EQ(90.0f, Top(CtlFrameListGetItemFrameId(keep, 2)));
}

// A held list's changes end arranged as they would have been one by one,
// and a release too many does not leave the list held.
TEST_F(CtlFrameListTest, AHeldListEndsArrangedAsItemByItem) {
    uint32_t list = List(0), eager = List(0);
    FrameRectLayoutPass();
    CtlFrameListHoldLayout(list, true);
    CtlFrameListHoldLayout(list, true);
    for (uint32_t l : {list, eager}) {
        for (uint32_t code = 1; code <= 4; ++code)
            Add(l, code);
        CtlFrameListShowItem(l, 2, 0);
        CtlFrameListDeleteItem(l, 1);
    }
    CtlFrameListHoldLayout(list, false);
    CtlFrameListHoldLayout(list, false);
    CtlFrameListHoldLayout(list, false);  // a release too many is ignored
    FrameRectLayoutPass();
    for (uint32_t code : {3u, 4u})
        EXPECT_EQ(Top(CtlFrameListGetItemFrameId(eager, code)), Top(CtlFrameListGetItemFrameId(list, code))) << code;
    EXPECT_EQ(100.0f, Top(CtlFrameListGetItemFrameId(list, 3)));
    CtlFrameListShowItem(list, 2, 1);  // released: arranged at once again
    FrameRectLayoutPass();
    EXPECT_EQ(100.0f, Top(CtlFrameListGetItemFrameId(list, 2)));
    EXPECT_EQ(90.0f, Top(CtlFrameListGetItemFrameId(list, 3)));
}

// Stacks the items 10 high from the top, counting its calls.
uint32_t s_arrangements = 0;
void CountingArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    ++s_arrangements;
    float top = size->contentHeight;
    for (uint32_t i = 0; i < count; ++i) {
        top -= 10;
        FrameSetRect(items[i], {0, top}, {size->contentWidth, 10});
    }
}

// Any number of adds, moves, shows and deletes before a layout pass is
// arranged once by it, in the list's size of that pass; a pass without a
// change arranges nothing.
TEST_F(CtlFrameListTest, ChangesBeforeALayoutPassAreArrangedOnce) {
    uint32_t list = List(0);
    CtlFrameListSetArrangeFunc(list, CountingArrange);
    FrameRectLayoutPass();
    s_arrangements = 0;
    for (uint32_t code = 1; code <= 300; ++code)
        Add(list, code);
    CtlFrameListMoveItem(list, 300, CTL_FRAMELIST_FIRST, 0);
    CtlFrameListShowItem(list, 1, 0);
    CtlFrameListDeleteItem(list, 2);
    EXPECT_EQ(0u, s_arrangements);
    FrameRectLayoutPass();
    EXPECT_EQ(1u, s_arrangements);
    EXPECT_EQ(100.0f, Top(CtlFrameListGetItemFrameId(list, 300)));
    EXPECT_EQ(90.0f, Top(CtlFrameListGetItemFrameId(list, 3)));  // 1 hidden, 2 gone
    FrameRectLayoutPass();
    EXPECT_EQ(1u, s_arrangements);

    // A change and a new size in the same pass: one arrangement, in the new size.
    Add(list, 301);
    FrameSetRect(list, {100, 100}, {200, 50});
    FrameRectLayoutPass();
    EXPECT_EQ(2u, s_arrangements);
    EXPECT_EQ(50.0f, Top(CtlFrameListGetItemFrameId(list, 300)));
}

TEST_F(CtlFrameListTest, RelatedShownItemsOfAnAllHiddenList) {
    uint32_t list = List(0);
    Add(list, 1);
    Add(list, 2);
    uint32_t frame = 7, code = 7;
    CtlFrameListRelated related = {CTL_FRAMELIST_LAST, 0, &frame, &code};
    FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_RELATED, &related, nullptr);
    EXPECT_EQ(2u, code);
    CtlFrameListShowItem(list, 1, 0);
    CtlFrameListShowItem(list, 2, 0);
    for (uint32_t relation : {CTL_FRAMELIST_FIRST, CTL_FRAMELIST_LAST}) {
        related = {relation, 0, &frame, &code};
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_RELATED_SHOWN, &related, nullptr);
        EXPECT_EQ(0u, frame);
        EXPECT_EQ(0u, code);
    }
}

TEST_F(CtlFrameListTest, TheSelectionMovesOnWhenItsItemGoes) {
    uint32_t list = List(CTL_FRAMELIST_STYLE_KEEP_SELECTION | CTL_FRAMELIST_STYLE_SELECT_FIRST, CtlFrameListSelectProc);
    Add(list, 1);
    EXPECT_EQ(Notes{"8:1"}, NotesTake());  // the first item of an empty list
    Add(list, 2);
    Add(list, 3);
    FrameNotifyParent(CtlFrameListGetItemFrameId(list, 2), 7, 0, 0);  // an item asks to be selected
    EXPECT_EQ((Notes{"7:1", "8:2"}), NotesTake());
    CtlFrameListDeleteItem(list, 2);
    EXPECT_EQ((Notes{"7:2", "8:3"}), NotesTake());  // the next shown
    CtlFrameListDeleteItem(list, 3);
    EXPECT_EQ((Notes{"7:3", "8:1"}), NotesTake());  // the last: the previous
    FrameNotifyParent(CtlFrameListGetItemFrameId(list, 1), 9, 4, 0);  // other notifications pass on as 6
    ASSERT_EQ(1u, NotesTake().size());
    CtlFrameListShowItem(list, 1, 0);
    EXPECT_EQ(Notes{"7:1"}, NotesTake());
    EXPECT_EQ(0u, CtlFrameListGetSelection(list).hasSelection);
}

}  // namespace

TEST_F(CtlFrameListTest, MovingTheFirstItemToTheEndKeepsItsCode) {
    uint32_t list = List(0);
    EXPECT_EQ(1u, CtlFrameListIsEmpty(list));
    for (uint32_t code : {1u, 2u, 3u})
        Add(list, code);
    uint32_t first = CtlFrameListGetItemFrameId(list, 1);
    CtlFrameListMoveItem(list, 1, CTL_FRAMELIST_LAST, 0);
    uint32_t frame = 0;
    EXPECT_EQ(2u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr));
    EXPECT_EQ(1u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_LAST, 0, &frame));
    EXPECT_EQ(first, frame);
    EXPECT_EQ(1u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, 3, nullptr));
    FrameRectLayoutPass();
    EXPECT_EQ(100.0f, Top(CtlFrameListGetItemFrameId(list, 2)));
    EXPECT_LT(Top(first), Top(CtlFrameListGetItemFrameId(list, 3)));
    CtlFrameListShowItem(list, 2, 0);
    EXPECT_EQ(3u, CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_FIRST, 0, nullptr));
    EXPECT_EQ(0u, CtlFrameListIsItemShown(list, 2));
    CtlFrameListClear(list);
    EXPECT_EQ(1u, CtlFrameListIsEmpty(list));
}
