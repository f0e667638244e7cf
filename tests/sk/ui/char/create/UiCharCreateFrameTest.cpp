// The CharCreate frame over its real pages on the frame system: the children
// each state shows, next, previous and the state strip's jump, the camera
// presets, the Create gate, the submit (145 and the slot order), the end of
// creation (play request, its answers) and its refusals, and cancelling.
#include "CrTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/pregame/UiPregame.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/char/create/CrAppearance.h"
#include "sk/ui/char/create/CrContext.h"
#include "sk/ui/char/create/UiCharCreate.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

// The carousel stand-in's render targets; the sex previews (below).
extern uint32_t                 g_cardTestMetric19;
extern Lines                    g_cardTestTargets;
extern uint32_t                 g_deviceFrames;
extern std::vector<std::string> g_previews;
extern std::vector<float>       g_figureUpdates;

namespace {

enum : uint32_t {
    CHILD_CHAPTER      = 3,
    CHILD_NAME         = 6,
    CHILD_STATE        = 9,
    CHILD_CANCEL       = 10,
    CHILD_CREATE       = 11,
    CHILD_NEXT         = 12,
    CHILD_PREV         = 13,
    CHILD_NET_WAIT     = 16,
    CHILD_CREATE_ERROR = 17,
    CHILD_PLAY_ERROR   = 18,
};

struct Servers {
    uint32_t                    now = 50000;
    std::vector<std::string>    sent, colors;
    std::vector<GcApiCharacter> characters;
} g_servers;

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += (char)*text;
    return out;
}

void SendProfession(uint32_t chapter, uint32_t profession) {
    g_servers.sent.push_back("102 " + std::to_string(chapter) + " " + std::to_string(profession));
}
void SendColor(uint32_t slot, uint32_t color) {
    g_servers.colors.push_back("138 " + std::to_string(slot) + " " + std::to_string(color));
}
uint32_t Now() { return g_servers.now; }
uint32_t NoItem(uint32_t) { return 0; }
uint32_t NoSlot(uint32_t) { return ITEM_EQUIP_SLOTS; }
void     Create(const wchar_t* name, const uint32_t* words) {
        g_servers.sent.push_back("145 " + Narrow(name) + " " + std::to_string(words[1]));
}
void     Play(const wchar_t* name) { g_servers.sent.push_back("play " + Narrow(name)); }
uint32_t GetCharacter(uint32_t index, GcApiCharacter* out) {
    if (index >= g_servers.characters.size())
        return 0;
    *out = g_servers.characters[index];
    return 1;
}

uint32_t PlayerAgent() { return 10; }

const CrContextNet s_net = {SendProfession, SendColor, Now, NoItem, NoSlot, Create, Play, GetCharacter, PlayerAgent};

// The rows of the child table: the states (bit n) each child shows in.
const uint32_t s_states[15] = {1u << 3, 1u << 4, 1u << 5, 1u << 0, 0x38, 1u << 4, 1u << 5, 1u << 1,
                               1u << 2, 0x3F,    1u << 0, 1u << 5, 0x1F, 0x3E,    0x3F};

