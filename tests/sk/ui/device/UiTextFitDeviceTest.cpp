// Every text of the pre-game screens fits its box, with the development
// archive's forms, strings and fonts: the product's own start-up runs in a
// copy of this program beside the archive, logs in at the fake login server
// with the scripted characters and walks the login screen and its options
// window, the character select, the kind page and every state of character
// creation. Each text a frame draws (the card labels of the carousels among
// them) is laid out again by the frame system's text layout with the style
// and font it was drawn in, and fails when it is cut short, breaks a word
// across lines, has a line outside its box, outside the part of its frame it
// is drawn in, or off the screen. Nothing here names a form or a control:
// whatever a form places on these screens is checked. The carousels' card
// labels are also read back: each card says what it is; so is the name of
// every chapter.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "UiDeviceSupport.h"

#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/frame/FrPrivate.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "engine/text/TextPrivate.h"
#include "sk/main/Client.h"
#include "sk/net/cli/GcApi.h"
#include "sk/const/Const.h"
#include "sk/param/Param.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/root/UiInt.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/char/create/UiCharCreate.h"
#include "sk/ui/msg/UiMsg.h"

// The fake login server brings the Windows headers: after the frame headers.
#include "GcTestCharacters.h"
#include "GcTestServer.h"

#include <windows.h>
#include <atomic>
#include <cwchar>
#include <set>
#include <string>
#include <thread>

namespace {

// --- The check --------------------------------------------------------------------------------

bool Ideograph(wchar_t c) {
    uint32_t u = (uint32_t)c;
    return (u >= 0x3000 && u <= 0x9FAF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFDC);
}

// A line that ends between two letters of one word.
bool BreaksWord(const wchar_t* before, const wchar_t* at) {
    return (uint32_t)*before > 32 && (uint32_t)*at > 32 && !Ideograph(*before) && !Ideograph(*at);
}

std::string Narrow(const wchar_t* text, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && text[i]; ++i)
        out += (text[i] >= 32 && text[i] < 127) ? (char)text[i] : '?';
    return out;
}

// Where a frame stands in the tree: the child codes from the root down.
std::string PathOf(uint32_t frameId) {
    std::string path;
    for (uint32_t f = frameId; f && FrameGetParent(f); f = FrameGetParent(f))
        path = "/" + std::to_string(FrameGetChildCode(f)) + path;
    return path.empty() ? "/" : path;
}

std::set<std::string>  s_faults;
std::set<std::wstring> s_checked;  // the texts laid out again
std::set<std::wstring> s_cardLabels;  // those of them the carousels drew
std::wstring           s_chapterNames[CHAPTERS];

void OnChapterName(uintptr_t chapter, const wchar_t* text) { s_chapterNames[chapter] = text ? text : L"(none)"; }

std::string Describe(const FrameTextDrawn& d, size_t length, const char* what) {
    char rect[96];
    snprintf(rect, sizeof(rect), " in %.1f x %.1f (style %d, layout flags 0x%x): ", d.rect.right - d.rect.left,
             d.rect.top - d.rect.bottom, d.style, d.layoutFlags);
    return PathOf(d.frameId) + " \"" + Narrow(d.text, length) + "\"" + rect + what;
}

