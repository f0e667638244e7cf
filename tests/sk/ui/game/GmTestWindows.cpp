// The game windows' tests' shared fakes (GmTestWindows.h).
#include "GmTestWindows.h"

#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <map>
#include <string>

using namespace CharClient;

namespace {

std::vector<std::string> s_urls;

// Both members are filled by the client's own factory in Enter; data is the client's object,
// handed back with each notify.
struct Agent {
    void*           data = nullptr;
    AgentNotifyProc notify = nullptr;
};
struct State {
    AgentFactory              factory = nullptr;
    std::map<uint32_t, Agent> agents;
    std::vector<GcTestRecord> sent;
};
// Set only while a GmTestControlled lives. The callbacks below use it without a null check, so the
// client may call them only in that time.
State* s_state;

// Other definitions are ignored; Enter can make the character only after this has caught its
// factory.
void RegisterDef(uint32_t def, AgentFactory factory) {
    if (def == SK_AGENTDEF_CHAR)
        s_state->factory = factory;
}
// An unknown agent leaves both outputs untouched, so the caller must go by the return value.
bool GetDef(uint32_t agent, uint32_t* def, void** data) {
    auto it = s_state->agents.find(agent);
    if (it == s_state->agents.end())
        return false;
    *def = SK_AGENTDEF_CHAR;
    *data = it->second.data;
    return true;
}
bool     IsValid(uint32_t agent) { return s_state->agents.count(agent) != 0; }
uint32_t PlayerId() { return GmTestControlled::PLAYER; }
// A record starts with its 4-byte code, so it must hold at least that much. The bytes are copied
// whole, code included, and so outlive the caller's buffer.
void     Send(uint32_t bytes, const void* record) {
    GcTestRecord r;
    memcpy(&r.code, record, 4);
    r.bytes.assign((const char*)record, bytes);
    s_state->sent.push_back(r);
}

// Static because the client is given their addresses, not copies of its own to keep here.
CharCliWorld   s_world;
CharCliSession s_session;

}  // namespace

std::vector<std::string>& GmTestLaunchedUrls() { return s_urls; }

GmTestPromotionModules& GmTestPromotion() {
    static GmTestPromotionModules s_promotion;
    return s_promotion;
}
bool& GmTestChapterFive() {
    static bool s_chapterFive;
    return s_chapterFive;
}
bool     MissionCliIsChapterFive() { return GmTestChapterFive(); }

uint32_t AccountCliGetPromotion() { return GmTestPromotion().accountPromotion; }
// Widens the kind one char at a time, which is right for plain ASCII: "hm" and 90 give the literal
// "hm 90".
static const wchar_t* TimeText(const char* kind, uint64_t value) {
    std::wstring text = std::wstring(kind, kind + strlen(kind)) + L" " + std::to_wstring(value);
    return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text.c_str())});
}
const wchar_t* ConstTimeFormatElapsed(uint32_t seconds, uint32_t) { return TimeText("s", seconds); }
const wchar_t* ConstTimeFormatHoursMinutes(uint32_t seconds) { return TimeText("hm", seconds); }
// The time counts 100-nanosecond steps, so 25000000 becomes "date 2"; the part second is dropped.
const wchar_t* ConstTimeFormatDayDate(uint64_t time) { return TimeText("date", time / 10000000ull); }

GmTestInventoryModules& GmTestInventory() {
    static GmTestInventoryModules s_inventory;
    return s_inventory;
}
// The answer is written only when there is a result to fill. Ids from FRAME_MSG_EX up return 0,
// and the lower ones keep the default frame behaviour.
uint32_t GmPosseRosterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == GM_POSSE_MSG_GET_AGENT && result)
        *(uint32_t*)result = GmTestInventory().rosterAgent;
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// The bag view tints a dye's cursor; the frame tests' textures have no
// colours to change.
void GrTextureAdjustColor(HGrTexture, float, float, float, float, float) {}

