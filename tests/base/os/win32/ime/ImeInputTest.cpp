// The input method manager back end against a fake imm32 table, a fake layout
// and a fake input method file.
#include "base/os/win32/ime/ImePrivate.h"

#include "base/os/Mem.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fake system.
struct Fake {
    HKL layout = (HKL)(uintptr_t)0x04110411;
    std::wstring result, comp;
    LONG cursor = 0;
    std::vector<uint8_t> attrs;
    std::vector<DWORD> clauses;
    std::vector<uint8_t> candidates;   // a CANDIDATELIST block
    std::string imeFile;
    bool hasReading = false;
    uint32_t versionMs = 0;
    int versionReads = 0;
    UINT virtualKey = 0;
    SHORT keys[256] = {};
};
Fake* g_fake = nullptr;
const HIMC kContext = (HIMC)(uintptr_t)0x1234;

HKL WINAPI FakeLayout(DWORD) { return g_fake->layout; }
SHORT WINAPI FakeKeyState(int vk) { return g_fake->keys[vk & 0xFF]; }
HIMC WINAPI FakeGetContext(HWND) { return kContext; }
BOOL WINAPI FakeRelease(HWND, HIMC) { return TRUE; }

LONG CopyOut(const void* src, DWORD bytes, void* buf, DWORD len) {
    if (!buf)
        return (LONG)bytes;
    DWORD n = bytes < len ? bytes : len;
    memcpy(buf, src, n);
    return (LONG)n;
}

LONG WINAPI FakeCompString(HIMC, DWORD part, void* buf, DWORD len) {
    switch (part) {
        case GCS_RESULTSTR: return CopyOut(g_fake->result.data(), (DWORD)g_fake->result.size() * 2, buf, len);
        case GCS_COMPSTR: return CopyOut(g_fake->comp.data(), (DWORD)g_fake->comp.size() * 2, buf, len);
        case GCS_CURSORPOS: return g_fake->cursor;
        case GCS_COMPATTR: return CopyOut(g_fake->attrs.data(), (DWORD)g_fake->attrs.size(), buf, len);
        case GCS_COMPCLAUSE: return CopyOut(g_fake->clauses.data(), (DWORD)g_fake->clauses.size() * 4, buf, len);
        default: return 0;
    }
}

// ANSI forms: the same fake data given as Shift-JIS bytes.
std::string g_ansiComp;
std::vector<uint8_t> g_ansiAttrs;
std::vector<DWORD> g_ansiClauses;
LONG g_ansiCursor = 0;
LONG WINAPI FakeCompStringA(HIMC, DWORD part, void* buf, DWORD len) {
    switch (part) {
        case GCS_COMPSTR: return CopyOut(g_ansiComp.data(), (DWORD)g_ansiComp.size(), buf, len);
        case GCS_CURSORPOS: return g_ansiCursor;
        case GCS_COMPATTR: return CopyOut(g_ansiAttrs.data(), (DWORD)g_ansiAttrs.size(), buf, len);
        case GCS_COMPCLAUSE: return CopyOut(g_ansiClauses.data(), (DWORD)g_ansiClauses.size() * 4, buf, len);
        default: return 0;
    }
}

DWORD WINAPI FakeCandidates(HIMC, DWORD, CANDIDATELIST* list, DWORD len) {
    return (DWORD)CopyOut(g_fake->candidates.data(), (DWORD)g_fake->candidates.size(), list, len);
}

UINT WINAPI FakeFileName(HKL, char* name, UINT len) {
    snprintf(name, len, "%s", g_fake->imeFile.c_str());
    return (UINT)strlen(name);
}

UINT WINAPI FakeVirtualKey(HWND) { return g_fake->virtualKey; }

UINT WINAPI FakeGetReadingString(HIMC, UINT len, LPWSTR buf, PINT error, BOOL* vertical, PUINT maxLen) {
    static const wchar_t reading[] = L"abc";
    *error = 1;
    *vertical = FALSE;
    *maxLen = 4;
    if (buf)
        memcpy(buf, reading, (len < 3 ? len : 3) * 2);
    return 3;
}

