// The notice and question alerts: 600 x 200 windows with the message, an
// optional web link, and OK or Yes and No.
#include "sk/alert/Alert.h"
#include "sk/alert/AlertCtl.h"
#include "base/os/win32/OsWindow.h"
#include "base/services/Url.h"
#include "engine/gr/Gr.h"
#include "sk/const/ConstText.h"

enum : uint32_t {
    TEXT_ALERT_TITLE = 52,
    TEXT_ALERT_YES   = 53,
    TEXT_ALERT_NO    = 54,
    TEXT_ALERT_OK    = 55,
};

enum : uint32_t {
    CMD_LINK = 1,
    CMD_YES  = 2,
    CMD_NO   = 3,
};

static constexpr uint32_t BACKGROUND = 0xFFECE9D8;
static constexpr uint32_t BLACK = 0xFF000000;
static constexpr uint32_t LINK_COLOR = 0xFF003399;
static constexpr uint32_t LINK_HOVER = 0xFFFF3300;

// Builds all controls before the window exists; Show creates it later. A null question selects the
// notice layout with one button, any other the layout with Yes and No.
AlertDialog::AlertDialog(const char* text, const char* question, uint32_t urlId) : AlertWindow(600, 200) {
    // Id 0 and ids from URL_IDS up leave m_url empty, and the layouts below then add no link.
    if (urlId && urlId < URL_IDS) {
        char url[512];
        UrlGet(urlId, sizeof(url), url);
        m_url = url;
    }
    // The background goes first because controls are painted in list order. Add gives the focus to
    // the first focusable control, so a link, when present, starts with it instead of the button.
    std::vector<AlertControl> controls = { AlertControl::Fill({ 0, 0, 600, 200 }, BACKGROUND) };
    if (!question) {
        controls.push_back(AlertControl::Text({ 16, 16, 584, 128 }, BLACK, ALERT_STYLE_LINES, text));
        if (!m_url.empty())
            controls.push_back(
                AlertControl::Link(CMD_LINK, { 16, 128, 584, 144 }, LINK_COLOR, LINK_HOVER, 0, m_url.c_str()));
        // OK shares its command with Yes, so Command needs no case of its own for notices. The
        // button is centred: 262 to 338 around 300.
        controls.push_back(AlertControl::Button(CMD_YES, { 262, 167, 338, 190 }, BACKGROUND, BLACK,
                                                ALERT_CTL_DEFAULT, ConstTextEmbGet(TEXT_ALERT_OK)));
    } else {
        controls.push_back(AlertControl::Text({ 16, 16, 584, 96 }, BLACK, ALERT_STYLE_LINES, text));
        if (!m_url.empty())
            controls.push_back(
                AlertControl::Link(CMD_LINK, { 16, 96, 584, 128 }, LINK_COLOR, LINK_HOVER, 0, m_url.c_str()));
        controls.push_back(AlertControl::Text({ 16, 128, 584, 144 }, BLACK, ALERT_STYLE_LINES, question));
        controls.push_back(AlertControl::Button(CMD_YES, { 220, 167, 296, 190 }, BACKGROUND, BLACK,
                                                ALERT_CTL_DEFAULT, ConstTextEmbGet(TEXT_ALERT_YES)));
        controls.push_back(AlertControl::Button(CMD_NO, { 304, 167, 380, 190 }, BACKGROUND, BLACK, 0,
                                                ConstTextEmbGet(TEXT_ALERT_NO)));
    }
    Add(controls);
}

// Any answer sets m_result, which ends the loop in AlertWindow::Run. Opening the link leaves it at
// 0, so the window stays up.
void AlertDialog::Command(uint32_t id) {
    switch (id) {
        case CMD_LINK:
            OpenLink();
            break;
        case CMD_YES:
            m_answer = 1;
            m_result = 1;
            break;
        case CMD_NO:
            m_answer = 0;
            m_result = 1;
            break;
        default:
            break;
    }
}

void AlertDialog::OpenLink() {
    // The browser comes up in front of the game's full-screen window.
    if (GrDeviceHasDefault())
        OsWindowMinimize(GrDeviceGetWindow(nullptr));
    UrlOpen(m_url.c_str());
}

void AlertShow(const char* text, uint32_t flags) {
    AlertDialog dialog(text, nullptr, flags);
    dialog.Show(ConstTextEmbGet(TEXT_ALERT_TITLE));
    dialog.Run();
}

uint32_t AlertAsk(const char* text, const char* question, uint32_t flags) {
    // A null question would select the layout without a No button, so it is replaced by an empty
    // one; DrawText skips empty text.
    AlertDialog dialog(text, question ? question : "", flags);
    dialog.Show(ConstTextEmbGet(TEXT_ALERT_TITLE));
    dialog.Run();
    // Closing the window without a button never reaches Command, so m_answer then still has its
    // initial value.
    return dialog.m_answer;
}
