// The fixture of the HUD windows that follow the skills: the frame tests'
// root, the character client with the player's character OWN_AGENT as the
// controlled agent, the selection fake reset, the help guide's recent
// skills, and the log lines and the records sent to the game server kept.
#pragma once
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../GmTestSelection.h"

#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"

#include <string>
#include <vector>

class GmHudSkillTest : public FrameTest {
protected:
    static constexpr uint32_t PLAYER = 1, OWN_AGENT = 10;

    void SetUp() override {
        FrameTest::SetUp();
        GmTestSel() = GmTestSelection{};
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        m_session = CharCliGetSession();
        m_session.missionGetPlayerId = [] { return PLAYER; };
        Sent().clear();
        m_session.msgSend = [](uint32_t bytes, const void* record) {
            const uint32_t* words = (const uint32_t*)record;
            Sent().emplace_back(words, words + bytes / 4);
        };
        CharCliSetSession(&m_session);
        CharCliOnPlayerSet(PLAYER, OWN_AGENT, CharClient::CharacterData{}, L"Own");
        Lines().clear();
        LogSinkRegister(KeepLine);
        HelpGuideContextCreate();
    }
    void TearDown() override {
        HelpGuideContextDestroy();
        LogSinkUnregister(KeepLine);
        CharCliOnPlayerClear(PLAYER);
        CharCliSetSession(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        FrameTest::TearDown();
    }

    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    // The records sent to the game server, as words.
    static std::vector<std::vector<uint32_t>>& Sent() {
        static std::vector<std::vector<uint32_t>> sent;
        return sent;
    }
    static bool Logged(const std::wstring& part) {
        for (const std::wstring& line : Lines())
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }

private:
    static void KeepLine(uint32_t, const wchar_t* text) { Lines().push_back(text); }

    CharCliSession m_session;
    PropContext*   m_context = nullptr;
};