void* FakeLoadFile(const char*) { return (void*)1; }
void* FakeGetProc(void*, const char* name) {
    return g_fake->hasReading && !strcmp(name, "GetReadingString") ? (void*)FakeGetReadingString : nullptr;
}
void FakeFreeFile(void*) {}
bool FakeVersion(const char*, uint32_t* ms, uint32_t* ls) {
    ++g_fake->versionReads;
    *ms = g_fake->versionMs;
    *ls = 7;
    return true;
}

// A CANDIDATELIST block of `count` strings "c0", "c1", ...
std::vector<uint8_t> CandidateList(uint32_t count, uint32_t selection, uint32_t pageStart, uint32_t pageSize,
                                   const std::vector<std::wstring>& strings = {}) {
    uint32_t head = (uint32_t)offsetof(CANDIDATELIST, dwOffset) + 4 * count;
    std::vector<uint8_t> block(head);
    for (uint32_t i = 0; i < count; ++i) {
        std::wstring s = i < strings.size() ? strings[i] : L"c" + std::to_wstring(i);
        DWORD offset = (DWORD)block.size();
        memcpy(block.data() + offsetof(CANDIDATELIST, dwOffset) + 4 * i, &offset, 4);
        const uint8_t* p = (const uint8_t*)s.c_str();
        block.insert(block.end(), p, p + (s.size() + 1) * 2);
    }
    CANDIDATELIST* list = (CANDIDATELIST*)block.data();
    list->dwSize = (DWORD)block.size();
    list->dwStyle = IME_CAND_READ;
    list->dwCount = count;
    list->dwSelection = selection;
    list->dwPageStart = pageStart;
    list->dwPageSize = pageSize;
    return block;
}

uint32_t Word(const void* block, uint32_t index) {
    uint32_t w;
    memcpy(&w, (const uint8_t*)block + 4 * index, 4);
    return w;
}

std::vector<std::wstring> CandidateStrings(const void* block) {
    std::vector<std::wstring> out;
    const wchar_t* s = (const wchar_t*)((const uint8_t*)block + IME_CAND_HEAD);
    for (uint32_t i = 0; i < Word(block, 6); ++i) {
        out.push_back(s);
        s += wcslen(s) + 1;
    }
    return out;
}

class ImeInputTest : public testing::Test {
protected:
    void SetUp() override {
        g_fake = &m_fake;
        ImeSystem sys{};
        sys.GetKeyboardLayout = FakeLayout;
        sys.GetKeyState = FakeKeyState;
        sys.ImmGetContext = FakeGetContext;
        sys.ImmReleaseContext = FakeRelease;
        sys.ImmGetCompositionStringW = FakeCompString;
        sys.ImmGetCandidateListW = FakeCandidates;
        sys.ImmGetIMEFileNameA = FakeFileName;
        sys.ImmGetVirtualKey = FakeVirtualKey;
        sys.LoadImeFile = FakeLoadFile;
        sys.GetImeProc = FakeGetProc;
        sys.FreeImeFile = FakeFreeFile;
        sys.ReadImeVersion = FakeVersion;
        ImeSetSystem(&sys);
        s_ime = ImeState{};
        s_ime.window = (HWND)(uintptr_t)0x10;
        s_ime.edit = new ImeEditState;
        s_ime.edit->text.Add(0);
        SetLayout(m_fake.layout);
    }
    void TearDown() override {
        delete s_ime.edit;
        s_ime = ImeState{};
        ImeSetSystem(nullptr);
        g_fake = nullptr;
    }
    void SetLayout(HKL layout) {
        m_fake.layout = layout;
        s_ime.layout = layout;
        s_ime.lang = ImeClassifyLayout((uintptr_t)layout);
        ImeUnloadReadingFunctions();
        ImeLoadReadingFunctions(layout);
        ImeForgetId();
    }
    void SetText(const wchar_t* text) { ImeSetText(text, (uint32_t)wcslen(text)); }
    std::wstring Text() const { return std::wstring(s_ime.edit->text.Ptr()); }
    // Filter then translate, as the input road does.
    bool Road(uint32_t message, uintptr_t wParam, intptr_t lParam, OsInputMsg* out) {
        OsInputRawMsg raw{s_ime.window, message, wParam, lParam, nullptr};
        ImeFilterMessage(&raw);
        return ImeTranslateMessage(&raw, out) != 0;
    }
    Fake m_fake;
};