// The lambda captures nothing, which lets it be a plain FrameProc; it reaches s_urls because that
// is static. Addresses add up across listeners, since nothing here empties the list.
uint32_t GmTestListenForUrls() {
    FrameProc listen = [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == UI_MSG_LAUNCH_URL)
            s_urls.push_back(param ? (const char*)param : "(null)");
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    };
    uint32_t frame = FrameCreate(0, 0, 0x7fff, listen, nullptr, nullptr);
    FrameRegisterMsg(frame, UI_MSG_LAUNCH_URL);
    return frame;
}


// The state comes first because the callbacks need it. The tables are read after both are set to
// null, then five entries are replaced and the rest stay as the client gave them.
GmTestControlled::GmTestControlled() {
    s_state = new State;
    CharCliSetWorld(nullptr);
    CharCliSetSession(nullptr);
    s_world = CharCliGetWorld();
    s_world.agentRegisterDef = RegisterDef;
    s_world.agentGetDef = GetDef;
    s_world.agentIsValid = IsValid;
    s_session = CharCliGetSession();
    s_session.missionGetPlayerId = PlayerId;
    s_session.msgSend = Send;
    CharCliSetWorld(&s_world);
    CharCliSetSession(&s_session);
}

// Without a registered factory the player is set but no agent exists. The agent enters the map
// before its two notifications, so GetDef and IsValid already find it if the client asks during
// them.
void GmTestControlled::Enter() {
    CharacterData data = {};
    CharCliOnPlayerSet(PLAYER, AGENT, data, L"Hero");
    if (!s_state->factory)
        return;
    Agent a;
    s_state->factory(AGENT, CHAR_CLASS_PLAYER_BASE + PLAYER, 0, &a.notify, &a.data);
    s_state->agents[AGENT] = a;
    a.notify(a.data, AgentNotify{0, AGENT, 0});
    a.notify(a.data, AgentNotify{2, AGENT, 1});
}

// Agents are still in the map while they are notified, and the player is cleared last. The factory
// and sent records stay, so Enter can follow again.
void GmTestControlled::Leave() {
    for (auto& entry : s_state->agents)
        entry.second.notify(entry.second.data, AgentNotify{1, entry.first, 0});
    s_state->agents.clear();
    CharCliOnPlayerClear(PLAYER);
}

// The client lets go of the tables before the state behind their callbacks is deleted. Leave is
// not called from here.
GmTestControlled::~GmTestControlled() {
    CharCliSetWorld(nullptr);
    CharCliSetSession(nullptr);
    delete s_state;
    s_state = nullptr;
}

// Does nothing unless the agent has entered. Only the dead bit changes; the other flags are kept.
void GmTestControlled::SetDead(bool dead) {
    auto it = s_state->agents.find(AGENT);
    if (it == s_state->agents.end())
        return;
    CChar* c = (CChar*)it->second.data;
    c->agentFlags = dead ? (c->agentFlags | CHAR_STATUS_DEAD) : (c->agentFlags & ~CHAR_STATUS_DEAD);
}

// HotKeyLoad takes one count for both arrays, so the zero copies must be as many as the skills:
// {5, 0, 9} loads three keys, the middle one empty.
void GmTestControlled::SetBar(const std::vector<uint32_t>& skills) {
    std::vector<uint32_t> copies(skills.size(), 0);
    HotKeyLoad(AGENT, (uint32_t)skills.size(), skills.data(), copies.data(), 1);
}

// In the order sent, with repeats kept.
std::vector<uint32_t> GmTestControlled::Codes() const {
    std::vector<uint32_t> codes;
    for (const GcTestRecord& r : s_state->sent)
        codes.push_back(r.code);
    return codes;
}

// The records are copies, so they stay good after Clear.
std::vector<GcTestRecord> GmTestControlled::SentOf(uint32_t code) const {
    std::vector<GcTestRecord> out;
    for (const GcTestRecord& r : s_state->sent)
        if (r.code == code)
            out.push_back(r);
    return out;
}

void GmTestControlled::Clear() { s_state->sent.clear(); }
