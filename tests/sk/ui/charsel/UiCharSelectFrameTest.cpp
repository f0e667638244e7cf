// The character select screen as a frame over its real selector, carousel
// and info card: the slots it reports (two and one per bought slot) in the
// saved order, repaired and written back; the arrow keys stepping through the
// characters with the info card shown; and the roads of Play: a character to
// be renamed, a character with an error, the character already in play, and
// one the login server is asked for, whose answer is taken only while it
// still names the selection; the info card drawn on its panel; an account
// without access.
#include "../../../engine/frame/FrameInputSupport.h"
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/composite/CharSummary.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/char/UiCharSelect.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

extern uint32_t g_cardTestSounds;

namespace {

struct Fake {
    std::vector<GcApiCharacter> characters;
    std::wstring                current;  // the character in play
    uint32_t                    extraSlots = 0;
    uint32_t                    access = 0xFFFFFFFF;  // PvE and PvP alike
    std::vector<std::string>    calls;
} g_fake;

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += (char)*text;
    return out;
}

}  // namespace

// The login server's side, the other screens' dialogs and the error box.
uint32_t GcApiGetCharacter(uint32_t index, GcApiCharacter* out) {
    if (index >= g_fake.characters.size())
        return 0;
    *out = g_fake.characters[index];
    return 1;
}
uint32_t GcApiFindCharacter(const wchar_t* name, GcApiCharacter* out) {
    for (const GcApiCharacter& c : g_fake.characters) {
        if (name && !wcsncmp(c.name, name, 20)) {
            *out = c;
            return 1;
        }
    }
    return 0;
}
void GcApiGetCurrentCharacterName(wchar_t* buffer, uint32_t chars) {
    wcsncpy(buffer, g_fake.current.c_str(), chars - 1);
    buffer[chars - 1] = 0;
}
uint32_t GcApiGetProductCount(uint32_t product) { return product == 1 ? g_fake.extraSlots : 0; }
uint32_t GcApiGetRenamesUsed() { return 0; }
uint32_t GcApiGetAccountRegion() { return 5; }
void     GcApiGetRegionOffer() {}
void     GcApiPlayCharacter(const wchar_t* name) { g_fake.calls.push_back("play " + Narrow(name)); }
void     GcApiDeleteCharacter(const wchar_t* name) { g_fake.calls.push_back("delete " + Narrow(name)); }
void     GcApiCancelRequests(uint32_t number) { g_fake.calls.push_back("cancel " + std::to_string(number)); }
uint32_t MissionCliGetPvmAccess() { return g_fake.access; }
uint32_t MissionCliGetPvpAccess() { return g_fake.access; }
void CharRenameDlgOpen(uint32_t, uint32_t, const wchar_t* name) { g_fake.calls.push_back("rename " + Narrow(name)); }
void CharDeleteDlgOpen(uint32_t, uint32_t, const wchar_t* name) { g_fake.calls.push_back("delete dialog " + Narrow(name)); }
void CharPaidRenameDlgOpen(uint32_t, uint32_t, const wchar_t* name) {
    g_fake.calls.push_back("paid rename " + Narrow(name));
}
void     CharSelectOfferOpen(uint32_t, uint32_t, uint32_t) {}
uint32_t UiErrorBoxCreateForCode(uint32_t, uint32_t, uint32_t code) {
    g_fake.calls.push_back("error " + std::to_string(code));
    return 0;
}
uint32_t UiErrorBoxCreate(uint32_t, uint32_t, uint32_t eventId, const UiErrorRecord& record) {
    g_fake.calls.push_back("error box " + std::to_string(eventId) + " " + std::to_string(record.code));
    return 0;
}
void UiLaunchUrlById(uint32_t) {}
void UiCharModelSetAppearance(CCharModel*, uint32_t) {}