class CharCreateFrameTest : public CrFixture {
protected:
    CharCreateFrameTest() : CrFixture(s_net) {}
    void SetUp() override {
        CrFixture::SetUp();
        g_servers = Servers();
        m_game    = TestCreate(0, "Game");
        TestOn("Game", FRAME_MSG_NOTIFY, [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            if (n && n->childCode == 3 && n->notifyId >= 6 && n->notifyId <= 8) {
                std::string line = "notify " + std::to_string(n->notifyId);
                if (n->notifyId == 8 && n->param) {
                    const UiCharCreatedRecord* r = (const UiCharCreatedRecord*)n->param;
                    line += " " + Narrow(r->name) + " mission " + std::to_string(r->mission) + " summary " +
                            std::to_string(r->summaryBytes);
                }
                m_parentLog.push_back(line);
            }
            return 0;
        });
        m_scene = TestCreate(0, "Scene", TC_B);
        TestOn(
            "Scene", UI_PREGAME_CAMERA_PRESET,
            [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
                m_presets.push_back((uint32_t)(uintptr_t)param);
                return 1;
            },
            TC_B);
        TestOn(
            "Scene", UI_PREGAME_SET_APPEARANCE,
            [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
                m_sceneLog.push_back("74 " + std::to_string((uint32_t)(uintptr_t)param));
                return 1;
            },
            TC_B);
        TestOn(
            "Scene", UI_PREGAME_SET_CREATE_ITEM,
            [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
                const uint32_t* item = (const uint32_t*)param;
                m_sceneLog.push_back("75 " + std::to_string(item[0]) + " " + std::to_string(item[1]));
                return 1;
            },
            TC_B);
        TestOn(
            "Scene", UI_PREGAME_GET_CREATE_SLOT,
            [](const FrameMsgHdr*, void*, void* result) -> uint32_t {
                if (result)
                    *(uint32_t*)result = 2;
                return 1;
            },
            TC_B);
    }
    void TearDown() override {
        if (m_cc && FrameIsValid(m_cc))
            FrameDestroy(m_cc);
        CrFixture::TearDown();
    }
    void Open(uint32_t pvp = 0) {
        UiCharCreateParam param = {pvp, m_scene};
        m_cc                    = FrameCreate(m_game, 0x80, 3, UiCharCreateProc, &param, L"CharCreate");
        ASSERT_TRUE(FrameIsValid(m_cc));
    }
    uint32_t Child(uint32_t code) { return FrameGetChild(m_cc, code); }
    void     Press(uint32_t code, uint32_t id = 6) { FrameNotifyParent(Child(code), id, 0, 0); }
    uint32_t State() {
        uint32_t shown = 0;
        for (uint32_t s = 0; s < CREATE_STATES; ++s) {
            bool all = true;
            for (uint32_t code = 0; code < 15; ++code) {
                const bool want = (s_states[code] >> s) & 1;
                const bool is   = Child(code) && FrameIsShown(Child(code));
                all             = all && want == is;
            }
            if (all)
                shown |= 1u << s;
        }
        return shown;
    }
    void TypeName(const wchar_t* name) {
        uint32_t creator = FrameGetChild(Child(CHILD_NAME), 1);
        uint32_t edit    = FrameGetChild(creator, NAMECREATOR_CHILD_EDIT);
        CtlEditSetText(edit, name);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // The server's answer to a profession request, for the player's agent 10.
    void Professions(uint32_t agent, uint32_t primary) {
        uint32_t words[3] = {agent, primary, 0};
        FrameBroadcastMsg(UI_MSG_AGENT_PROFESSIONS_CHANGED, words, nullptr);
    }
    void          ToState(uint32_t state) { FrameNotifyParent(FrameGetChild(Child(CHILD_STATE), state), 6, 0, 0); }
    void          ToNamePage() { ToState(5); }
    CrPickerState Picker(uint32_t index) {
        CrPickerState state = {};
        FrameSendMsg(FrameGetChild(Child(0), index), CRPICKER_MSG_GET_STATE, nullptr, &state);
        return state;
    }
    void Key(uint32_t frame, uint32_t key) {
        FrameKeyMsg down = {key, 0, 0};
        FrameMsgDispatch(FrameFromId(frame), FRAME_MSG_KEY_DOWN, &down, nullptr);
    }
    void Created(uint32_t summaryBytes) {
        static uint8_t     summary[128] = {1, 2, 3};
        MissionCharCreated created      = {};
        wcscpy(created.name, L"Mary Ann");
        created.mission      = 12;
        created.summaryBytes = summaryBytes;
        created.summary      = summary;
        FrameBroadcastMsg(UI_MSG_CHAR_CREATE_SUCCEEDED, &created, nullptr);
    }
    void PlayAnswer(uint32_t code) {
        FramePostedMsg posted = {GCAPI_EVENT_PLAY_CHARACTER, 0, sizeof(code), &code};
        FrameMsgDispatch(FrameFromId(m_cc), FRAME_MSG_POSTED, &posted, nullptr);
    }

    uint32_t                 m_game = 0, m_scene = 0, m_cc = 0;
    std::vector<std::string> m_parentLog;
    std::vector<uint32_t>    m_presets;
    std::vector<std::string> m_sceneLog;
};

TEST_F(CharCreateFrameTest, EachStateShowsItsChildrenAndTheSceneGetsItsCameraPreset) {
    Open();
    EXPECT_EQ(1u << 0, State());
    for (uint32_t s = 1; s < CREATE_STATES; ++s) {
        Press(CHILD_NEXT);
        if (s == 5)
            break;
        EXPECT_EQ(1u << s, State()) << "after next " << s;
    }
    Press(CHILD_STATE);  // no effect: the strip's own notification 6 comes from its buttons
    EXPECT_EQ(1u << 5, State()) << "the fifth next reaches the name";
    Press(CHILD_NEXT);
    EXPECT_EQ(1u << 5, State()) << "nothing after the name";
    for (int i = 0; i < 5; ++i)
        Press(CHILD_PREV);
    EXPECT_EQ(1u << 0, State());
    // 0 on opening and while states 0..2 were the only ones; once the body
    // states were shown the early states use the wide preset 3.
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 2, 1, 3, 1, 2, 3, 3, 3}), m_presets);
}

