// The list control on long tables, against a std::vector of the same rows:
//   1. insert: N rows of one field whose texts ("name <number>") are coded
//      strings decoded by the text layer from a string file;
//   2. re-sort as a table does: every row read back, std::stable_sort by the
//      natural-order compare, the list cleared and the rows inserted again
//      (and decoded again);
//   3. page walk: 200 steps of one page each, with a content build per step
//      (owner-drawn fields, so the parent measures and draws).
// The reference keeps the rows in a std::vector: the same texts formatted,
// the same std::stable_sort, the same page walk touching each row of a page.
// Figures are times in ms and the ratio list / vector per step and in total,
// at 1,000 and at 100,000 rows; goals: total ratio at most 10, and the ratio
// at 100,000 rows at most 1.5 times the ratio at 1,000. The frames draw on the
// graphics layer's null device, as the product draws on its device.
//
// Usage: bench_ctllist
#include "engine/controls/CtlList.h"
#include "engine/gr/Gr.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "base/rtl/Prop.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PAGE_STEPS = 200;
constexpr float ROW_HEIGHT = 14;

struct Times {
    double insert, sort, walk;
    double Total() const { return insert + sort + walk; }
};

uint32_t s_drawn;

// Owner drawing: every field is one row high; drawing counts the fields.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == CTL_LIST_NOTIFY_MEASURE) {
            const CtlListMeasureNote* m = (const CtlListMeasureNote*)n->param;
            *m->size = {m->width, ROW_HEIGHT};
        } else if (n->notifyId == CTL_LIST_NOTIFY_DRAW) {
            ++s_drawn;
        }
    }
    return FrameDefProc(hdr, param, result);
}

std::wstring Name(uint32_t i) { return L"name " + std::to_wstring((i * 7919u) % 1000003u); }

// Lets the text layer read its file and serve every request, until the last
// row has its text.
void Settle(uint32_t list) {
    uint32_t last = CtlListGetRowCount(list) - 1;
    for (uint32_t i = 0; i < 10000; ++i) {
        TextUpdate(0);
        TextRecycleBuffers();
        wchar_t text[4] = {0};
        CtlListItem get = {};
        get.fieldMask = CtlListItem::FIELD_TEXT;
        get.row = last;
        get.text = text;
        get.textChars = 4;
        CtlListGetItem(list, &get);
        if (text[0])
            return;
        Sleep(0);
    }
}

void Insert(uint32_t list, const std::vector<std::wstring>& names) {
    for (uint32_t i = 0; i < names.size(); ++i) {
        CtlListItem item = {};
        item.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_PARAM;
        item.text = (wchar_t*)TextEncode(0, {TextParam(TEXT_PARAM_STR1, names[i].c_str())});
        item.param = i;
        CtlListInsertRow(list, &item);
        if (i % 256 == 255)
            TextRecycleBuffers();
    }
    Settle(list);
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

Times RunList(uint32_t rows) {
    Frame* root = FrameRootCreate();
    (void)root;
    uint32_t parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
    FrameSetRect(parent, {0, 0}, {800, 600});
    uint32_t list = FrameCreate(parent, CTL_LIST_STYLE_OWNER_DRAW, 0, CtlListProc, nullptr, nullptr);
    FrameSetRect(list, {0, 0}, {400, 20 * ROW_HEIGHT});
    FrameRectLayoutPass();
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < rows; ++i)
        names.push_back(Name(i));

    Times t;
    double start = Seconds();
    Insert(list, names);
    t.insert = Seconds() - start;

    start = Seconds();
    std::vector<std::wstring> back;
    wchar_t text[64];
    for (uint32_t row = 0; row < CtlListGetRowCount(list); ++row) {
        CtlListItem get = {};
        get.fieldMask = CtlListItem::FIELD_TEXT;
        get.row = row;
        get.text = text;
        get.textChars = 64;
        CtlListGetItem(list, &get);
        back.push_back(text);
    }
    std::stable_sort(back.begin(), back.end(), [](const std::wstring& a, const std::wstring& b) {
        return CtlTextSelectableCompareStr(a.c_str(), b.c_str()) < 0;
    });
    CtlListClear(list);
    Insert(list, back);
    t.sort = Seconds() - start;

    start = Seconds();
    uint32_t first = 0;
    for (uint32_t step = 0; step < PAGE_STEPS; ++step) {
        first = (first + 20) % std::max(rows - 20, 1u);
        CtlListSetFirstRow(list, first);
        FrameContentUpdate(0);
    }
    t.walk = Seconds() - start;

    FrameRootDestroy();
    FrameReleaseIds();
    return t;
}

