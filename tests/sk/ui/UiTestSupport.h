// Recording stand-ins for what the interface's frames call of modules that
// are not built (or not wanted) in the interface tests, and a fixture that
// runs the frames on the frame tests' scripted root.
#pragma once
#include "../../engine/frame/FrameTestSupport.h"

#include <string>
#include <vector>

// Calls noted by the stand-ins, in order ("MissionCliCancelPlay",
// "create DlgMsgProc 16", "DlgMsgProc 72", ...).
std::vector<std::string> UiTakeCalls();
// Only the calls that begin with one of the prefixes.
std::vector<std::string> UiTakeCalls(std::initializer_list<const char*> prefixes);
// Notes a call of a stand-in defined elsewhere.
void UiNoteCall(const std::string& call);
// A recording empty screen: notes "create <name> <child code>" and its class
// messages ("<name> <id>").
uint32_t UiRecordScreen(const char* name, const FrameMsgHdr* hdr, void* param, void* result);
// Posts a login-server result to the frames as the network client does.
void UiPostEvent(uint32_t eventId, const void* data, uint32_t bytes);

// The lines logged while the reader is open.
struct UiLogReader {
    struct LogQueue* queue = nullptr;
    UiLogReader();
    ~UiLogReader();
    std::vector<std::wstring> Take();
};

struct UiFake {
    bool     canReconnect = false;
    bool     inGame       = false;
    bool     reconnectMakesRequest = true;
    bool     hasDevice    = false;
    uint32_t mode         = 2;  // device mode
    uint32_t metrics[26]  = {};
    uint32_t dataType     = 0;  // mission client data type of every mission
    std::wstring accountName;
    uint32_t checked = 0;       // what the message box answers to "is checked"
    uint8_t  gameServer[24] = {};
    uint32_t languageReason = 0;  // UiLanguageCanSelect refuses the text language with it (0: allowed)
    uint32_t language[2] = {7, 7};  // what UiLanguageGet answers for text and audio (UiLanguageSet changes it)
    int32_t  installTerritory = -2;  // what InstallSetTerritory wrote (-2: nothing)
    bool     mapLoads = true;    // MapLoad makes a map
    bool     mapCreated = false; // a map exists (MapLoad sets it, MapDestroy clears it)
    bool     observing = false;
    const wchar_t* playerName = nullptr;  // every player's coded name (null: unknown)
    std::wstring chatLine;       // the coded text of the last ChatLogAdd
};
extern UiFake g_uiFake;

class UiTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    struct PropContext* m_context = nullptr;
};