TEST_F(CharCreateFrameTest, TheStateStripJumpsStraightToTheNamePage) {
    Open();
    uint32_t strip = Child(CHILD_STATE);
    FrameNotifyParent(FrameGetChild(strip, 5), 6, 0, 0);
    EXPECT_EQ(1u << 5, State());
    FrameNotifyParent(FrameGetChild(strip, 1), 6, 0, 0);
    EXPECT_EQ(1u << 1, State());
}

TEST_F(CharCreateFrameTest, CreateWaitsForAValidNameThenSendsItAndTheSlotOrder) {
    GcApiCharacter listed = {}, deleted = {};
    wcscpy(listed.name, L"Zed");
    wcscpy(deleted.name, L"Abe");
    deleted.status       = 3600;  // being deleted: not listed
    g_servers.characters = {listed, deleted};
    PrefSetString(PREF_STRING_SLOT_ORDER, L"\x1");
    Open();
    ASSERT_EQ((std::vector<std::string>{"102 1 1"}), g_servers.sent) << "the first chapter's profession";
    g_servers.sent.clear();
    ToNamePage();
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_CREATE)));
    TypeName(L"mary ann");
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_CREATE))) << "refused on the spot";
    TypeName(L"Mary Ann");
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_CREATE))) << "the profession is still unanswered";
    Press(CHILD_CREATE);
    EXPECT_TRUE(g_servers.sent.empty());
    Professions(11, 1);
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_CREATE))) << "another agent's professions";
    Professions(10, 1);
    EXPECT_TRUE(FrameIsEnabled(Child(CHILD_CREATE)));
    Press(CHILD_CREATE);
    EXPECT_EQ((std::vector<std::string>{"145 Mary Ann 0"}), g_servers.sent);
    EXPECT_EQ(std::wstring(L"\x3\x1"), std::wstring(PrefGetString(PREF_STRING_SLOT_ORDER)))
        << "the scene's slot 2 before Zed";
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_NAME))) << "the pages wait for the answer";
}

