// Small text services of the HTTP and ICY stream client: the status line of a
// response and base64 for credentials in request headers.
#pragma once
#include "External/Src/Aural/src/aural.h"

namespace Aural {

// Reads "PROTOCOL CODE ..." in place (the two tokens are cut with zero bytes).
// Protocol index 0 "HTTP/1.0", 1 "HTTP/1.1", 2 "ICY", compared exactly; the
// code is the token's leading decimal integer. A token that does not end
// (space or zero byte) within `length`, an unknown protocol or length <= 0:
// AURAL_RESULT_INVALID_PARAM.
AURAL_RESULT parseStatusLine(char* line, int length, int* protocol, int* statusCode);

// Base64 (RFC 4648 alphabet, "=" padding) of `input` up to its terminator,
// then a zero byte. AURAL_RESULT_INVALID_PARAM for null buffers or as soon as
// the next character, the terminator included, would not fit in `size` bytes
// (what was written stays).
AURAL_RESULT base64Encode(const char* input, char* output, int size);

}  // namespace Aural
