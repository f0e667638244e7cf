// Text profiles: parsing, merging files, numbers and saving.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/services/ProfilePrivate.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Compared as a whole, so an extra, missing or reordered message fails a test.
typedef std::vector<std::wstring> Lines;

// Every stored value as "[section]key=v0|v1|..."; a missing, null or empty
// value shows as "~" and trailing ones are dropped.
std::wstring Dump(HProfile profile) {
    std::wstring out;
    // The dump keeps the order of the enumerators, so the expected texts fix the order of sections
    // and keys too.
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections)) {
        out += L"[" + std::wstring(section) + L"]";
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar_t* key = ProfileKeyEnumNext(keys)) {
            std::vector<std::wstring> values;
            // Only the first eight values of a key are shown. The default "~" stands in for a gap,
            // so a=1,,3 reads as 1|~|3.
            for (uint32_t i = 0; i < 8; ++i)
                values.push_back(ProfileGetString(profile, section, key, L"~", i));
            while (!values.empty() && values.back() == L"~")
                values.pop_back();
            out += std::wstring(key) + L"=";
            for (size_t i = 0; i < values.size(); ++i)
                out += (i ? L"|" : L"") + values[i];
            out += L";";
        }
        // Enumerators are handles of their own; this one is opened anew for each section.
        HandleClose(keys);
    }
    HandleClose(sections);
    return out;
}

// Empties the queue, so each call returns only the messages logged since the one before. The
// severity is read but not kept.
Lines TakeLog(LogQueue* log) {
    Lines lines;
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        lines.push_back(text);
    return lines;
}

// A scratch folder, made empty by the call.
std::wstring TempDir(const char* name) {
    std::string d = TestTempDir(name);
    // Widens character by character, which is right only for ASCII paths. The final backslash lets
    // callers append a file name directly.
    return std::wstring(d.begin(), d.end()) + L"\\";
}

// Written at once (the file layer's writes end in the background).
void WriteFile(const std::wstring& path, const void* data, uint32_t bytes) {
    // Binary mode keeps line ends and UTF-16 bytes exactly as given; text mode would write a CR
    // before each LF.
    std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary | std::ios::trunc);
    out.write((const char*)data, bytes);
}

// Waits until the file layer's background write of a save has ended.
HFile OpenWritten(const std::wstring& path) {
    // Tries to open the file again and again until it succeeds. If the wait gives up, the result
    // is null; otherwise the caller closes the handle.
    HFile file = nullptr;
    TestWaitFor([&] {
        uint32_t error = 0;
        file = FileOpen(path.c_str(), FILE_OPEN_READ, &error);
        return file != nullptr;
    });
    return file;
}

std::string ReadFile(const std::wstring& path) {
    uint32_t bytes = 0;
    HFile file = OpenWritten(path);
    EXPECT_NE(nullptr, file);
    // The failure is already recorded, and returning here keeps the null handle away from the
    // calls below.
    if (!file)
        return {};
    const void* data = FileLock(file, &bytes);
    // The text is copied while the file is locked, because the pointer belongs to the lock.
    std::string out((const char*)data, bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return out;
}

// Puts the byte order mark in front, without which ProfileParseText stores nothing.
std::wstring WithMark(const std::wstring& text) {
    return std::wstring(1, (wchar_t)0xFEFF) + text;
}

}  // namespace