namespace {

constexpr uint32_t CHILD_PLAY = 7, CHILD_INFO = 14, CHILD_PLAY_WAIT = 25, CHILD_SELECTOR = 21;

class CharSelectFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        PrefTestReset();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        g_fake = Fake();
        m_parent = TestCreate(0, "Pregame");
        TestOn("Pregame", FRAME_MSG_NOTIFY, [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            if (!n)
                return 0;
            if (n->notifyId == 7) {
                const CharSelectSlot* slot = (const CharSelectSlot*)n->param;
                m_slots.push_back(slot && slot->character ? Narrow(slot->character->name) : "-");
            } else if (n->notifyId == 15) {
                m_selected.push_back(n->param ? Narrow((const wchar_t*)n->param) : "-");
            } else if (n->notifyId == 14) {
                const CharSelectPlayRecord* record = (const CharSelectPlayRecord*)n->param;
                m_played.push_back(Narrow(record->name));
            } else if (n->notifyId == 11) {
                // Log out: the pre-game frame goes back to the login screen.
                ++m_logouts;
                FrameDestroy(m_select);
            }
            return 0;
        });
        m_broadcasts = TestCreate(0, "Watcher", TC_B);
        FrameRegisterMsg(m_broadcasts, UI_MSG_PLAY_STATE_CHANGED);
        TestOn("Watcher", UI_MSG_PLAY_STATE_CHANGED, [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
            const uint32_t* words = (const uint32_t*)param;
            m_playStates.push_back(words ? std::to_string(words[0]) + " " + std::to_string(words[1]) : "-");
            return 0;
        });
    }
    void TearDown() override {
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    void AddCharacter(const wchar_t* name, uint32_t value = 0) {
        GcApiCharacter c = {};
        wcsncpy(c.name, name, 19);
        c.summaryBytes = 8;  // a bare appearance word
        c.summary[2]   = 0x10;
        c.value        = value;
        g_fake.characters.push_back(c);
    }
    void Open() { m_select = FrameCreate(m_parent, 0, 1, CharSelectProc, nullptr, L"UiCharSelect"); }
    // A card chosen in the carousel, as the selector tells the screen.
    void Choose(const wchar_t* name) {
        uint32_t selector = FrameGetChild(m_select, CHILD_SELECTOR);
        FrameSendMsg(selector, 72, (void*)name, nullptr);  // focus it
        int32_t index = -1;
        FrameSendMsg(selector, 73, nullptr, &index);
        ASSERT_GE(index, 0);
        FrameKeyMsg right = {30, 0, 0}, left = {29, 0, 0};
        uint32_t carousel = FrameGetChild(selector, 0);
        FrameMsgDispatch(FrameFromId(carousel), FRAME_MSG_KEY_DOWN, &right, nullptr);
        FrameMsgDispatch(FrameFromId(carousel), FRAME_MSG_KEY_DOWN, &left, nullptr);
    }
    void ClickPlay() { FrameNotifyParent(FrameGetChild(m_select, CHILD_PLAY), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    void Answer(uint32_t code) {
        FramePostedMsg posted = {GCAPI_EVENT_PLAY_CHARACTER, 0, sizeof(code), &code};
        FrameMsgDispatch(FrameFromId(m_select), FRAME_MSG_POSTED, &posted, nullptr);
    }

    PropContext*             m_context = nullptr;
    uint32_t                 m_parent = 0, m_select = 0, m_broadcasts = 0;
    std::vector<std::string> m_slots, m_played, m_playStates, m_selected;
    uint32_t                 m_logouts = 0;
};

TEST_F(CharSelectFrameTest, SlotsComeInTheSavedOrderRepairedAndWrittenBack) {
    struct Case {
        const wchar_t* saved;
        uint32_t       extra;
        std::vector<std::string> slots;
        std::wstring   written;
    } const cases[] = {
        {L"\x2\x1", 0, {"Brannoc", "Aldra"}, L"\x2\x1"},
        {L"\x2\x2", 1, {"Brannoc", "Aldra", "-"}, L"\x2\x1"},   // a place named twice is repaired
        {L"\x9\x1", 1, {"Brannoc", "Aldra", "-"}, L"\x2\x1"},   // as is one beyond the slots
        {L"", 1, {"Aldra", "Brannoc", "-"}, L"\x1\x2"},
    };
    for (const Case& c : cases) {
        g_fake.characters.clear();
        AddCharacter(L"Aldra");
        AddCharacter(L"Brannoc");
        g_fake.extraSlots = c.extra;
        PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, 0);
        PrefSetString(PREF_STRING_SLOT_ORDER, c.saved);
        m_slots.clear();
        Open();
        EXPECT_EQ(c.slots, m_slots) << Narrow(c.saved);
        if (c.saved[0]) {
            EXPECT_EQ(c.written, std::wstring(PrefGetString(PREF_STRING_SLOT_ORDER))) << Narrow(c.saved);
        }
        FrameDestroy(m_select);
    }
}

// Keys as the frame system routes them: the carousel's registration wins over
// the pre-game scene's for the same keys.
TEST_F(CharSelectFrameTest, ArrowKeysStepThroughTheCharactersAndTheInfoCardShows) {
    AddCharacter(L"Aldra");
    AddCharacter(L"Brannoc");
    AddCharacter(L"Cedric");
    for (uint32_t key = 28; key <= 31; ++key)
        FrameRegisterKey(m_parent, key, 4);  // as the pre-game scene does
    Open();
    m_selected.clear();
    for (int i = 0; i < 3; ++i) {
        InputKey(EVENT_KEY_DOWN, 30);
        InputKey(EVENT_KEY_UP, 30);
    }
    EXPECT_EQ((std::vector<std::string>{"Aldra", "Brannoc", "Cedric"}), m_selected);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_select, CHILD_INFO))) << "the info card is shown";
}

