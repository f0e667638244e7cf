// A scratch template store for the template windows' tests: a user folder
// holding Templates/Skills with "PvP/Runner.txt", "PvP/Deep/x.txt" and
// "Top.txt", loaded as the account's store, and the chat lines heard since.
#pragma once
#include "sk/account/AccountTemplate.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/TestChild.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// The channels of the chat lines shown since the store was made.
inline std::vector<uint32_t>& TemplatesHeardChannels() {
    static std::vector<uint32_t> channels;
    return channels;
}

inline void TemplatesHearChat(uint32_t msg, void* param) {
    if (msg == UI_MSG_SHOW_MESSAGE)
        TemplatesHeardChannels().push_back(((const CommChatShow*)param)->channel);
}

// Makes the store in a fresh temporary folder of that name, loads it and
// starts hearing the chat; the user folder (the templates are under
// Templates/Skills).
inline std::filesystem::path TemplatesScratchStore(const char* name) {
    namespace fs = std::filesystem;
    fs::path user   = fs::path(TestTempDir(name));
    fs::path skills = user / "Templates" / "Skills";
    for (const char* f : {"PvP/Runner.txt", "PvP/Deep/x.txt", "Top.txt"}) {
        fs::create_directories((skills / f).parent_path());
        std::ofstream(skills / f) << "x";
    }
    AccountCliTemplateSetUserFolderForTest(user.wstring().c_str());
    AccountCliTemplateLoad(0);
    TemplatesHeardChannels().clear();
    ChatSetBroadcastProc(TemplatesHearChat);
    return user;
}