// The text laid out again as it was drawn, line by line; every fault is kept
// once.
void CheckDrawnText(const FrameTextDrawn& d) {
    size_t length = d.count < 0 ? wcslen(d.text) : (size_t)d.count;
    while (length && (uint32_t)d.text[length - 1] <= 32)
        --length;
    if (!length)
        return;
    s_checked.insert(std::wstring(d.text, length));
    if (FrameHasClass(d.frameId, UiCardSelectProc))
        s_cardLabels.insert(std::wstring(d.text, length));
    TArray<FrameTextLine> lines;
    uint32_t              consumed = 0;
    FrameTextParams params = {FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINE_DATA, nullptr, &consumed, &lines, nullptr};
    FrameLayoutText(d.frameId, d.text, (int32_t)length, d.rect, d.layoutFlags, d.style, d.fontFlags, 0, &params,
                    nullptr);
    if (consumed < length)
        s_faults.insert(Describe(d, length, ("cut after " + std::to_string(consumed) + " characters").c_str()));
    const float pixel = FrameGetScale();
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        const FrameTextLine& line = lines[i];
        const wchar_t*       next = line.text + line.consumed;
        if (i + 1 < lines.Count() && next > d.text && BreaksWord(next - 1, next))
            s_faults.insert(
                Describe(d, length, ("breaks the word at \"" + Narrow(line.text, line.drawn) + "\"").c_str()));
        if (line.x0 < d.rect.left - pixel || line.x1 > d.rect.right + pixel)
            s_faults.insert(Describe(d, length, "runs past the box's side"));
        if (line.y0 < d.rect.bottom - pixel || line.y1 > d.rect.top + pixel)
            s_faults.insert(Describe(d, length, "runs past the box's top or foot"));
        // A frame's own layers are drawn from its content rectangle's corner
        // (clipped to it) or from its frame rectangle's; a caller's list is
        // placed by the caller.
        if (d.layer == FRAME_TEXT_OWN_MODELS)
            continue;
        const bool             inContent = (FRAME_CONTENT_SPACE_LAYERS >> d.layer) & 1;
        const struct FrameRect area = inContent ? FrameGetContentRect(d.frameId) : FrameGetRect(d.frameId);
        const float            w = area.right - area.left, h = area.top - area.bottom;
        if (line.x0 < -pixel || line.x1 > w + pixel || line.y0 < -pixel || line.y1 > h + pixel) {
            char where[96];
            snprintf(where, sizeof(where), "a line %.1f..%.1f x %.1f..%.1f leaves its frame's %s of %.1f x %.1f",
                     line.x0, line.x1, line.y0, line.y1, inContent ? "content" : "rectangle", w, h);
            s_faults.insert(Describe(d, length, where));
        }
        const FrameSize screen = FrameGetRootSize();
        if (area.left + line.x0 < -pixel || area.left + line.x1 > screen.width + pixel ||
            area.bottom + line.y0 < -pixel || area.bottom + line.y1 > screen.height + pixel)
            s_faults.insert(Describe(d, length, "runs off the screen"));
    }
}

// --- The walk ---------------------------------------------------------------------------------

// Frames the walk presses or creates.
constexpr uint32_t LOGIN_BUTTON         = 2;   // of the login dialog: "BtnLogin"
constexpr uint32_t SELECT_CHILD         = 1;   // of the pre-game frame: the character select
constexpr uint32_t KIND_CHILD           = 2;   // of the pre-game frame: the kind page
constexpr uint32_t SELECT_NOTIFY_CREATE = 8;   // the select's "create in this slot"
constexpr uint32_t CREATE_NEXT          = 12;  // "StateNext"
constexpr uint32_t CREATE_STATES        = 6;
constexpr uint32_t SETTLE_TICKS         = 60;  // at least, on each screen
constexpr uint32_t QUIET_TICKS          = 60;  // without a new text or a string on its way
constexpr uint32_t STEP_SECONDS         = 2 * TEST_WAIT_MS / 1000;  // a generous bound on each screen

struct Walk {
    uint32_t    step = 0, ticks = 0, quiet = 0, state = 0;
    size_t      texts = 0;  // distinct texts seen when last counted
    uint64_t    deadline = 0;
    std::string failed;  // the step that timed out
    bool        options = false, select = false, kind = false;
    uint32_t    states = 0;  // creation states shown
} s_walk;

uint32_t Game() { return FrameGetChild(FrameGetChild(0, 0), 2); }
uint32_t Pregame() { return Game() ? FrameGetChild(Game(), CONTROL_PREGAME) : 0; }

// The walk stays on a screen until it settles; the deadline only bounds a
// screen that never does.
void Restart() {
    s_walk.ticks = s_walk.quiet = 0;
    s_walk.deadline = GetTickCount64() + STEP_SECONDS * 1000ull;
}
void Next() {
    ++s_walk.step;
    Restart();
}