// Runs each text through a fresh profile and compares the dump. In a = " x , y " , z the quotes
// protect the blanks and the first comma, the second comma starts value 1, and the blanks around z
// are dropped, giving " x , y " and "z".
TEST(Profile, ParsesTheLinesItIsGiven) {
    struct Case {
        const wchar_t* text;  // after the mark
        const wchar_t* stored;
    } cases[] = {
        {L"a=1", L"[]a=1;"},
        {L";comment\na=1", L"[]a=1;"},
        {L"a=x;y", L"[]a=x;y;"},                                // ";" after a character is a character
        {L"a=x ;y\nb=2", L"[]a=x;b=2;"},                        // after a blank it starts a comment
        {L"key name ;c", L"[]key name=;"},
        {L"  key name  =  v  w  ", L"[]key name=v  w;"},
        {L"a = \" x , y \" , z", L"[]a= x , y |z;"},
        {L"a=1,,3", L"[]a=1|~|3;"},                               // an empty value between commas
        {L"a=1,", L"[]a=1;"},
        {L"a=\"\" b", L"[]a=b;"},
        {L"a=\"one\r\ntwo\"\r\nb=3", L"[]a=one\ntwo;b=3;"},     // CR dropped inside quotes
        {L"a=\"open , rest\nb=3", L"[]a=open , rest\nb=3;"},     // an unclosed quote runs to the end
        {L"k", L"[]k=;"},
        {L"[ Sec ]k=v", L"[ Sec ]k=v;"},                         // after "]" a line begins
        {L"[Video];note\nWidth=1", L"[Video]Width=1;"},         // ... so a ";" there starts a comment
        {L"[A]k];x", L"[A]k];x=;"},                              // a "]" in a key is a character
        {L"[S\nk=v", L"[S]k=v;"},                                 // a line end closes the header
        {L"[S]\n[s]\nK=1\nk=2", L"[S]K=2;"},                      // names ignore case
        {L"[Empty]\n[Other", L"[Empty]"},                          // an unclosed last header makes nothing
        {L"k=v\t \r", L"[]k=v;"},
        {L"a=1,2\na=,9", L"[]a=~|9;"},                             // later lines replace by index
        {L"a\"b\"=c", L"[]a\"b\"=c;"},                             // quotes in names are characters
        {L"x=1\r[A]\ry=2\r", L"[]x=1;[A]y=2;"},
        {L"a=x  \"y\" z", L"[]a=x  y z;"},                         // a run, then a quote: blanks kept
        {L"a=v ,w\t,x \"\"", L"[]a=v|w|x;"},                      // blanks before a comma or a quote dropped
        {L"a=[x]=y!,#", L"[]a=[x]=y!|#;"},                         // what the value state takes as it is
        {L"a=1,\"q\",3", L"[]a=1|q|3;"},
    };
    for (const Case& c : cases) {
        // A new profile for each row, since parsing adds to what is already stored.
        HProfile p = ProfileCreate();
        ProfileParseText(p, WithMark(c.text).c_str());
        EXPECT_EQ(std::wstring(c.stored), Dump(p)) << c.text;
        HandleClose(p);
    }
}

