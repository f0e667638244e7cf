// The chat channels' filter preferences.
#include "sk/chat/Chat.h"
#include "sk/pref/Pref.h"

// Maps a chat channel to its filter flag and reads that flag's state; channels 1 and 11 share flag
// 9, so hiding one hides both.
uint32_t ChatGetChannelPrefId(uint32_t channel) {
    switch (channel) {
    case 0: return 4;
    case 1:
    case 11: return 9;
    case 3: return 8;
    case 6: return 6;
    case 9: return 7;
    case 12: return 10;
    default: return PREF_FLAGS;
    }
}

uint32_t ChatGetChannelPref(uint32_t channel) {
    uint32_t flag = ChatGetChannelPrefId(channel);
    return flag == PREF_FLAGS ? 0 : PrefGetFlag(flag);
}
