// Path composition, and the program's folder.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Path.h"

#include <string>

// The functions take the size of the destination in characters, with the terminator included. The
// directory keeps its trailing backslash, while the join adds one where the directory has none.
TEST(Path, Composition) {
    wchar_t out[PATH_CHARS];
    PathJoin(out, L"C:\\games", L"sk.dat", PATH_CHARS);
    EXPECT_STREQ(L"C:\\games\\sk.dat", out);
    PathGetDirectory(out, L"C:\\games\\sk.dat", PATH_CHARS);
    EXPECT_STREQ(L"C:\\games\\", out);
    PathGetFileName(out, L"C:\\games\\sk.dat", PATH_CHARS);
    EXPECT_STREQ(L"sk.dat", out);
    PathRemoveExtension(out, L"C:\\games\\sk.dat", PATH_CHARS);
    EXPECT_STREQ(L"C:\\games\\sk", out);
    PathSetExtension(out, L"C:\\games\\sk.dat", L"tmp", PATH_CHARS);
    EXPECT_STREQ(L"C:\\games\\sk.tmp", out);
    // The default extension is added only to a name that has none, so .jpg survives. It is passed
    // with its dot, unlike the one for PathSetExtension.
    PathAddDefaultExtension(out, L"shot.jpg", L".bmp", PATH_CHARS);
    EXPECT_STREQ(L"shot.jpg", out);
    PathAddDefaultExtension(out, L"shot", L".bmp", PATH_CHARS);
    EXPECT_STREQ(L"shot.bmp", out);
    // Five characters leave room for four and the terminator, so the result is cut rather than
    // refused.
    PathGetDirectory(out, L"C:\\games\\sk.dat", 5);
    EXPECT_STREQ(L"C:\\g", out);
}

TEST(Path, SameBufferAsAnArgument) {
    wchar_t separate[PATH_CHARS];
    PathJoin(separate, L"C:\\dir", L"name.txt", PATH_CHARS);
    wchar_t a[PATH_CHARS] = L"name.txt";
    // The name lies in the buffer that receives the directory first, so it has to be kept before
    // anything is written.
    PathJoin(a, L"C:\\dir", a, PATH_CHARS);
    EXPECT_STREQ(separate, a);
    wchar_t b[PATH_CHARS] = L"C:\\dir";
    PathJoin(b, b, L"name.txt", PATH_CHARS);
    EXPECT_STREQ(separate, b);
    wchar_t c[PATH_CHARS] = L"C:\\dir\\name.txt";
    PathRemoveExtension(c, c, PATH_CHARS);
    EXPECT_STREQ(L"C:\\dir\\name", c);
}

TEST(Path, ProgramDirHoldsTheProgram) {
    wchar_t dir[PATH_CHARS], name[PATH_CHARS], joined[PATH_CHARS], file[PATH_CHARS];
    PathGetProgramDir(dir, PATH_CHARS);
    // More than three characters means more than a bare drive root.
    ASSERT_GT(wcslen(dir), 3u);
    EXPECT_EQ(L'\\', dir[wcslen(dir) - 1]);
    PathGetProgramName(name, PATH_CHARS);
    PathGetFileName(file, name, PATH_CHARS);
    // Folder and file name put together must give the full program name again; case is ignored.
    PathJoin(joined, dir, file, PATH_CHARS);
    EXPECT_EQ(0, _wcsicmp(name, joined));
}

TEST(PathChild, DISABLED_ExtensionInDst) {
    wchar_t buf[PATH_CHARS] = L"txt";
    PathSetExtension(buf, L"a.b", buf, PATH_CHARS);
}

TEST(Path, ExtensionMayNotBeTheDestination) {
    // The extension is the one argument that may not share the destination, and the child must
    // stop on that condition.
    TestChildResult r = TestRunChild("PathChild.DISABLED_ExtensionInDst");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("dst != ext")) << r.output;
}