TEST_F(CharCreateFrameTest, TheCreatedCharacterIsPlayedAndHandedToTheGameFrame) {
    Open();
    Professions(10, 1);
    ToNamePage();
    TypeName(L"Mary Ann");
    Press(CHILD_CREATE);
    g_servers.sent.clear();
    Created(3);
    EXPECT_EQ((std::vector<std::string>{"play Mary Ann"}), g_servers.sent);
    EXPECT_EQ(std::wstring(L"Mary Ann"), std::wstring(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME)));
    EXPECT_NE(0u, Child(CHILD_NET_WAIT));
    uint32_t owns = 0;
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME, nullptr, &owns);
    EXPECT_EQ(1u, owns);
    PlayAnswer(0);
    EXPECT_EQ(0u, Child(CHILD_NET_WAIT));
    EXPECT_EQ((std::vector<std::string>{"notify 8 Mary Ann mission 12 summary 3"}), m_parentLog);
}

TEST_F(CharCreateFrameTest, PlayAnswersLeaveQuietlyOrExplainTheError) {
    struct Case {
        uint32_t                 code;
        std::vector<std::string> log;
        bool                     box;
    } const cases[] = {{1, {"notify 6"}, false}, {7, {}, true}};
    for (const Case& c : cases) {
        m_parentLog.clear();
        Open();
        Created(0);
        PlayAnswer(c.code);
        EXPECT_EQ(c.log, m_parentLog) << c.code;
        EXPECT_EQ(c.box, Child(CHILD_PLAY_ERROR) != 0) << c.code;
        if (c.box) {
            FrameNotifyParent(Child(CHILD_PLAY_ERROR), 6, 0, 0);
            EXPECT_EQ((std::vector<std::string>{"notify 6"}), m_parentLog) << "closing the box leaves";
        }
        FrameDestroy(m_cc);
        m_cc = 0;
    }
}

// The server's summary is outside input: one longer than a character record
// holds is refused with a log line, and nothing is played.
TEST_F(CharCreateFrameTest, ASummaryLongerThanARecordHoldsIsRefused) {
    Open();
    Created(NET_CHARACTER_SUMMARY_MAX + 1);
    EXPECT_TRUE(g_servers.sent.empty() || g_servers.sent.back() != "play Mary Ann");
    EXPECT_EQ(0u, Child(CHILD_NET_WAIT));
    EXPECT_TRUE(FrameIsEnabled(Child(CHILD_CHAPTER)));
    uint32_t owns = 0;
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME, nullptr, &owns);
    EXPECT_EQ(0u, owns);
}

TEST_F(CharCreateFrameTest, ARefusedCreationReopensThePagesAndItsBoxMayRetry) {
    Open();
    Professions(10, 1);
    ToNamePage();
    TypeName(L"Mary Ann");
    Press(CHILD_CREATE);
    uint32_t code = 104;
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_FAILED, &code, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Child(CHILD_NAME)));
    ASSERT_NE(0u, Child(CHILD_CREATE_ERROR));
    g_servers.sent.clear();
    FrameNotifyParent(Child(CHILD_CREATE_ERROR), 7, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"145 Mary Ann 0"}), g_servers.sent) << "retry submits again";
}

TEST_F(CharCreateFrameTest, CancellingFromTheChapterPageTellsTheGameFrameAndStays) {
    Open();
    uint32_t active = 0;
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_ACTIVE, nullptr, &active);
    EXPECT_EQ(0u, active);
    Press(CHILD_CANCEL);
    EXPECT_EQ((std::vector<std::string>{"notify 7"}), m_parentLog);
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_ACTIVE, nullptr, &active);
    EXPECT_EQ(1u, active);
    EXPECT_TRUE(FrameIsValid(m_cc));
}

