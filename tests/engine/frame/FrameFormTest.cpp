// Frame forms: load messages, anchors, defined forms and missing form files.
#include "FrameTestSupport.h"

#include "TestChild.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Loads forms from temporary files or defines them in code, then checks the messages logged and
// the sizes and places computed for child frames. FormFile writes the text, and TakeLog empties a
// log reader that was opened before the load. Control names link a loaded form to child frames,
// while a form defined in code goes by child code. Loaded forms stay known by name for later
// calls, so the tests use form names of their own. The archive case runs in a child process whose
// printed log the parent searches.
typedef FrameTest FrameFormTest;

// Writes a form file (UTF-16 with the mark) and returns its path.
std::wstring FormFile(const char* dir, const std::wstring& text) {
    std::string path = TestTempDir(dir) + "\\forms.ini";
    std::wstring content = std::wstring(1, (wchar_t)0xFEFF) + text;
    // Binary mode keeps the line ends and the two-byte characters as they are; size() * 2 is the
    // byte count because wchar_t has 16 bits on Windows.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write((const char*)content.data(), (std::streamsize)(content.size() * 2));
    return std::wstring(path.begin(), path.end());
}

std::vector<std::wstring> TakeLog(LogQueue* log) {
    std::vector<std::wstring> lines;
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        lines.push_back(text);
    return lines;
}

Frame* F(uint32_t id) { return FrameFromId(id); }

}  // namespace

TEST_F(FrameFormTest, LoadMessagesAndTheirExceptions) {
    LogQueue* log = LogQueueOpen(0);
    std::wstring path = FormFile("FrameFormLoad",
                                 L"[FtNoSize]\n"
                                 L"topLeft=1,2,3,4,lT\n"        // any case: no message
                                 L"screen=1,2,3,4,S\n"          // the screen needs no design size
                                 L"top=1,2,3,4,xT\n"            // X is ignored: no L, the width message
                                 L"both=1,2,3,4,LR\n"           // L with R still needs the width
                                 L"none=1,2,3,4\n"
                                 L"[FtSized]\nDEFSIZE=200,100\ncentre=1,2,3,4\n");
    // A control needs the design width unless it has L without R. 'top' has T and so lacks only
    // the width, while 'both' and 'none' lack width and height. FtSized logs nothing: its key
    // DEFSIZE is accepted in any case.
    FrameLoadFormFile(path.c_str());
    EXPECT_EQ((std::vector<std::wstring>{
                  L"Control 'top' in form 'FtNoSize' requires a non-zero 'DefSize' width value",
                  L"Control 'both' in form 'FtNoSize' requires a non-zero 'DefSize' width value",
                  L"Control 'both' in form 'FtNoSize' requires a non-zero 'DefSize' height value",
                  L"Control 'none' in form 'FtNoSize' requires a non-zero 'DefSize' width value",
                  L"Control 'none' in form 'FtNoSize' requires a non-zero 'DefSize' height value"}),
              TakeLog(log));
    // Loading again: every form is there already.
    FrameLoadFormFile(path.c_str());
    EXPECT_EQ((std::vector<std::wstring>{L"Frame: Form 'FtNoSize' hashes to same value as an existing form.",
                                         L"Frame: Form 'FtSized' hashes to same value as an existing form."}),
              TakeLog(log));
    // Two control names of one hash: the later one is skipped.
    FrameLoadFormFile(FormFile("FrameFormDup", L"[FtDup]\nDefSize=10,10\nkaaa3=1,1,1,1\nkaaqc=2,2,2,2\n").c_str());
    EXPECT_EQ((std::vector<std::wstring>{L"Frame: Control key 'kaaqc' in form 'FtDup' hashes to the same value as "
                                         L"another key in the same section."}),
              TakeLog(log));
    FrameLoadFormFile(L"no-such-forms.ini");
    EXPECT_EQ((std::vector<std::wstring>{L"Frame: Failed to load form file no-such-forms.ini"}), TakeLog(log));

    // Too many controls for 16-bit indexes: refused, not wrapped.
    std::vector<FormControl> many(70000, FormControl{1, 0, 0, 1, 1, FORM_CTL_LEFT | FORM_CTL_TOP, 0, 0});
    uint32_t parent = TestCreate(0, "P");
    // A 16-bit index ends at 65535, and 70000 would come round to 4464. The refused form is not
    // applied either, so the parent's design width stays 0.
    FrameDefineForm(parent, L"FtTooMany", 10, 10, (uint32_t)many.size(), many.data());
    EXPECT_EQ((std::vector<std::wstring>{
                  L"Frame: Form 'FtTooMany' not loaded: its 70000 controls would pass 65536 controls in all"}),
              TakeLog(log));
    EXPECT_EQ(0.0f, FrameFormGetDesignSize(F(parent)).width);
    LogQueueClose(log);
}