TEST_F(ImeInputTest, ClassifiesLayoutsByLanguage) {
    struct { uintptr_t layout; uint32_t lang; } cases[] = {
        {0x0404, IME_LANG_CHT}, {0x0804, IME_LANG_CHS}, {0x0C04, IME_LANG_NONE}, {0x0411, IME_LANG_JPN},
        {0xE0010412, IME_LANG_KOR}, {0x0409, IME_LANG_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lang, ImeClassifyLayout(c.layout)) << std::hex << c.layout;
}

TEST_F(ImeInputTest, ReadingPayloadIsOneStringPerCharacter) {
    void* block = ImeBuildReading(1, L"xy", 2, 1);
    uint32_t expect[] = {1, 2, 1, 8, 'x', 'y'};
    EXPECT_EQ(0, memcmp(expect, block, sizeof(expect)));
    MemFree(block);
}

TEST_F(ImeInputTest, CandidatePayloadStripsAndCapsStrings) {
    std::wstring longOne(300, L'w');
    std::vector<std::wstring> src = {L" a\tb\x1F" L"c", longOne};
    for (int i = 0; i < 12; ++i)
        src.push_back(L"s");
    std::vector<const wchar_t*> ptrs;
    for (auto& s : src)
        ptrs.push_back(s.c_str());
    ImeCandidateView view{1, 14, 1, 3, 0, 10, ptrs.data(), (uint32_t)ptrs.size()};
    void* block = ImeBuildCandidates(view);
    auto strings = CandidateStrings(block);
    ASSERT_EQ(10u, strings.size());
    EXPECT_EQ(L"abc", strings[0]);
    EXPECT_EQ(255u, strings[1].size());
    EXPECT_EQ((4 + 256 + 8 * 2) * 2u, Word(block, 7));
    MemFree(block);
}

TEST_F(ImeInputTest, JapanesePageFollowsTheSelection) {
    m_fake.candidates = CandidateList(25, 17, 12, 12);
    const CANDIDATELIST* list = (const CANDIDATELIST*)m_fake.candidates.data();
    void* jpn = ImeCandidatesFromList(list, (uint32_t)m_fake.candidates.size());
    EXPECT_EQ(25u, Word(jpn, 1));
    EXPECT_EQ(17u, Word(jpn, 3));
    EXPECT_EQ(10u, Word(jpn, 4));
    EXPECT_EQ(10u, Word(jpn, 5));
    auto strings = CandidateStrings(jpn);
    ASSERT_EQ(10u, strings.size());
    EXPECT_EQ(L"c10", strings[0]);
    EXPECT_EQ(L"c19", strings[9]);
    MemFree(jpn);

    SetLayout((HKL)(uintptr_t)0xE0010412);
    void* kor = ImeCandidatesFromList(list, (uint32_t)m_fake.candidates.size());
    EXPECT_EQ(IME_NO_SELECTION, Word(kor, 3));
    EXPECT_EQ(L"c12", CandidateStrings(kor)[0]);
    MemFree(kor);
}

TEST_F(ImeInputTest, BadCandidateListsShowNothingUnsafe) {
    // Page size 0 with the selection off the page start: no strings, no division.
    auto zero = CandidateList(5, 3, 0, 0);
    void* block = ImeCandidatesFromList((const CANDIDATELIST*)zero.data(), (uint32_t)zero.size());
    EXPECT_EQ(0u, Word(block, 6));
    MemFree(block);
    // An offset beyond the list and a count beyond the block.
    auto bad = CandidateList(3, 0, 0, 3);
    CANDIDATELIST* list = (CANDIDATELIST*)bad.data();
    list->dwOffset[1] = 0x7FFFFFF0;
    list->dwCount = 1000;
    block = ImeCandidatesFromList(list, (uint32_t)bad.size());
    auto strings = CandidateStrings(block);
    ASSERT_GE(strings.size(), 3u);
    EXPECT_EQ(L"c0", strings[0]);
    EXPECT_EQ(L"", strings[1]);
    MemFree(block);
}

TEST_F(ImeInputTest, SimplifiedChinesePagesHoldNineCharacters) {
    SetLayout((HKL)(uintptr_t)0xE0040804);  // device number 4: type 4
    m_fake.candidates = CandidateList(6, 4, 0, 9, {L"abcd", L"efgh", L"ij", L"klmnop", L"q", L"r"});
    void* block = ImeCandidatesFromList((const CANDIDATELIST*)m_fake.candidates.data(),
                                        (uint32_t)m_fake.candidates.size());
    auto strings = CandidateStrings(block);
    // Pages {abcd, efgh}, {ij, klmnop, q}, {r}: selection 4 is on the second.
    EXPECT_EQ(2u, Word(block, 4));
    ASSERT_EQ(3u, strings.size());
    EXPECT_EQ(L"ij", strings[0]);
    EXPECT_EQ(L"q", strings[2]);
    EXPECT_EQ(IME_NO_SELECTION, Word(block, 3));  // not a recognised input method
    MemFree(block);
}

TEST_F(ImeInputTest, CompositionThenResultReplaceTheSelection) {
    SetText(L"hello");
    ImeSetSelection(2, 2, 2);
    m_fake.comp = L"KAN";
    m_fake.cursor = 2;
    m_fake.attrs = {1, 1, 0};
    m_fake.clauses = {0, 2, 3};
    OsInputMsg msg;
    ASSERT_TRUE(Road(WM_IME_COMPOSITION, 0, GCS_COMPSTR, &msg));
    EXPECT_EQ(L"heKANllo", Text());
    ASSERT_EQ(OS_INPUT_IME_COMPOSITION, msg.type);
    uint32_t head[] = {2, 5, 4, 1, 0, 2, 9 * 2, 2 * 12};
    EXPECT_EQ(0, memcmp(head, msg.data, sizeof(head)));
    ImeRun runs[2];
    memcpy(runs, (uint8_t*)msg.data + 32 + 18, sizeof(runs));
    EXPECT_EQ(2u, runs[0].start);
    EXPECT_EQ(4u, runs[0].end);
    EXPECT_EQ(1u, runs[0].attribute);
    EXPECT_EQ(4u, runs[1].start);
    EXPECT_EQ(5u, runs[1].end);
    MemFree(msg.data);

    m_fake.result = L"\x6F22";
    ASSERT_TRUE(Road(WM_IME_COMPOSITION, 0, GCS_RESULTSTR, &msg));
    EXPECT_EQ(L"he\x6F22llo", Text());
    EXPECT_EQ(3u, s_ime.edit->caret);
    EXPECT_EQ(0u, s_ime.edit->composing);
    MemFree(msg.data);

    ASSERT_TRUE(Road(WM_IME_ENDCOMPOSITION, 0, 0, &msg));
    uint32_t end[] = {3, 3, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(end, msg.data, sizeof(end)));
    MemFree(msg.data);
}

TEST_F(ImeInputTest, AnsiCompositionCountsALeadAndTrailByteAsOneCharacter) {
    s_ime.ansi = true;
    s_sys.ImmGetCompositionStringA = FakeCompStringA;
    s_ime.codePage = 932;
    for (uint32_t b = 0; b < 256; ++b)
        s_ime.leadByte[b] = IsDBCSLeadByteEx(932, (BYTE)b) ? 1 : 0;
    g_ansiComp = "a\x8A\xBF" "b";   // a, a kanji in two bytes, b
    g_ansiCursor = 3;                 // after the kanji
    g_ansiAttrs = {0, 1, 1, 2};
    g_ansiClauses = {0, 1, 3, 4};
    OsInputMsg msg;
    ASSERT_TRUE(Road(WM_IME_COMPOSITION, 0, GCS_COMPSTR, &msg));
    EXPECT_EQ(L"a\x6F22" L"b", Text());
    EXPECT_EQ(2u, s_ime.edit->caret);
    ASSERT_EQ(3u, s_ime.edit->runCount);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, s_ime.edit->runs[i].start);
        EXPECT_EQ(i + 1, s_ime.edit->runs[i].end);
        EXPECT_EQ(i, s_ime.edit->runs[i].attribute);
    }
    MemFree(msg.data);
}