// The expanded picker steps with the arrow keys (a collapsed one ignores
// them) and a thumbnail's press picks its choice; the doll dresses the
// scene's model in each new word.
TEST_F(CharCreateFrameTest, PickersStepByKeysAndThumbnailsAndTheDollFollows) {
    Open();
    ToState(3);
    uint32_t hairStyle = FrameGetChild(Child(0), 0), face = FrameGetChild(Child(0), 2);
    ASSERT_TRUE(Picker(0).expanded) << "the hair styles open first";
    EXPECT_FALSE(Picker(2).expanded);
    ASSERT_EQ(6u, Picker(0).count);
    const uint32_t start = Picker(0).current;
    ASSERT_LT(start, 6u);
    m_sceneLog.clear();
    Key(hairStyle, 30);
    EXPECT_EQ((start + 1) % 6, Picker(0).current);
    ASSERT_FALSE(m_sceneLog.empty());
    EXPECT_EQ(0u, m_sceneLog.back().find("74 ")) << "the doll sends the new word";
    Key(hairStyle, 28);
    const uint32_t l = (start + 1) % 6;
    EXPECT_EQ(l + 4 < 6 ? l + 4 : l % 4, Picker(0).current);
    const uint32_t faceBefore = Picker(2).current;
    Key(face, 30);
    EXPECT_EQ(faceBefore, Picker(2).current) << "a collapsed picker ignores keys";
    FrameMsgDispatch(FrameFromId(FrameGetChild(hairStyle, 3 + 2)), FRAME_MSG_MOUSE_DOWN, nullptr, nullptr);
    EXPECT_EQ(2u, Picker(0).current) << "the third thumbnail";
}

// The selection frames the current choice's cell of the picker as it is laid
// out, whatever size the picker had before (it is made with none).
TEST_F(CharCreateFrameTest, EachPickersSelectionFramesItsCurrentCell) {
    constexpr uint32_t PICKER_CHILD_SELECTION = 2;
    Open();
    ToState(3);
    for (uint32_t index = 0; index < 4; ++index) {
        uint32_t picker = FrameGetChild(Child(0), index);
        FrameSetRect(picker, FramePoint{20.0f, 100.0f}, FrameSize{CR_PICKER_WIDTH, CrPickerHeight(16)});
    }
    FrameRectLayoutPass();
    for (uint32_t index = 0; index < 4; ++index) {
        uint32_t        picker = FrameGetChild(Child(0), index);
        const FrameRect area   = FrameGetContentRect(picker);
        const FrameRect sel    = FrameGetRect(FrameGetChild(picker, PICKER_CHILD_SELECTION));
        const CrCell    cell   = CrPickerCell(Picker(index).current, area.top - area.bottom);
        EXPECT_FLOAT_EQ(cell.x - 8.1f, sel.left - area.left) << "picker " << index;
        EXPECT_FLOAT_EQ(cell.y - 7.1f, sel.bottom - area.bottom) << "picker " << index;
    }
}

// Each thumbnail draws its figure in a doll of its own, framed by the
// picker's view preset, with the part mask -16 and the word it is given.
TEST_F(CharCreateFrameTest, ThumbnailsDrawTheirFiguresInDollsOfThePickersPreset) {
    Open();
    ToState(3);
    uint32_t thumb = FrameGetChild(FrameGetChild(Child(0), 2), 3);   // the first face
    uint32_t doll  = FrameGetChild(thumb, 0);
    ASSERT_NE(0u, doll);
    GmDollState state = {};
    FrameSendMsg(doll, GMDOLL_MSG_GET_STATE, nullptr, &state);
    EXPECT_EQ(4u, state.camera.preset == GMDOLL_PRESET_NONE ? state.camera.pendingPreset : state.camera.preset);
    EXPECT_EQ(-16, state.partMask);
    EXPECT_EQ(0u, state.rotation) << "a thumbnail does not turn";
    FrameSendMsg(thumb, CRTHUMB_MSG_SET_WORD, (void*)(uintptr_t)0x4321, nullptr);
    FrameSendMsg(doll, GMDOLL_MSG_GET_STATE, nullptr, &state);
    EXPECT_EQ(0x4321u, state.appearance);
    EXPECT_TRUE(state.hasModel);
}