// Lookups in any order find the section and key of their names, whatever
// their case, and miss what is not there.
TEST(Profile, LookupsFindTheirNamesInAnyOrder) {
    // The same key stands in both sections with different values. The rows jump between sections,
    // change case and put misses between hits, so an answer left over from the previous lookup
    // would show.
    HProfile p = ProfileCreate();
    ProfileParseText(p, WithMark(L"[A]\nx=1\ny=2\n[B]\nx=3\n").c_str());
    struct Case {
        const wchar_t *section, *key, *value;
    } cases[] = {
        {L"A", L"x", L"1"}, {L"a", L"X", L"1"}, {L"B", L"x", L"3"}, {L"A", L"y", L"2"}, {L"B", L"y", L"-"},
        {L"Z", L"x", L"-"}, {L"b", L"X", L"3"}, {L"A", L"x", L"1"}, {L"A", L"z", L"-"}, {L"A", L"y", L"2"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.value, ProfileGetString(p, c.section, c.key, L"-", 0)) << c.section << ":" << c.key;
    HandleClose(p);
}

TEST(Profile, TextWithoutTheMarkStoresNothing) {
    // The queue is opened before parsing so that it catches the message.
    LogQueue* log = LogQueueOpen(0);
    HProfile p = ProfileCreate();
    ProfileParseText(p, L"[A]\nk=v");
    EXPECT_EQ(L"", Dump(p));
    EXPECT_EQ((Lines{L"Profile: Invalid unicode file"}), TakeLog(log));
    HandleClose(p);
    LogQueueClose(log);
}

TEST(Profile, FilesMergeInOrderAndParseLazily) {
    std::wstring dir = TempDir("ProfileMerge");
    std::wstring first = dir + L"first.ini";
    std::wstring second = dir + L"second.ini";
    std::wstring a = WithMark(L"[S]\r\nk=1,2\r\nonly=first\r\n");
    // Characters are two bytes wide here, so the byte count is twice the length. This file is
    // UTF-16 with a mark.
    WriteFile(first, a.data(), (uint32_t)(a.size() * 2));
    const char narrow[] = "[s]\nK=9\n[T]\nx=y\n";  // narrow text in the system code page
    // Leaves out the terminating zero, which is not part of the file.
    WriteFile(second, narrow, sizeof(narrow) - 1);

    HProfile p = ProfileCreate();
    // A missing file is reported by 0 and does not disturb the files added after it.
    EXPECT_EQ(0u, ProfileAddFile(p, (dir + L"missing.ini").c_str()));
    EXPECT_EQ(1u, ProfileAddFile(p, first.c_str()));
    EXPECT_EQ(1u, ProfileAddFile(p, second.c_str()));
    // A value set while the files wait is set after they are read.
    ProfileSetString(p, L"T", L"x", L"set", 0);
    // K=9 from the second file replaces only value 0 of k, so 2 remains, and the first spelling of
    // each name is kept. Had "set" been stored before the files were read, x=y would have replaced
    // it.
    EXPECT_EQ(L"[S]k=9|2;only=first;[T]x=set;", Dump(p));
    HandleClose(p);
}

// Integers take their base from the prefix, so 010 is 8, while as a float it is 10. As unsigned,
// -5 wraps to 2^32 - 5. Text after a number is logged and the number kept; text without a number
// is logged and gives the default; a missing key gives the default silently.
TEST(Profile, ReadsNumbers) {
    LogQueue* log = LogQueueOpen(0);
    HProfile p = ProfileCreate();
    struct Case {
        const wchar_t* value;  // null: missing
        int32_t        asInt;
        uint32_t       asUnsigned;
        float          asFloat;
        uint32_t       lines;  // log lines per reading
    } cases[] = {
        {L"42", 42, 42, 42.0f, 0},
        {L"0x1F", 31, 31, 0.0f, 0},   // (no float: run-times differ on hexadecimal)
        {L"010", 8, 8, 10.0f, 0},
        {L"  -5 \t", -5, 0xFFFFFFFB, -5.0f, 0},
        {L"1.5", 1, 1, 1.5f, 1},
        {L"12abc", 12, 12, 12.0f, 1},
        {L"abc", -1, 7, 2.5f, 1},
        {nullptr, -1, 7, 2.5f, 0},
    };
    for (const Case& c : cases) {
        // Each row overwrites the value of the one before. The row without a value asks for a key
        // that is never set.
        if (c.value)
            ProfileSetString(p, L"N", L"k", c.value, 0);
        const wchar_t* key = c.value ? L"k" : L"none";
        EXPECT_EQ(c.asInt, ProfileGetInt(p, L"N", key, -1, 0)) << c.value;
        // Taking the log after each reading gives the count for that reading alone.
        EXPECT_EQ(c.lines, TakeLog(log).size()) << c.value;
        EXPECT_EQ(c.asUnsigned, ProfileGetUnsigned(p, L"N", key, 7, 0)) << c.value;
        EXPECT_EQ(c.lines, TakeLog(log).size()) << c.value;
        if (c.value && std::wstring(c.value) == L"0x1F")
            continue;
        EXPECT_EQ(c.asFloat, ProfileGetFloat(p, L"N", key, 2.5f, 0)) << c.value;
        // Drops what the float reading logged, so that it is not counted for the next row.
        TakeLog(log);
    }
    // The two messages, and an empty value that is read rather than defaulted.
    ProfileParseText(p, WithMark(L"[N]\nbad=zz\ntail=3x\nempty=,1").c_str());
    EXPECT_EQ(5, ProfileGetInt(p, L"N", L"bad", 5, 0));
    EXPECT_EQ(3, ProfileGetInt(p, L"N", L"tail", 5, 0));
    // In empty=,1 the value 0 exists but is empty. A number reading tries it and logs a message,
    // whereas the string reading below returns the default silently.
    EXPECT_EQ(5u, ProfileGetUnsigned(p, L"N", L"empty", 5, 0));
    EXPECT_EQ((Lines{L"The profile string [N]:bad:'zz' is not a valid integer.",
                     L"The profile string [N]:tail:'3x' contains trailing non-whitespace characters.",
                     L"The profile string [N]:empty:'' is not a valid unsigned integer."}),
              TakeLog(log));
    EXPECT_EQ(std::wstring(L"dflt"), ProfileGetString(p, L"N", L"empty", L"dflt", 0));
    // 4000000000 is above the largest signed 32-bit number, so it must be written as unsigned.
    // Setting value 2 leaves values 0 and 1 unset.
    ProfileSetValue(p, L"N", L"v", 4000000000u, 2);
    EXPECT_EQ(std::wstring(L"4000000000"), ProfileGetString(p, L"N", L"v", L"", 2));
    EXPECT_EQ(nullptr, ProfileGetString(p, L"N", L"v", nullptr, 1));  // a slot never set
    HandleClose(p);
    LogQueueClose(log);
}

TEST(Profile, SavesTheExampleByteForByte) {
    std::wstring dir = TempDir("ProfileSave");
    std::wstring path = dir + L"video.ini";
    HProfile p = ProfileCreate();
    ProfileSetValue(p, L"Video", L"Size", 800, 0);
    // Value 1 of the same key; the save joins both with a comma.
    ProfileSetValue(p, L"Video", L"Size", 600, 1);
    // [VIDEO] finds the existing section and adds to it. A key without "=" is stored with no value
    // and saved as "Mode=".
    ProfileParseText(p, WithMark(L"[VIDEO]\nMode").c_str());
    EXPECT_EQ(1u, ProfileSave(p, path.c_str()));
    std::wstring expected = WithMark(L"[Video]\r\nSize=800,600\r\nMode=\r\n\r\n");
    // Compares raw bytes, so the mark, the CR LF line ends and the blank line after the section
    // all count.
    EXPECT_EQ(std::string((const char*)expected.data(), expected.size() * 2), ReadFile(path));
    // Saving does not create missing folders; it returns 0.
    EXPECT_EQ(0u, ProfileSave(p, (dir + L"no\\such\\folder\\x.ini").c_str()));
    HandleClose(p);
}

// Each value holds something the parser would otherwise cut, split or trim, such as a comma, outer
// blanks, a comment sign after a blank or a line feed. Saving must quote them so that reading
// gives them back unchanged.
TEST(Profile, AwkwardValuesReadBackAfterSaving) {
    LogQueue* log = LogQueueOpen(0);
    std::wstring path = TempDir("ProfileRoundTrip") + L"awkward.ini";
    std::wstring longValue(5000, L'x');
    // The value has 5003 characters, and the different ending shows whether it was cut short.
    longValue += L"end";
    const wchar_t* values[] = {L"a,b", L" edge ", L"x ;y", L"line\nfeed", L"semi;colon", L"=eq", L"\tboth\t",
                               L"plain", longValue.c_str()};
    HProfile p = ProfileCreate();
    uint32_t index = 0;
    for (const wchar_t* v : values)
        ProfileSetString(p, L"", L"k", v, index++);
    // Quotes and CR have no form in the file. They are dropped with one message, and the rest
    // reads back as "say hi".
    ProfileSetString(p, L"Q", L"quote", L"say \"hi\"\r", 0);
    EXPECT_EQ(1u, ProfileSave(p, path.c_str()));
    EXPECT_EQ((Lines{L"Profile: Value of [Q]:quote holds a double quote or CR, which cannot be saved; dropped them"}),
              TakeLog(log));
    HandleClose(p);

    // Waits for the background write to end before the profile reads the same file.
    HandleClose(OpenWritten(path));
    p = ProfileCreate();
    ASSERT_EQ(1u, ProfileAddFile(p, path.c_str()));
    index = 0;
    for (const wchar_t* v : values)
        EXPECT_EQ(std::wstring(v), ProfileGetString(p, L"", L"k", L"~", index++)) << index;
    EXPECT_EQ(std::wstring(L"say hi"), ProfileGetString(p, L"Q", L"quote", L"~", 0));
    // Reading the saved file back must log nothing.
    EXPECT_TRUE(TakeLog(log).empty());
    HandleClose(p);
    LogQueueClose(log);
}

TEST(Profile, ACommentAfterAHeaderSurvivesASave) {
    std::wstring path = TempDir("ProfileHeaderComment") + L"video.ini";
    HProfile p = ProfileCreate();
    // A new line begins after "]", so ";note" is a comment and not a key. The dump must be the
    // same before the save and after reading the file again.
    ProfileParseText(p, WithMark(L"[Video];note\r\nWidth=1\r\n").c_str());
    EXPECT_EQ(L"[Video]Width=1;", Dump(p));
    EXPECT_EQ(1u, ProfileSave(p, path.c_str()));
    HandleClose(p);
    HandleClose(OpenWritten(path));
    p = ProfileCreate();
    ASSERT_EQ(1u, ProfileAddFile(p, path.c_str()));
    EXPECT_EQ(L"[Video]Width=1;", Dump(p));
    HandleClose(p);
}

// A UTF-16 file of odd length reads as the file without its last byte, in
// either byte order, from the disk or from an archive.
TEST(Profile, AnOddLengthFileParsesAsTheEvenOneWithoutItsLastByte) {
    std::wstring dir = TempDir("ProfileOdd");
    uint32_t error = 0;
    HArchive archive = ArchiveOpen((dir + L"Test.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, archive);
    // FileOpenId below takes no archive, so the files go to the default one.
    ArchiveSetDefault(archive);
    std::wstring text = WithMark(L"[A]\r\nk=1,2\r\n[B]\r\nx=y");
    // The characters as they lie in memory, low byte first, so the file begins with FF FE.
    std::string even((const char*)text.data(), text.size() * 2);
    std::string swapped = even;
    // Swapping each pair gives the same text with the high byte first, and the mark becomes FE FF.
    for (size_t i = 0; i < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    const std::string mark = std::string("\xFF\xFE", 2);
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring stored;
    } cases[] = {
        {"even", even, L"[A]k=1|2;[B]x=y;"},
        {"odd", even + "[", L"[A]k=1|2;[B]x=y;"},
        {"swapped odd", swapped + "[", L"[A]k=1|2;[B]x=y;"},
        {"mark and one byte", mark + "[", L""},
        {"swapped mark and one byte", std::string("\xFE\xFF[", 3), L""},
    };
    uint32_t fileId = 7000;
    // Writes the same bytes to a disk file and to an archive file under one number, starting at
    // 7001, then reads both. The added "[" is half a character and must not reach the parser.
    for (const Case& c : cases) {
        std::wstring disk = dir + std::to_wstring(++fileId) + L".ini";
        WriteFile(disk, c.bytes.data(), (uint32_t)c.bytes.size());
        HFile stored = FileOpenId(fileId, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, stored);
        FileWrite(stored, c.bytes.data(), (uint32_t)c.bytes.size());
        // The archive file is closed before a profile opens it for reading.
        HandleClose(stored);
        wchar_t pseudo[FILE_ID_MAX_PATH];
        // Makes a path that stands for the file id, so ProfileAddFile can open it like a path on
        // disk.
        EmbedArchiveFileId(fileId, 0, pseudo);
        for (const std::wstring& path : {disk, std::wstring(pseudo)}) {
            HProfile p = ProfileCreate();
            ASSERT_EQ(1u, ProfileAddFile(p, path.c_str())) << c.name;
            EXPECT_EQ(c.stored, Dump(p)) << c.name << (path == disk ? " on disk" : " in the archive");
            HandleClose(p);
        }
    }
    HandleClose(archive);
}

// Creates the enumerators first and closes the profile before using them, so they must hold it
// themselves. Names come in the order they were stored, B before A and z before a, not sorted.
TEST(Profile, EnumeratorsKeepTheProfileAlive) {
    HProfile p = ProfileCreate();
    ProfileParseText(p, WithMark(L"[B]\nz=1\na=2\n[A]\n").c_str());
    HProfSectionEnum sections = ProfileSectionEnumCreate(p);
    HProfKeyEnum keys = ProfileKeyEnumCreate(p, L"b");
    // A section that does not exist still gives an enumerator. It ends at once and is closed like
    // the others.
    HProfKeyEnum none = ProfileKeyEnumCreate(p, L"missing");
    HandleClose(p);
    EXPECT_EQ(std::wstring(L"B"), ProfileSectionEnumNext(sections));
    EXPECT_EQ(std::wstring(L"A"), ProfileSectionEnumNext(sections));
    EXPECT_EQ(nullptr, ProfileSectionEnumNext(sections));
    EXPECT_EQ(std::wstring(L"z"), ProfileKeyEnumNext(keys));
    EXPECT_EQ(std::wstring(L"a"), ProfileKeyEnumNext(keys));
    EXPECT_EQ(nullptr, ProfileKeyEnumNext(keys));
    EXPECT_EQ(nullptr, ProfileKeyEnumNext(none));
    HandleClose(sections);
    HandleClose(keys);
    HandleClose(none);
}
