// The downloader's windows and their pages (see DnWindows.h).
#include "sk/download/DnWindows.h"
#include "base/os/Exe.h"
#include "base/os/win32/OsWindow.h"
#include "base/rtl/Str.h"
#include "sk/const/ConstText.h"

#include <cstring>

namespace {

constexpr uint32_t BACKGROUND = 0xFF20242C;
constexpr uint32_t PANEL = 0xC0101318;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GREY = 0xFFB8BCC4;
constexpr uint32_t FACE = 0xFF3A404C;
constexpr uint32_t BAR = 0xFF4C8CD8;
constexpr uint32_t RED = 0xFFE04030;
constexpr uint32_t DISC_WAIT_MS = 10;

// Boxes are left, top, right, bottom in window coordinates. BAR_BOX (300 to 320) and OK_BOX (318
// to 342) overlap by two rows at the right, so a page may use one of them but not both.
constexpr OsWindowRect TEXT_BOX = {24, 96, 488, 260};
constexpr OsWindowRect BAR_BOX = {24, 300, 488, 320};
constexpr OsWindowRect OK_BOX = {400, 318, 488, 342};

}  // namespace

// Cuts the text at its first "%S" and passes the pieces as arguments, so other percent signs in it
// come out as they are. With "Insert %S now" and "D:" the pieces are "Insert ", "D:" and " now".
void DnFormatWithPath(char* out, uint32_t chars, const char* format, const char* path) {
    const char* mark = strstr(format, "%S");
    if (!mark) {
        StrPrintf(out, chars, "%s", format);
        return;
    }
    StrPrintf(out, chars, "%.*s%s%s", (int)(mark - format), format, path, mark + 2);
}

void DnFormatNumber(char* out, uint32_t chars, const char* format, uint32_t number) {
    const char* mark = strstr(format, "%u");
    if (!mark) {
        StrPrintf(out, chars, "%s", format);
        return;
    }
    // The precision is the length before the mark, and mark + 2 skips the mark itself: "%u files"
    // with 12 gives length 0, then "12", then " files".
    StrPrintf(out, chars, "%.*s%u%s", (int)(mark - format), format, number, mark + 2);
}

// The window starts without a page. Page layouts use the DN_WINDOW constants, so another size
// given here would not move their controls.
DnWindow::DnWindow(uint32_t width, uint32_t height) : DnDialog(width, height) {
    Show(ConstTextEmbGet(DN_TEXT_TITLE));
}

DnWindow::~DnWindow() = default;

void DnWindow::Background() {
    // Each page begins by dropping the old one's controls; otherwise SetBar could still find a bar
    // that belongs to the page before.
    RemoveAll();
    Add({AlertControl::Fill({0, 0, (int32_t)DN_WINDOW_WIDTH, (int32_t)DN_WINDOW_HEIGHT}, BACKGROUND),
         AlertControl::TintImage({0, 0, (int32_t)DN_WINDOW_WIDTH, (int32_t)DN_WINDOW_HEIGHT}, DN_IMAGE_SHADE,
                                 DN_IMAGE_SHADE_BYTES),
         AlertControl::Fill({16, 16, 496, 344}, PANEL),
         AlertControl::Text({24, 24, 488, 72}, WHITE, ALERT_STYLE_LARGE | ALERT_STYLE_BOLD,
                            ConstTextEmbGet(DN_TEXT_TITLE))});
}

void DnWindow::ShowProgressPage(const char* text, const char* text2) {
    Background();
    Add({AlertControl::Text(TEXT_BOX, WHITE, ALERT_STYLE_LINES | ALERT_STYLE_MIDDLE, text),
         AlertControl::Text({24, 264, 488, 292}, GREY, ALERT_STYLE_LINES, text2 ? text2 : ""),
         AlertControl::Bar(DN_CTL_BAR, BAR_BOX, BAR, 0)});
}

void DnWindow::ShowSplashPage() {
    Background();
    // The two lines are built apart because they need ids for SetStatus. The ids must be set
    // before Add, since the list takes copies.
    AlertControl status = AlertControl::Text({24, 236, 488, 256}, GREY, 0, "");
    AlertControl files = AlertControl::Text({24, 260, 488, 280}, GREY, 0, "");
    status.id = DN_CTL_STATUS;
    files.id = DN_CTL_FILES;
    Add({AlertControl::Text(TEXT_BOX, WHITE, ALERT_STYLE_MIDDLE, ConstTextEmbGet(DN_TEXT_CONNECTING)), status, files,
         AlertControl::PercentBar(DN_CTL_BAR, {24, 296, 488, 320}, GREY, BAR, WHITE, 0)});
}

