// Status-line parser and base64 encoder.
#include "External/Src/Aural/src/aural_netutil.h"

#include <cstdlib>

#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

// Index of the first space or zero byte at or after `from`, or -1 when there
// is none before `length`.
static int TokenEnd(const char* line, int from, int length) {
    for (int i = from; i < length; ++i)
        if (line[i] == ' ' || line[i] == 0)
            return i;
    return -1;
}

AURAL_RESULT parseStatusLine(char* line, int length, int* protocol, int* statusCode) {
    static const char* const kProtocols[] = {"HTTP/1.0", "HTTP/1.1", "ICY"};
    if (!line || !protocol || !statusCode || length <= 0)
        return AURAL_RESULT_INVALID_PARAM;
    int end = TokenEnd(line, 0, length);
    if (end < 0)
        return AURAL_RESULT_INVALID_PARAM;
    line[end] = 0;
    int index = -1;
    for (int i = 0; i < 3 && index < 0; ++i)
        if (!StrCmp(line, kProtocols[i]))
            index = i;
    if (index < 0)
        return AURAL_RESULT_INVALID_PARAM;
    *protocol = index;
    int start = end + 1;
    end       = TokenEnd(line, start, length);
    if (end < 0)
        return AURAL_RESULT_INVALID_PARAM;
    line[end]   = 0;
    *statusCode = atoi(line + start);
    return AURAL_RESULT_OK;
}

AURAL_RESULT base64Encode(const char* input, char* output, int size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (!input || !output)
        return AURAL_RESULT_INVALID_PARAM;
    const unsigned char* in = (const unsigned char*)input;
    int                  n  = StrLen(input);
    int                  at = 0;
    for (int i = 0; i < n; i += 3) {
        int      left  = n - i;
        unsigned group = (unsigned)in[i] << 16;
        if (left > 1)
            group |= (unsigned)in[i + 1] << 8;
        if (left > 2)
            group |= in[i + 2];
        char quad[4] = {kAlphabet[(group >> 18) & 63], kAlphabet[(group >> 12) & 63],
                        left > 1 ? kAlphabet[(group >> 6) & 63] : '=', left > 2 ? kAlphabet[group & 63] : '='};
        for (char c : quad) {
            if (at >= size)
                return AURAL_RESULT_INVALID_PARAM;
            output[at++] = c;
        }
    }
    if (at >= size)
        return AURAL_RESULT_INVALID_PARAM;
    output[at] = 0;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