// A thumbnail's doll draws as the screen is rendered: a doll draws itself in
// the render cache's custom step, which only a frame of its own viewport
// gets.
TEST_F(CharCreateFrameTest, AShownThumbnailsFigureIsDrawn) {
    Open();
    ToState(3);
    ASSERT_TRUE(Picker(0).expanded);
    uint32_t thumb = FrameGetChild(FrameGetChild(Child(0), 0), 3);  // the first hair style, faded in
    FrameSetOpacity(thumb, 1.0f);
    FrameSetRect(thumb, FramePoint{8.0f, 8.0f}, FrameSize{68.0f, 68.0f});
    FrameRectLayoutPass();
    FrameContentUpdate(0.0f);
    g_figureUpdates.clear();
    FrCacheRender(0.016f);
    EXPECT_EQ(1u, g_figureUpdates.size()) << "its figure advanced and drawn";
}

// The doll's download indicator: an icon per slot whose item files are on
// their way (none for the weapon slots 0 and 1), each fading out before it
// goes; the text shows while any icon stays.
TEST_F(CharCreateFrameTest, TheDownloadIndicatorShowsAnIconPerWaitingSlot) {
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 2, 3, 4, 5, 6, 2, 2, -1}),
              (std::vector<int32_t>{CrDownloadImage(0), CrDownloadImage(1), CrDownloadImage(2), CrDownloadImage(3),
                                    CrDownloadImage(4), CrDownloadImage(5), CrDownloadImage(6), CrDownloadImage(7),
                                    CrDownloadImage(8), CrDownloadImage(9)}));
    EXPECT_FLOAT_EQ(50.0f + 4.0f + 28.0f, CrDownloadIconX(50.0f, 1));
    Open();
    ToState(3);
    uint32_t row = FrameGetChild(Child(4), 0);
    ASSERT_NE(0u, row);
    for (uint32_t slot : {0u, 1u, 3u, 4u, 3u})
        FrameSendMsg(row, CRDOWNLOAD_MSG_ADD, (void*)(uintptr_t)slot, nullptr);
    EXPECT_EQ(0u, FrameGetChild(row, 1));
    EXPECT_EQ(0u, FrameGetChild(row, 2)) << "the weapon slots have no icon";
    EXPECT_NE(0u, FrameGetChild(row, 4));
    EXPECT_NE(0u, FrameGetChild(row, 5));
    auto tick = [&](float seconds) {
        FrameTimeMsg time = {};
        time.elapsed      = seconds;
        FrameMsgDispatch(FrameFromId(row), FRAME_MSG_TIME, &time, nullptr);
    };
    tick(0.6f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(FrameGetChild(row, 0))) << "the text is in";
    FrameSendMsg(row, CRDOWNLOAD_MSG_REMOVE, (void*)(uintptr_t)3, nullptr);
    tick(0.25f);
    EXPECT_NE(0u, FrameGetChild(row, 4)) << "still fading out";
    tick(0.3f);
    EXPECT_EQ(0u, FrameGetChild(row, 4));
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(FrameGetChild(row, 0)));
    FrameSendMsg(row, CRDOWNLOAD_MSG_REMOVE, (void*)(uintptr_t)4, nullptr);
    tick(0.6f);
    EXPECT_EQ(0u, FrameGetChild(row, 5));
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(FrameGetChild(row, 0))) << "the text goes with the last icon";
}

// A new profession clears every item slot of the scene's model before its
// word goes again.
TEST_F(CharCreateFrameTest, ANewProfessionClearsTheModelsItemSlotsFirst) {
    Open();
    ToState(4);
    Professions(10, 1);
    m_sceneLog.clear();
    Professions(10, 2);
    ASSERT_GE(m_sceneLog.size(), 10u);
    for (uint32_t b = 0; b < 9; ++b)
        EXPECT_EQ("75 0 " + std::to_string(b), m_sceneLog[b]);
    EXPECT_EQ(0u, m_sceneLog[9].find("74 "));
}

