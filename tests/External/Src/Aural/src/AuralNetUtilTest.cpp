// The sound library's network helpers: status lines and Base64.
#include "External/Src/Aural/src/aural_netutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Aural;

TEST(StatusLine, ProtocolAndCode) {
    struct Case {
        const char*  line;
        // Three digits at the very end of the length are not enough: "HTTP/1.0 302" has 12
        // characters and passes only with 13, when the parser may also see what follows the code.
        // The digits are read up to the first other character, so "12x" gives 12.
        int          length;  // -1: the text's length
        AURAL_RESULT result;
        int          protocol;
        int          code;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK", -1, AURAL_RESULT_OK, 1, 200},
        {"HTTP/1.0 404 Not Found", -1, AURAL_RESULT_OK, 0, 404},
        {"ICY 200 OK", -1, AURAL_RESULT_OK, 2, 200},
        {"HTTP/1.0 302", 13, AURAL_RESULT_OK, 0, 302},  // the terminator ends the code
        {"HTTP/1.0 404", 12, AURAL_RESULT_INVALID_PARAM, 0, 0},
        {"HTTP/2 200 OK", -1, AURAL_RESULT_INVALID_PARAM, 0, 0},
        {"http/1.1 200 OK", -1, AURAL_RESULT_INVALID_PARAM, 0, 0},
        {"HTTP/1.1", 8, AURAL_RESULT_INVALID_PARAM, 0, 0},
        {"HTTP/1.1 200 OK", 0, AURAL_RESULT_INVALID_PARAM, 0, 0},
        {"ICY 12x OK", -1, AURAL_RESULT_OK, 2, 12},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // A fresh copy for each row, in a buffer larger than any of the lines.
        strcpy(buffer, c.line);
        int protocol = -1, code = -1;
        int length   = c.length < 0 ? (int)strlen(c.line) : c.length;
        EXPECT_EQ(c.result, parseStatusLine(buffer, length, &protocol, &code)) << c.line;
        if (c.result == AURAL_RESULT_OK) {
            EXPECT_EQ(c.protocol, protocol) << c.line;
            EXPECT_EQ(c.code, code) << c.line;
        }
    }
}

TEST(Base64, StandardVectors) {
    // Lengths 0 to 6 cover every remainder by three: one byte left over gives "==", two give "=".
    // The last row needs bytes above 127 treated as unsigned: ff fe fd splits into 63, 63, 59 and
    // 61, which is "//79".
    const char* const cases[][2] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},    {"a", "YQ=="},         {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) {
        char out[32];
        // With no zeros in the buffer beforehand, the comparison succeeds only if the encoder
        // wrote the terminator itself.
        memset(out, '#', sizeof(out));
        EXPECT_EQ(AURAL_RESULT_OK, base64Encode(c[0], out, sizeof(out))) << c[0];
        EXPECT_STREQ(c[1], out);
    }
}

TEST(Base64, OutputMustHoldTheTerminator) {
    char out[8];
    memset(out, '#', sizeof(out));
    // Three bytes make four characters, and the terminator needs a fifth.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, base64Encode("abc", out, 4));
    EXPECT_EQ(0, memcmp(out, "YWJj#", 5));  // written so far stays, nothing past the size
    EXPECT_EQ(AURAL_RESULT_OK, base64Encode("abc", out, 5));
    EXPECT_STREQ("YWJj", out);
    // Even empty input needs one byte, for the terminator.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, base64Encode("", out, 0));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, base64Encode(nullptr, out, 8));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, base64Encode("a", nullptr, 8));
}
