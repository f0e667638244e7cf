// Player names as the chat shows and takes them.
#include "sk/chat/Chat.h"

#include <cwctype>

void ChatCopyNameWithoutTag(wchar_t* dest, const wchar_t* source, uint32_t destChars) {
    if (!dest || !destChars)
        return;
    uint32_t length = 0;  // of the name up to a tag
    if (source) {
        for (uint32_t i = 0; source[i]; ++i) {
            if ((source[i] == L'(' || source[i] == L'[') && i && iswspace(source[i - 1]))
                break;
            length = i + 1;
        }
        while (length && iswspace(source[length - 1]))
            --length;
    }
    if (length > destChars - 1)
        length = destChars - 1;
    for (uint32_t i = 0; i < length; ++i)
        dest[i] = source[i];
    dest[length] = 0;
}