// A colour picked on the item colour page is sent for the slot's item-client
// slot once nothing is pending.
TEST_F(CharCreateFrameTest, AColourPickedForASlotGoesToTheServer) {
    Open();
    Professions(10, 1);
    ToState(4);
    g_servers.colors.clear();
    uint32_t legs = FrameGetChild(Child(5), 2);
    ASSERT_NE(0u, legs);
    uint32_t current = 0, index = 0;
    for (uint32_t i = 0; i < ConstItemColorGetCreationCount(); ++i) {
        current = ConstItemColorGetCreation(i);
        index   = i;
        if (g_servers.colors.empty() && current != 0) {
            FrameNotifyParent(legs, 7, (2u << 16) | i, 0);
            if (!g_servers.colors.empty())
                break;
        }
    }
    ASSERT_EQ(1u, g_servers.colors.size()) << "one of the colours differs from the slot's";
    EXPECT_EQ("138 3 " + std::to_string(ConstItemColorGetCreation(index)), g_servers.colors[0]);
    // The server's refresh of the dyed item answers the request: Create
    // opens again once the name is valid.
    ToNamePage();
    TypeName(L"Mary Ann");
    EXPECT_FALSE(FrameIsEnabled(Child(CHILD_CREATE))) << "the dye is unanswered";
    FrameBroadcastMsg(UI_MSG_ITEM_REFRESHED, (void*)(uintptr_t)0x103, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Child(CHILD_CREATE)));
}

// The head slot's "ShowHead" box is a 16 x 16 check box with a gap of 2.
TEST_F(CharCreateFrameTest, TheShowHeadBoxAnswersItsBoxMetrics) {
    Open();
    ToState(4);
    uint32_t box = FrameGetChild(FrameGetChild(Child(5), 0), 0);
    ASSERT_NE(0u, box);
    float metrics[3] = {};
    FrameSendMsg(box, CTLBTN_MSG_BOX_METRICS, nullptr, metrics);
    EXPECT_EQ(16.0f, metrics[0]);
    EXPECT_EQ(16.0f, metrics[1]);
    EXPECT_EQ(2.0f, metrics[2]);
}

// With render targets the sex cards are live renders of both bodies in the
// context's race and profession, dressed in their starter items; they are
// advanced by the frame's time and drawn every frame (the page's own figures
// have no other user that would make their draw lists) and remade when the
// device was reset.
TEST_F(CharCreateFrameTest, SexCardsRenderBothBodiesAndAreRemadeAfterADeviceReset) {
    g_cardTestMetric19 = 0x80000;
    g_cardTestTargets.clear();
    g_previews.clear();
    Open();
    ToState(2);
    uint32_t page = Child(8);
    ASSERT_NE(0u, page);
    ASSERT_EQ(4u, g_previews.size());
    EXPECT_EQ(0u, g_previews[0].find("word "));
    EXPECT_EQ(0u, g_previews[1].find("starter 1 ")) << "the chapter chosen";
    EXPECT_EQ((Lines{"create 1", "create 2"}), g_cardTestTargets);
    g_cardTestTargets.clear();
    g_figureUpdates.clear();
    float elapsed = 0.25f;
    FrameMsgDispatch(FrameFromId(page), FRAME_MSG_RENDER, &elapsed, nullptr);
    EXPECT_EQ((Lines{"into 1", "into 2"}), g_cardTestTargets) << "both drawn";
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f}), g_figureUpdates) << "both advanced";
    g_cardTestTargets.clear();
    ++g_deviceFrames;
    FrameMsgDispatch(FrameFromId(page), FRAME_MSG_RENDER, nullptr, nullptr);
    EXPECT_EQ((Lines{"create 3", "create 4", "into 3", "into 4"}), g_cardTestTargets) << "remade, then drawn";
    g_previews.clear();
    Professions(10, 2);
    EXPECT_EQ(4u, g_previews.size()) << "a confirmed profession dresses both again";
    g_cardTestMetric19 = 0;
}