// A screen has settled once the text layer has read every string file there
// is and served what it read, and no text new to the walk was drawn for a
// number of frames after that (texts arrive as their strings are read, which
// takes as long as the machine needs; cards lay their labels out once they
// know their size).
bool Settled() {
    ++s_walk.ticks;
    if (s_checked.size() != s_walk.texts || TextReadsPendingForTest()) {
        s_walk.texts = s_checked.size();
        s_walk.quiet = 0;
    }
    return ++s_walk.quiet >= QUIET_TICKS && s_walk.ticks >= SETTLE_TICKS;
}
bool     Shown(uint32_t frame) { return frame && FrameIsShown(frame); }
uint32_t Child(uint32_t parent, uint32_t code) { return parent ? FrameGetChild(parent, code) : 0; }

// The login fields: the frame whose children 1 and 4 are edits (account and
// password), found below the frame; the login dialog holds them.
uint32_t FindLoginFields(uint32_t frame, uint32_t depth) {
    if (!frame || depth > 8)
        return 0;
    uint32_t password = FrameGetChild(frame, 4);
    if (password && FrameHasClass(password, CtlEditProc) && FrameGetChild(frame, 1))
        return frame;
    for (uint32_t code = 0; code < 32; ++code) {
        if (uint32_t found = FindLoginFields(FrameGetChild(frame, code), depth + 1))
            return found;
    }
    return 0;
}

// The account logs in with a game token (the program's copy has no portal
// library for a typed login), and the login dialog takes the answer as its
// own: on to the character select.
bool LogIn() {
    uint32_t fields = FindLoginFields(Pregame(), 0);
    if (!fields)
        return false;
    for (uint32_t up = FrameGetParent(fields); up; up = FrameGetParent(up)) {
        uint32_t button = FrameGetChild(up, LOGIN_BUTTON);
        if (button && FrameHasClass(button, UiCtlBtnProc)) {
            FrameRegisterMsg(up, FRAME_MSG_POSTED);
            const uint8_t user[16] = {1, 2, 3}, token[16] = {4, 5, 6};
            GcApiLoginWithToken(user, token, nullptr, nullptr);
            return true;
        }
    }
    return false;
}

void Step() {
    Walk& w = s_walk;
    switch (w.step) {
    case 0:  // the login screen's texts, then its options window
        if (UiGetState() != UI_STATE_LOGIN || !Settled())
            return;
        FrameBroadcastMsg(UI_MSG_SHOW_OPTIONS, nullptr, nullptr);
        for (uint32_t chapter = 0; chapter < CHAPTERS; ++chapter)
            TextDecode(TextEncodeId(ConstChapterGetName(chapter)), OnChapterName, chapter);
        return Next();
    case 1:  // the options window closed again, and the test account logs in
        if (!Settled())
            return;
        w.options = FrameGetChild(FrameGetChild(0, 0), 0) != 0;
        FrameBroadcastMsg(UI_MSG_SHOW_OPTIONS, nullptr, nullptr);
        if (!LogIn())
            return;
        return Next();
    case 2:  // the character select with the characters and the info card
        if (!Shown(Child(Pregame(), SELECT_CHILD)) || !Settled())
            return;
        w.select = true;
        // What the select tells the pre-game frame on Create (the account's
        // slots are full, so the button itself is off).
        FrameNotifyParent(Child(Pregame(), SELECT_CHILD), SELECT_NOTIFY_CREATE, 0, 0);
        return Next();
    case 3:  // the kind page
        if (!Shown(Child(Pregame(), KIND_CHILD)) || !Settled())
            return;
        w.kind = true;
        FrameShow(FrameGetChild(Pregame(), KIND_CHILD), 0);
        {
            // Creation as the Game frame starts it once the server hosts it.
            UiCharCreateParam param = {0, Pregame()};
            uint32_t create = FrameCreate(Game(), 0x80, CONTROL_CHAR_CREATE, UiCharCreateProc, &param, nullptr);
            FrameSetLayer(create, 1);
        }
        return Next();
    case 4:  // each creation state in turn
        if (!Settled())
            return;
        w.states |= 1u << w.state;
        if (++w.state < CREATE_STATES) {
            CtlBtnClick(Child(Child(Game(), CONTROL_CHAR_CREATE), CREATE_NEXT));
            return Restart();
        }
        return Next();
    default:
        EventShutdown();
        return;
    }
}

void OnWalkTick(const EventMsg*, const void*) {
    if (s_walk.step < 5 && GetTickCount64() > s_walk.deadline) {
        s_walk.failed = "step " + std::to_string(s_walk.step) + " in interface state " +
                        std::to_string((uint32_t)UiGetState());
        EventShutdown();
        return;
    }
    Step();
}

}  // namespace