TEST_F(CharSelectFrameTest, PlayRenamesReportsAnErrorPlaysTheCurrentOrAsksTheServer) {
    AddCharacter(L"Aldra");
    AddCharacter(L"Brannoc", 107);
    AddCharacter(L"Cedric", 14);
    g_fake.extraSlots = 1;
    g_fake.current    = L"Aldra";
    Open();

    Choose(L"Brannoc");
    ClickPlay();
    Choose(L"Cedric");
    ClickPlay();
    EXPECT_EQ((std::vector<std::string>{"rename Brannoc", "error 14"}), g_fake.calls);
    EXPECT_TRUE(m_played.empty());

    // The character in play goes at once.
    Choose(L"Aldra");
    ClickPlay();
    EXPECT_EQ((std::vector<std::string>{"Aldra"}), m_played);
    EXPECT_EQ(0u, FrameGetChild(m_select, CHILD_PLAY_WAIT));

    // Another one is asked for behind the wait dialog and goes on the answer.
    g_fake.calls.clear();
    m_played.clear();
    g_fake.current = L"Cedric";
    g_fake.characters[0].value = 0;
    Choose(L"Aldra");
    ClickPlay();
    EXPECT_NE(0u, FrameGetChild(m_select, CHILD_PLAY_WAIT));
    EXPECT_FALSE(FrameIsEnabled(m_select));
    EXPECT_EQ((std::vector<std::string>{"0 0"}), m_playStates);
    EXPECT_EQ((std::vector<std::string>{"play Aldra"}), g_fake.calls);
    Answer(0);
    EXPECT_EQ(0u, FrameGetChild(m_select, CHILD_PLAY_WAIT));
    EXPECT_TRUE(FrameIsEnabled(m_select));
    EXPECT_EQ((std::vector<std::string>{"Aldra"}), m_played);

    // An answer for a character that is gone meanwhile is dropped; a failure
    // shows the error box.
    m_played.clear();
    ClickPlay();
    g_fake.characters.erase(g_fake.characters.begin());
    Answer(0);
    EXPECT_TRUE(m_played.empty());
    g_fake.calls.clear();
    Answer(7);
    EXPECT_EQ((std::vector<std::string>{"error box 35 7"}), g_fake.calls);
}