TEST_F(CharCreateFrameTest, TheScaleTrackShimmersAndADisabledChapterOpensAModalAdvertisement) {
    Open();
    ToState(4);
    uint32_t page   = Child(1);
    uint32_t slider = FrameGetChild(page, 1);
    ASSERT_NE(0u, slider);
    FrameSetRect(slider, FramePoint{0, 0}, FrameSize{32, 200});
    FrameRectLayoutPass();
    FrameContentUpdate(0.0f);  // the slider builds its track
    GrTakeLog();
    const float dt = 0.25f;
    FrameMsgDispatch(FrameFromId(page), FRAME_MSG_RENDER, (void*)&dt, nullptr);
    const Lines log = GrTakeLog({"Translate(3,", "TexTransform("});
    ASSERT_EQ(2u, log.size()) << "the track's texture moves";
    ASSERT_EQ(0u, log[0].rfind("Translate(3,", 0));
    EXPECT_NEAR(std::sin(0.25f * 5.737337f) * 0.011021f, std::atof(log[0].c_str() + 12), 0.0006);
    EXPECT_NE(std::string::npos, log[0].find(",0,0)"));
    EXPECT_EQ(0u, log[1].rfind("TexTransform(", 0));

    ToState(0);
    uint32_t chapter = Child(CHILD_CHAPTER);
    FrameNotifyParent(FrameGetChild(chapter, 0), CARDSELECT_NOTIFY_DISABLED_CLICK, 1, 0);
    uint32_t advert = FrameGetChild(chapter, 1);
    ASSERT_NE(0u, advert);
    EXPECT_EQ(FRAME_STYLE_MODAL | FRAME_STYLE_POPUP, FrameTestStyles(advert, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP));
    FrameNotifyParent(FrameGetChild(advert, 2), 6, 0, 0);
    EXPECT_FALSE(FrameIsValid(advert)) << "Ok closes it";
}

}  // namespace

// The boxes and the web pages of the root, recorded.
std::vector<std::string> g_boxes;
uint32_t UiCharCreateErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t code, const wchar_t* name) {
    g_boxes.push_back("create error " + std::to_string(code) + " " + Narrow(name));
    return FrameCreate(parent, 0, childCode, CtlDefProc, nullptr, nullptr);
}
uint32_t UiErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t kind, const UiErrorRecord& record) {
    g_boxes.push_back("error box " + std::to_string(kind) + " " + std::to_string(record.code));
    return FrameCreate(parent, 0, childCode, CtlDefProc, nullptr, nullptr);
}
void UiLaunchUrlById(uint32_t) {}

// The composite data and models, the icon caches, the downloader and the
// texture layer's tint, as far as creation asks them: every profession has
// six faces and hair styles, and nothing is cached or fetched.
bool CompositeGetChoiceCount(uint32_t, uint32_t, uint32_t, uint32_t* count) {
    *count = 6;
    return true;
}
uint32_t CompositeGatherItemFiles(uint32_t, const uint32_t*, uint32_t*) { return 0; }
void     CompositeReleaseCache() {}
void     CompositeUpdatePending(float) {}
void     UiIconReleaseItem(uint32_t) {}
void     UiIconShutdown() {}
uint32_t DownloadRequestFiles(uint32_t, const uint32_t*, uint32_t) { return 0; }
void     GrTextureAdjustColor(HGrTexture, float, float, float, float, float) {}
void     GrTextureSetModifyLimit(uint32_t) {}
// The item icon of a colour slot: a plain frame (its item image is its own test's).
uint32_t GmCtlItemImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// The sex page's previews: the device's reset counter and the bodies'
// dressing, recorded.
uint32_t                 g_deviceFrames = 1;
std::vector<std::string> g_previews;
uint32_t                 GrDeviceGetFrameCount(HGrDevice) { return g_deviceFrames; }
void UiCharModelSetAppearance(CCharModel*, uint32_t word) { g_previews.push_back("word " + std::to_string(word)); }
void UiCharModelEquipStarterItems(CCharModel*, uint32_t chapter, uint32_t color) {
    g_previews.push_back("starter " + std::to_string(chapter) + " " + std::to_string(color));
}