Times RunVector(uint32_t rows) {
    struct Row {
        std::wstring name;
        uint32_t     id;
    };
    Times t;
    double start = Seconds();
    std::vector<Row> table;
    for (uint32_t i = 0; i < rows; ++i)
        table.push_back({Name(i), i});
    t.insert = Seconds() - start;

    start = Seconds();
    std::vector<Row> back(table);
    std::stable_sort(back.begin(), back.end(), [](const Row& a, const Row& b) {
        return CtlTextSelectableCompareStr(a.name.c_str(), b.name.c_str()) < 0;
    });
    table.clear();
    for (const Row& row : back)
        table.push_back(row);
    t.sort = Seconds() - start;

    start = Seconds();
    size_t touched = 0;
    uint32_t first = 0;
    for (uint32_t step = 0; step < PAGE_STEPS; ++step) {
        first = (first + 20) % std::max(rows - 20, 1u);
        for (uint32_t r = first; r < std::min<uint32_t>(first + 20, rows); ++r)
            touched += table[r].name.size();
    }
    t.walk = Seconds() - start + (touched ? 0 : 1);
    return t;
}

// A string file of one plain record, "%str1%", for string id 0.
std::wstring WriteStrings() {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"bench_ctllist_strings.dat";
    const wchar_t* text = L"%str1%";
    std::vector<uint8_t> record = {0, 0, 0, 0, 16, 0};
    for (const wchar_t* c = text; *c; ++c) {
        record.push_back((uint8_t)*c);
        record.push_back((uint8_t)(*c >> 8));
    }
    record[0] = (uint8_t)record.size();
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return L"";
    fwrite(record.data(), 1, record.size(), f);
    fclose(f);
    return path;
}

}  // namespace

int main() {
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    std::wstring strings = WriteStrings();
    if (strings.empty()) {
        BenchFail("cannot write the string file");
        return BenchGoalSummary();
    }
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    if (!device) {
        BenchFail("no graphics device");
        return BenchGoalSummary();
    }
    TextSetDownloadFunc(nullptr, 4);
    const wchar_t* paths[1] = {strings.c_str()};
    TextSetLanguageFiles(0, 1, paths);
    TextSetLanguage(0);

    double ratios[2] = {0, 0};
    const uint32_t sizes[2] = {1000, 100000};
    for (int k = 0; k < 2; ++k) {
        // The best of three runs of each.
        Times list = RunList(sizes[k]), ref = RunVector(sizes[k]);
        for (int run = 1; run < 3; ++run) {
            Times l = RunList(sizes[k]), r = RunVector(sizes[k]);
            list = {std::min(list.insert, l.insert), std::min(list.sort, l.sort), std::min(list.walk, l.walk)};
            ref = {std::min(ref.insert, r.insert), std::min(ref.sort, r.sort), std::min(ref.walk, r.walk)};
        }
        ratios[k] = list.Total() / ref.Total();
        printf("%6u rows: list insert %.1f ms, re-sort %.1f ms, page walk %.1f ms (%u fields drawn a run)\n",
               sizes[k], list.insert * 1e3, list.sort * 1e3, list.walk * 1e3, s_drawn / 3);
        printf("%6u rows: vector insert %.1f ms, re-sort %.1f ms, page walk %.3f ms\n", sizes[k], ref.insert * 1e3,
               ref.sort * 1e3, ref.walk * 1e3);
        printf("%6u rows: ratio list / vector: insert %.2f, re-sort %.2f, page walk %.1f, total ", sizes[k],
               list.insert / ref.insert, list.sort / ref.sort, list.walk / ref.walk);
        BenchRatio(ratios[k], 10, BENCH_AT_MOST);
        printf("\n");
        s_drawn = 0;
    }
    printf("total ratio at 100,000 over the ratio at 1,000: ");
    BenchRatio(ratios[1] / ratios[0], 1.5, BENCH_AT_MOST);
    printf("\n");
    DeleteFileW(strings.c_str());
    PropContextSet(nullptr);
    PropContextDestroy(context);
    HandleClose(device);
    return BenchGoalSummary();
}