TEST_F(FrameFormTest, ControlsFollowTheirAnchors) {
    FrameLoadFormFile(FormFile("FrameFormPlace",
                               L"[FtPlace]\nDefSize=400,300\n"
                               L"lr=0,0,100,20,LR\n"
                               L"r=300,10,80,20,R\n"
                               L"c=150,100,100,50\n"
                               L"tb=0,0,50,0,TB\n"
                               L"scr=10,20,30,40,RBS,7,9\n"
                               L"far=-70000,5,70000,6,LT\n")   // kept in 16 bits
                          .c_str());
    uint32_t parent = TestCreate(0, "P");
    uint32_t lr = TestCreate(parent, "lr", TC_A, 0, 1, L"LR");
    uint32_t r = TestCreate(parent, "r", TC_A, 0, 2, L"r");
    uint32_t c = TestCreate(parent, "c", TC_A, 0, 3, L"c");
    uint32_t tb = TestCreate(parent, "tb", TC_A, 0, 4, L"tb");
    uint32_t scr = TestCreate(parent, "scr", TC_A, 0, 5, L"scr");
    uint32_t far = TestCreate(parent, "far", TC_A, 0, 6, L"far");
    uint32_t stray = TestCreate(parent, "stray", TC_A, 0, 7, L"stray");
    FrameApplyForm(parent, L"FTPLACE");

    EXPECT_EQ(400.0f, FrameFormGetDesignSize(F(parent)).width);
    EXPECT_FALSE(FrameFormHasControl(F(stray)));
    // The distance to the right edge is kept: 400 - 100 = 300 in the design, so 600 - 300 = 300
    // here. With 150 the result would be -150 and is raised to 1.
    EXPECT_EQ(300.0f, FrameFormGetControlSize(F(lr), {600, 300}).width);
    EXPECT_EQ(1.0f, FrameFormGetControlSize(F(lr), {150, 300}).width);   // never 0 or less
    EXPECT_EQ(400.0f, FrameFormPlace(F(r), {0, 0}, {500, 300}, {80, 20}).x);
    // Centred: the centre keeps its offset; each half is rounded down.
    EXPECT_EQ(250.0f, FrameFormPlace(F(c), {0, 0}, {600, 300}, {100, 50}).x);
    EXPECT_EQ(250.0f, FrameFormPlace(F(c), {0, 0}, {600, 300}, {101, 50}).x);
    // Vertically the design centre is 125 against 150, an offset of -25, so y = 175 - 25 - 25 =
    // 125.
    EXPECT_EQ(125.0f, FrameFormPlace(F(c), {0, 0}, {600, 350}, {100, 50}).y);
    // A design height of 0 stays 0: stretching alone would give 900 - 300 = 600.
    EXPECT_EQ(0.0f, FrameFormGetControlSize(F(tb), {600, 900}).height);
    // The screen is the reference, less the parent's origin.
    FrameSize screen = FrameGetRootSize();
    FramePoint at = FrameFormPlace(F(scr), {100, 50}, {600, 300}, {30, 40});
    // The design leaves 400 - 10 - 30 = 360 to the right. On a screen 1024 wide, x = 1024 - 360 -
    // 30 - 100 = 534, counted from the parent's origin.
    EXPECT_EQ(10 + 30 - 400 - 30 + screen.width - 100, at.x);
    EXPECT_EQ(20 + 40 - 300 - 40 + screen.height - 50, at.y);
    EXPECT_EQ(7.0f, FrameFormGetDefaultSize(F(scr)).width);
    EXPECT_EQ(9.0f, FrameFormGetDefaultSize(F(scr)).height);
    // In 16 bits -70000 becomes -4464 when signed, and 70000 becomes 4464 when unsigned.
    EXPECT_EQ((float)(int16_t)-70000, FrameFormPlace(F(far), {0, 0}, {600, 300}, {1, 1}).x);
    EXPECT_EQ((float)(uint16_t)70000, FrameFormGetControlSize(F(far), {600, 300}).width);

    // The placement reads the form: the LR control spans the parent less 300.
    FrameSetRect(parent, {0, 0}, {600, 300});
    FrameRectLayoutPass();
    FrameRect rect = FrameGetRect(lr);
    EXPECT_EQ(300.0f, rect.right - rect.left);
    EXPECT_EQ(20.0f, rect.top - rect.bottom);

    // A form that was never defined changes nothing.
    uint32_t other = TestCreate(0, "Q");
    uint32_t child = TestCreate(other, "lr2", TC_A, 0, 1, L"lr");
    FrameApplyForm(other, L"FtNoSuchForm");
    EXPECT_FALSE(FrameFormHasControl(F(child)));
    EXPECT_EQ(0.0f, FrameFormGetDesignSize(F(other)).width);
}

