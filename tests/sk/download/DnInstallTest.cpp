// Installing a downloaded program file: an image without the publisher's
// signature is refused before anything is written beside the program, and a
// program file missing from the archive installs nothing.
#include "sk/download/DnSplash.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Path.h"
#include "../../net/filecli/FcTestArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool BesideTheProgram(const wchar_t* extension) {
    wchar_t program[PATH_CHARS], path[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    PathSetExtension(path, program, extension, PATH_CHARS);
    return PathIsFile(path) != 0;
}

TEST(DnInstallProgram, AnUnsignedOrMissingProgramFileIsRefusedAndNothingIsWritten) {
    HArchive archive = FcTestOpenArchive("DnInstall");
    ASSERT_NE(nullptr, archive);
    ArchiveSetDefault(archive);
    const uint32_t PROGRAM_FILE = 500001;
    uint32_t       error = 0;
    HFile          file = FileOpenId(PROGRAM_FILE, FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    const std::string image = "MZ an image without a signature trailer";
    FileWrite(file, image.data(), (uint32_t)image.size());
    HandleClose(file);
    ASSERT_EQ(image, FcTestContent(archive, PROGRAM_FILE)) << "the image is there to be read";

    ASSERT_FALSE(BesideTheProgram(L".tmp"));
    EXPECT_EQ(0u, DownloadInstallProgram(PROGRAM_FILE, 0));
    EXPECT_FALSE(BesideTheProgram(L".tmp")) << "the refused image was not written";
    EXPECT_EQ(0u, DownloadInstallProgram(PROGRAM_FILE + 1, 0)) << "not in the archive";
    HandleClose(archive);
}

}  // namespace