TEST_F(ImeInputTest, SplicePositionsAreClampedToTheText) {
    SetText(L"ab");
    ImeSetSelection(40, 30, 50);
    m_fake.result = L"x";
    OsInputMsg msg;
    ASSERT_TRUE(Road(WM_IME_COMPOSITION, 0, GCS_RESULTSTR, &msg));
    EXPECT_EQ(L"abx", Text());
    EXPECT_EQ(3u, s_ime.edit->compStart);
    MemFree(msg.data);
}

TEST_F(ImeInputTest, EveryTableKeyIsSwallowedButF1IsNot) {
    struct { bool ctrl, shift; uint32_t vk; } rows[] = {
        {true, false, VK_BACK}, {true, false, '8'}, {true, false, 'Y'}, {true, false, VK_SPACE},
        {true, false, VK_DELETE}, {false, false, VK_APPS}, {false, false, VK_F2}, {false, false, VK_F3},
        {false, false, VK_F4}, {false, false, VK_F5}, {false, true, VK_F6}, {true, false, VK_F7},
        {false, true, VK_F7}, {false, true, VK_F8}, {true, false, VK_F9}, {true, false, VK_F10},
        {true, true, VK_F10}, {true, false, VK_F11}, {true, false, VK_F12},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(ImeIsSwallowedKey(r.ctrl, r.shift, r.vk)) << r.vk;
    EXPECT_FALSE(ImeIsSwallowedKey(false, false, VK_F1));
    EXPECT_FALSE(ImeIsSwallowedKey(false, false, VK_F7));
    EXPECT_FALSE(ImeIsSwallowedKey(true, true, VK_F7));

    // Through the pump: the processed-key code with Ctrl+F7 behind it.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    m_fake.virtualKey = VK_F7;
    m_fake.keys[VK_CONTROL] = (SHORT)0x8000;
    PostMessageA(window, WM_KEYDOWN, VK_PROCESSKEY, 0);
    MSG msg;
    uint32_t swallow = 0;
    ASSERT_GT(ImeGetMessage(&msg, &swallow), 0);
    EXPECT_EQ(1u, swallow);
    DestroyWindow(window);
}

TEST_F(ImeInputTest, LegacyIdIsReadOncePerLayout) {
    m_fake.imeFile = "TINTLGNT.IME";
    m_fake.versionMs = (4u << 16) | 2;
    SetLayout((HKL)(uintptr_t)0xE0080404);
    ImeIdResult id;
    ASSERT_TRUE(ImeGetId(&id));
    EXPECT_EQ(0x04020404u, id.id);
    EXPECT_EQ(7u, id.idLs);
    ASSERT_TRUE(ImeGetId(&id));
    EXPECT_EQ(1, m_fake.versionReads);

    // An unknown simplified-Chinese file without GetReadingString is not
    // recognised; its indicator comes from the prefix table.
    m_fake.imeFile = "winabcxx.ime";
    SetLayout((HKL)(uintptr_t)0xE0070804);
    EXPECT_FALSE(ImeGetId(&id));
    EXPECT_EQ(16u, id.type);
    EXPECT_EQ(4u, ImeGetChsIndicator());
}

TEST_F(ImeInputTest, PrivateNotificationAnswersByVersion) {
    m_fake.imeFile = "TINTLGNT.IME";
    m_fake.versionMs = (4u << 16) | 2;
    SetLayout((HKL)(uintptr_t)0xE0080404);
    OsInputRawMsg raw{s_ime.window, WM_IME_NOTIFY, IMN_PRIVATE, 2, nullptr};
    EXPECT_EQ(1u, ImeFilterMessage(&raw));
    raw.lParam = 16;
    EXPECT_EQ(0u, ImeFilterMessage(&raw));
    EXPECT_EQ(nullptr, raw.data);  // no GetReadingString: no reading string

    m_fake.hasReading = true;
    m_fake.imeFile = "other.ime";
    m_fake.versionMs = (5u << 16) | 0;
    SetLayout((HKL)(uintptr_t)0xE0090404);
    raw.lParam = 16;
    EXPECT_EQ(1u, ImeFilterMessage(&raw));
    ASSERT_NE(nullptr, raw.data);
    OsInputMsg msg;
    ASSERT_TRUE(ImeTranslateMessage(&raw, &msg));
    EXPECT_EQ(OS_INPUT_IME_READING, msg.type);
    uint32_t expect[] = {1, 3, 1, 12, 'a', 'b', 'c'};
    EXPECT_EQ(0, memcmp(expect, msg.data, sizeof(expect)));
    MemFree(msg.data);
}

TEST_F(ImeInputTest, PayloadMessagesWithoutPayloadProduceNothing) {
    OsInputMsg msg;
    for (uint32_t message : {IME_MSG_INPUT, IME_MSG_COMPOSITION, IME_MSG_CANDIDATE_CHANGE, IME_MSG_CANDIDATE_OPEN,
                             IME_MSG_TSF_READING}) {
        OsInputRawMsg raw{nullptr, message, 0, 0, nullptr};
        EXPECT_EQ(0u, ImeTranslatePrivateMessage(&raw, &msg)) << message;
    }
    OsInputRawMsg close{nullptr, IME_MSG_CANDIDATE_CLOSE, 0, 0, nullptr};
    ASSERT_EQ(1u, ImeTranslatePrivateMessage(&close, &msg));
    EXPECT_EQ(OS_INPUT_IME_CANDIDATE_CLOSE, msg.type);
    OsInputMsg inner{OS_INPUT_IME_STATUS, 1, 0, 1, 4, nullptr};
    OsInputRawMsg input{nullptr, IME_MSG_INPUT, 0, 0, MemAllocCopy(&inner, sizeof(inner), 0, __FILE__, __LINE__)};
    ASSERT_EQ(1u, ImeTranslatePrivateMessage(&input, &msg));
    EXPECT_EQ(0, memcmp(&inner, &msg, sizeof(msg)));
}

TEST_F(ImeInputTest, PlainLayoutMovesToTextServicesWithoutStatus) {
    s_ime.tsfAvailable = true;
    OsInputMsg msg;
    EXPECT_FALSE(Road(WM_INPUTLANGCHANGE, 0, 0x04090409, &msg));
    EXPECT_TRUE(s_ime.tsfMode);
    EXPECT_FALSE(Road(WM_INPUTLANGCHANGE, 0, (intptr_t)0xE0010412, &msg) && s_ime.tsfMode);
    EXPECT_FALSE(s_ime.tsfMode);
    EXPECT_EQ(OS_INPUT_IME_STATUS, msg.type);
}

}  // namespace