TEST_F(FrameFormTest, DefinedFormsMatchByChildCodeAndAreNotReplaced) {
    uint32_t parent = TestCreate(0, "P");
    uint32_t a = TestCreate(parent, "a", TC_A, 0, 11, L"a");
    uint32_t b = TestCreate(parent, "b", TC_A, 0, 12, L"b");
    FormControl controls[] = {
        {11, 5, 6, 70, 0x12345, FORM_CTL_LEFT | FORM_CTL_TOP, 0, 0},   // height kept in 16 bits
        {99, 0, 0, 10, 10, FORM_CTL_LEFT | FORM_CTL_TOP, 0, 0},        // no such child
    };
    // Code 11 matches a, code 99 matches nothing and b has no entry. Of the height 0x12345 the low
    // 16 bits, 0x2345, remain.
    FrameDefineForm(parent, L"FtDefined", 300, 200, 2, controls);
    EXPECT_TRUE(FrameFormHasControl(F(a)));
    EXPECT_FALSE(FrameFormHasControl(F(b)));
    EXPECT_EQ(70.0f, FrameFormGetControlSize(F(a), {300, 200}).width);
    EXPECT_EQ((float)0x2345, FrameFormGetControlSize(F(a), {300, 200}).height);

    // A second definition keeps the first but is still applied.
    uint32_t other = TestCreate(0, "Q");
    uint32_t a2 = TestCreate(other, "a2", TC_A, 0, 11);
    FormControl wider[] = {{11, 0, 0, 500, 10, FORM_CTL_LEFT | FORM_CTL_TOP, 0, 0}};
    // The name differs from FtDefined in case alone, so it counts as the same form: 300 and 70
    // come from the first definition, not 900 and 500.
    FrameDefineForm(other, L"ftdefined", 900, 900, 1, wider);
    EXPECT_EQ(300.0f, FrameFormGetDesignSize(F(other)).width);
    EXPECT_EQ(70.0f, FrameFormGetControlSize(F(a2), {300, 200}).width);
}

// Runs alone in a child process because it changes the default archive; a normal run skips it for
// its DISABLED_ prefix.
TEST(FrameFormChild, DISABLED_ArchiveIdInTheMessage) {
    uint32_t error = 0;
    std::string dir = TestTempDir("FrameFormArchive");
    HArchive archive = ArchiveOpen(std::wstring(dir.begin(), dir.end()).append(L"\\Forms.arc").c_str(),
                                   FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ArchiveSetDefault(archive);
    LogQueue* log = LogQueueOpen(0);
    wchar_t pseudo[FILE_ID_MAX_PATH];
    // The id is written into a made-up path, which the loader takes like a file name; the message
    // must show it as 0x017851 instead of the path.
    EmbedArchiveFileId(0x17851, 0, pseudo);
    FrameLoadFormFile(pseudo);
    for (const std::wstring& line : TakeLog(log))
        printf("log: %ls\n", line.c_str());
    LogQueueClose(log);
    HandleClose(archive);
}

TEST(FrameForm, AMissingArchiveFormFileIsNamedByItsId) {
    TestChildResult r = TestRunChild("FrameFormChild.DISABLED_ArchiveIdInTheMessage");
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("log: Frame: Failed to load form file 0x017851")) << r.output;
}
