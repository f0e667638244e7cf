// The loopback server's template link: a line on the all channel (0) from
// "Mentor" that carries the chat link of a skill template, "[name;code]",
// whose code is the test character's build as the client's code text holds
// it: primary profession 1, the development skills 1-8 on its bar. The
// client shows the link; choosing it opens the skill code window, and
// applying it there sends the bar (16) and the attributes (99), which the
// game server's transcript shows as client messages.
#pragma once
#include "GcLoopbackServer.h"

#include "sk/account/AccountTemplate.h"

#include <string>

constexpr const wchar_t* GC_LOOPBACK_TEMPLATE_NAME = L"Loopback Runner";

inline std::wstring GcLoopbackTemplateCode() {
    AccountTemplateDataSkill data = {};
    data.profPrimary              = 1;
    for (uint32_t slot = 0; slot < ACCOUNT_TEMPLATE_SKILLS; ++slot)
        data.skill[slot] = slot + 1;
    std::wstring code;
    AccountCliSkillTemplateEncode(data, &code);
    return code;
}

inline CGcRecord GcLoopbackTemplateLinkLine() {
    const std::wstring line = std::wstring(L"Try my build: [") + GC_LOOPBACK_TEMPLATE_NAME + L";" +
                              GcLoopbackTemplateCode() + L"]";
    return GcLoopbackChatFromName(0, line.c_str(), L"Mentor");
}