// An account with neither PvE nor PvP access: the restriction text stands
// in for the title, and its text coming ready is no log-out click; the
// select stands until Logout is clicked or the text reports its own 11.
// The click sound follows the Logout click only, not a text coming ready.
// The panel behind the info card's lines: its art over the card's rectangle,
// on a layer that is drawn whether or not the card has the key focus (the
// caret's layer shows only then), and whole inside the card, where the
// card's layers are drawn.
TEST_F(CharSelectFrameTest, TheInfoCardStandsOnItsPanel) {
    AddCharacter(L"Aldra");
    Open();
    FrameSendMsg(m_select, 72, (void*)L"Aldra", nullptr);  // select it
    uint32_t info = FrameGetChild(m_select, CHILD_INFO);
    ASSERT_NE(0u, info);
    FrameSetRect(info, FramePoint{500, 400}, FrameSize{256, 160});
    FrameRectLayoutPass();
    GrTakeLog();
    FrameContentUpdate(0);
    wchar_t art[32];
    UiArtPath(296984, art);
    std::vector<HGrModel> panels;
    const Frame* frame = FrameFromId(info);
    for (uint32_t layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer) {
        TArray<HGrModel> models;
        FrameContentGetLayerModels(&frame->content, layer, &models);
        for (uint32_t i = 0; i < models.Count(); ++i) {
            const GrTestObject* material = GrTestObjectOf(models[i])->material;
            if (material && !material->textures.empty() && material->textures[0]->file == art) {
                EXPECT_NE(FRAME_LAYER_CARET, layer);
                panels.push_back(models[i]);
            }
        }
    }
    ASSERT_EQ(1u, panels.size());
    for (const std::string& line : GrTakeLog({"Visible"}))
        EXPECT_EQ(std::string::npos, line.find("(" + GrTestModelName(panels[0]) + ",0)")) << line;
    std::vector<float> x = GrTestColumn(panels[0], 0), y = GrTestColumn(panels[0], 1);
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(0.0f, *std::min_element(x.begin(), x.end()));
    EXPECT_EQ(256.0f, *std::max_element(x.begin(), x.end()));
    EXPECT_EQ(0.0f, *std::min_element(y.begin(), y.end()));
    EXPECT_EQ(160.0f, *std::max_element(y.begin(), y.end()));
}

TEST_F(CharSelectFrameTest, AnAccountWithoutAccessShowsTheRestrictionAndStands) {
    constexpr uint32_t CHILD_TITLE = 0, CHILD_ACCT_RESTRICT = 1, CHILD_LOGOUT = 6, CHILD_SLOT_COUNT = 22;
    AddCharacter(L"Aldra");
    g_fake.access = 0;
    struct Case {
        uint32_t child, notifyId, logouts, sounds;
    } const cases[] = {
        {CHILD_ACCT_RESTRICT, CTLTEXT_NOTIFY_TEXT_READY, 0, 0},
        {CHILD_SLOT_COUNT, CTLTEXT_NOTIFY_TEXT_READY, 0, 0},
        {CHILD_ACCT_RESTRICT, 11, 1, 0},
        {CHILD_LOGOUT, CTLBTN_NOTIFY_CLICKED, 1, 1},
    };
    for (const Case& c : cases) {
        m_logouts = 0;
        Open();
        g_cardTestSounds = 0;
        ASSERT_TRUE(FrameIsValid(m_select) && !FrameIsDestroying(m_select)) << "the select was destroyed";
        EXPECT_EQ(0u, m_logouts);
        EXPECT_EQ(0u, FrameGetChild(m_select, CHILD_TITLE));
        uint32_t restriction = FrameGetChild(m_select, CHILD_ACCT_RESTRICT);
        EXPECT_NE(0u, restriction);
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_select, CHILD_PLAY)));
        if (c.child == CHILD_ACCT_RESTRICT && c.notifyId == CTLTEXT_NOTIFY_TEXT_READY) {  // as the label tells it
            FrameTextReadyMsg ready = {1, L"This account may not play yet."};  // its first decode
            FrameMsgDispatch(FrameFromId(restriction), FRAME_MSG_TEXT_READY, &ready, nullptr);
        } else {
            FrameNotifyParent(FrameGetChild(m_select, c.child), c.notifyId, 0, 0);
        }
        EXPECT_EQ(c.logouts, m_logouts) << c.child << " " << c.notifyId;
        EXPECT_EQ(c.sounds, g_cardTestSounds) << c.child << " " << c.notifyId;
        if (!m_logouts)
            FrameDestroy(m_select);
    }
}

}  // namespace