void DnWindow::ShowConnectingPage() {
    Background();
    Add({AlertControl::Text(TEXT_BOX, WHITE, ALERT_STYLE_MIDDLE, ConstTextEmbGet(DN_TEXT_CONNECTING_DOTS)),
         AlertControl::Fill(BAR_BOX, FACE),
         AlertControl::ActivityBar(DN_CTL_BAR, BAR_BOX, 0xFF303030, 0xFF505868, 0)});
}

void DnWindow::ShowLocationPage(const char* folder) {
    Background();
    Add({AlertControl::Text(TEXT_BOX, WHITE, ALERT_STYLE_LINES, folder),
         DnDlgButton(DN_CTL_CHANGE, {304, 318, 392, 342}, FACE, WHITE, 0, ConstTextEmbGet(DN_TEXT_CHANGE)),
         DnDlgButton(DN_CTL_OK, OK_BOX, FACE, WHITE, ALERT_CTL_DEFAULT, ConstTextEmbGet(DN_TEXT_OK))});
}

void DnWindow::ShowMessagePage(const char* text) {
    Background();
    Add({AlertControl::Text(TEXT_BOX, WHITE, ALERT_STYLE_LINES, text),
         DnDlgButton(DN_CTL_OK, OK_BOX, FACE, WHITE, ALERT_CTL_DEFAULT, ConstTextEmbGet(DN_TEXT_OK))});
}

// choiceTexts and results must both hold count items. A pressed choice comes back from TakeCommand
// as its id, so result 2 arrives as 12. A heading color of 0 means white.
void DnWindow::ShowMenuPage(const char* heading, uint32_t headingColor, const char* path,
                            const uint32_t* choiceTexts, const uint32_t* results, uint32_t count) {
    Background();
    Add({AlertControl::Text({24, 88, 488, 108}, WHITE, 0, ConstTextEmbGet(DN_TEXT_INSTALLED_AT)),
         AlertControl::Text({24, 112, 488, 148}, GREY, ALERT_STYLE_LINES, path),
         AlertControl::Text({24, 164, 488, 184}, headingColor ? headingColor : WHITE, ALERT_STYLE_BOLD, heading)});
    std::vector<AlertControl> choices;
    for (uint32_t k = 0; k < count; ++k) {
        // Rows are 24 high with a gap of 4: 196 to 220, then 224 to 248. The fifth ends at 332,
        // inside the panel's 344; a sixth would end at 360.
        int32_t top = 196 + 28 * (int32_t)k;
        choices.push_back(AlertControl::Choice(DN_CTL_CHOICE_FIRST + results[k], {40, top, 488, top + 24}, GREY,
                                               WHITE, 0, ConstTextEmbGet(choiceTexts[k])));
    }
    Add(choices);
}

void DnWindow::SetBar(uint32_t value) {
    // On a page without a bar the call does nothing. The value's range depends on the page: up to
    // 4096 on the progress page, up to 100 on the splash.
    for (const AlertControl& c : Controls())
        if (c.id == DN_CTL_BAR) {
            DnDlgSetControlValue(this, DN_CTL_BAR, value);
            return;
        }
}

void DnWindow::SetStatus(const char* status, const char* files) {
    for (const AlertControl& c : Controls())
        if (c.id == DN_CTL_STATUS) {
            DnDlgSetControlText(this, DN_CTL_STATUS, status);
            DnDlgSetControlText(this, DN_CTL_FILES, files);
            return;
        }
}

bool DnWindow::IsOpen() { return OsWindowGetHandle(this) != nullptr; }

bool DnWindow::Pump() {
    if (IsOpen())
        OsWindowPumpMessages(0);
    // Asked again because handling the messages may itself have closed the window.
    return IsOpen();
}

uint32_t DnWindow::TakeCommand() {
    uint32_t command = m_command;
    m_command = 0;
    return command;
}

bool DnWindow::WaitForDisc(const char* text) {
    ShowMessagePage(text);
    // Forgets presses and arrivals from before this prompt; an old one would end the wait at once.
    m_deviceArrived = false;
    m_command = 0;
    while (IsOpen()) {
        // The flags are read only while the window is open, so if one pump brings both OK and the
        // closing, the answer is false.
        if (TakeCommand() == DN_CTL_OK || m_deviceArrived)
            return true;
        OsWindowPumpMessages(0);
        ExeSleep(DISC_WAIT_MS);
    }
    return false;
}

void DownloadShowError(const char* text) {
    DnWindow window(DN_WINDOW_WIDTH, DN_WINDOW_HEIGHT);
    window.ShowMessagePage(text);
    // OK and closing the window end the wait alike. The sleep in the loop keeps it from using a
    // whole processor core.
    while (window.IsOpen() && window.TakeCommand() != DN_CTL_OK) {
        OsWindowPumpMessages(0);
        ExeSleep(DISC_WAIT_MS);
    }
}