TEST(UiTextFitDeviceChild, DISABLED_EveryTextOfThePreGameScreensFitsItsBox) {
    CGcTestServer auth(GC_TEST_AUTH_CHANNEL, 0x7F000001);
    ASSERT_TRUE(auth.Bound());
    std::atomic<bool> stop(false);
    std::thread       server([&] {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, 3 * TEST_WAIT_MS + 2 * STEP_SECONDS * 1000))
            return;
        while (!stop && auth.Pump(200)) {
            for (const GcTestRecord& r : auth.TakeReceived()) {
                if (r.code == 56) {
                    // The account with content, its region's agreement
                    // (version 23) accepted, and the scripted characters.
                    GcTestLoginReply reply;
                    reply.value      = 23;
                    reply.matrixCard = false;
                    reply.characters = GcTestScriptedCharacters();
                    GcTestSendLoginReplies(auth, r.U32(4), reply);
                } else if (r.code == 53) {
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                }
            }
        }
    });
    s_walk.deadline = GetTickCount64() + 3 * TEST_WAIT_MS;
    g_uiDeviceTicks = OnWalkTick;
    FrameSetTextDrawnHookForTest(CheckDrawnText);
    wchar_t line[64];
    swprintf(line, 64, L"-authsrv 127.0.0.1:%u", (unsigned)auth.Port());
    ParamParseLine(line);
    ClientStartup();
    ExeRun();
    FrameSetTextDrawnHookForTest(nullptr);
    ClientShutdown();
    stop = true;
    server.join();

    EXPECT_EQ("", s_walk.failed);
    EXPECT_TRUE(s_walk.options);
    EXPECT_TRUE(s_walk.select);
    EXPECT_TRUE(s_walk.kind);
    EXPECT_EQ((1u << CREATE_STATES) - 1, s_walk.states);
    // The walk saw the screens' own texts, the info card's chapter among them.
    for (const wchar_t* seen : {L"Account", L"Select a Character", L"Saved order", L"Ranger/Necromancer",
                                L"Thornmere", L"Choose the Kind of Character", L"Choose a Campaign",
                                L"Choose a Profession", L"Show", L"Name Your Character"})
        EXPECT_EQ(1u, s_checked.count(seen)) << Narrow(seen, wcslen(seen));
    // The cards of the kind, campaign, profession (those of the campaign
    // chosen: every one but the second campaign's own) and sex pages.
    const std::set<std::wstring> cards = {L"Role-Playing Character", L"PvP Character", L"Skarnhold", L"Thornmere",
                                          L"Ashen Reach", L"Warrior", L"Ranger", L"Monk", L"Necromancer", L"Mesmer",
                                          L"Elementalist", L"Paragon", L"Dervish", L"Male", L"Female"};
    for (const std::wstring& label : s_cardLabels)
        EXPECT_EQ(1u, cards.count(label)) << "a card reads \"" << Narrow(label.c_str(), label.size()) << "\"";
    const wchar_t* const chapters[CHAPTERS] = {L"Core", L"Skarnhold", L"Thornmere", L"Ashen Reach", L"Deepvault",
                                               L"Farshore"};
    for (uint32_t chapter = 0; chapter < CHAPTERS; ++chapter)
        EXPECT_EQ(std::wstring(chapters[chapter]), s_chapterNames[chapter]) << "chapter " << chapter;
    for (const std::wstring& label : cards)
        EXPECT_EQ(1u, s_cardLabels.count(label)) << "no card reads \"" << Narrow(label.c_str(), label.size()) << "\"";
    for (const std::string& fault : s_faults)
        ADD_FAILURE() << fault;
}

TEST(UiTextFitDevice, EveryTextOfThePreGameScreensFitsItsBox) {
    // Start-up and every screen within their bounds: ten screens at most.
    EXPECT_EQ(0u, UiDeviceRunCopy("UiTextFitDeviceChild.DISABLED_EveryTextOfThePreGameScreensFitsItsBox",
                                  3 * TEST_WAIT_MS + 10 * STEP_SECONDS * 1000));
}
