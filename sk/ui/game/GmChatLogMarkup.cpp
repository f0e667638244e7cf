// The log's line text: channel colours, quoted paragraphs and template links.
//
// Everything after the first "<quote>" came from players: it is shown
// verbatim (quotes with their lengths), and only well-formed "[name;code]"
// links become anchors, their names quoted too.
#include "sk/ui/game/GmChat.h"
#include "net/const/ConstFilterChat.h"
#include "sk/account/AccountCli.h"


namespace {

const wchar_t QUOTE[] = L"<quote>";
const wchar_t PARAGRAPH[] = L"<p>";
constexpr size_t QUOTE_CHARS = 7, PARAGRAPH_CHARS = 3;

struct ChannelColors {
    uint32_t name, text;
};
const ChannelColors s_colors[15] = {
    {0xffffc060, 0xffe0e0e0}, {0xff60a0ff, 0xffe0e0e0}, {0xffc0d0ff, 0xffc0d0ff}, {0xffffff80, 0xffffffff},
    {0xffcccccc, 0xffb0b0b0}, {0xff50ffdf, 0xff50ffdf}, {0xffffffff, 0xffffffff}, {0xffcccccc, 0xffcccccc},
    {0xffcccccc, 0xff50ffdf}, {0xff00ff60, 0xffe0e0e0}, {0xff80ff80, 0xff80ff80}, {0xff80c0ff, 0xffe0e0e0},
    {0xffffc0c4, 0xffffc4c0}, {0xffff9020, 0xffff9020}, {0xff80c0ff, 0xffe0e0e0},
};
constexpr uint32_t OTHER_COLOR = 0xffcccccc;

void AppendNumber(std::wstring* out, uint32_t value) {
    wchar_t  digits[10];
    uint32_t n = 0;
    do {
        digits[n++] = (wchar_t)(L'0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out->push_back(digits[--n]);
}

void AppendQuoted(std::wstring* out, const wchar_t* text, size_t length) {
    out->append(L"<quote=", 7);
    AppendNumber(out, (uint32_t)length);
    out->push_back(L'>');
    out->append(text, length);
}

// "<a=KEY" and the rest of the anchor's opening tag.
void AppendAnchor(std::wstring* out, uint32_t key, const wchar_t* rest) {
    out->append(L"<a=", 3);
    AppendNumber(out, key);
    out->append(rest);
}

// Finds a link '[' name ';' code ']' at text[at] == '['; the name and the
// code are not empty and hold none of the brackets or ';'.
bool MatchLink(const std::wstring& text, size_t at, size_t* semicolon, size_t* close) {
    size_t s = text.find_first_of(L"[];", at + 1);
    if (s == std::wstring::npos || text[s] != L';' || s == at + 1)
        return false;
    size_t e = text.find_first_of(L"[];", s + 1);
    if (e == std::wstring::npos || text[e] != L']' || e == s + 1)
        return false;
    *semicolon = s;
    *close     = e;
    return true;
}

}  // namespace

uint32_t GmChatGetNameColor(uint32_t channel) { return channel < 15 ? s_colors[channel].name : OTHER_COLOR; }
uint32_t GmChatGetTextColor(uint32_t channel) { return channel < 15 ? s_colors[channel].text : OTHER_COLOR; }

void GmChatLineMarkupQuotes(uint32_t channel, std::wstring* text) {
    // Elsewhere the rest stays "<quote>" and the remainder: the text as it is.
    if (channel != 11)
        return;
    size_t quote = text->find(QUOTE);
    if (quote == std::wstring::npos || text->find(PARAGRAPH, quote) == std::wstring::npos)
        return;
    std::wstring out(*text, 0, quote);
    size_t       at = quote + QUOTE_CHARS;
    for (size_t mark; (mark = text->find(PARAGRAPH, at)) != std::wstring::npos; at = mark + PARAGRAPH_CHARS)
        AppendQuoted(&out, text->c_str() + at, mark - at);
    out.append(QUOTE);
    out.append(*text, at, std::wstring::npos);
    text->swap(out);
}

void GmChatLineMarkupLinks(uint32_t channel, std::wstring* text, std::vector<GmChatLinkRecord>* links,
                           const std::wstring disclaimers[2], uint32_t filterLevel) {
    links->clear();
    size_t quote = text->find(QUOTE);
    if (quote == std::wstring::npos)
        return;
    std::wstring out;
    out.reserve(text->size() * 2);
    out.assign(*text, 0, quote);
    size_t       at = quote + QUOTE_CHARS;  // the start of the plain text not yet written
    uint32_t     key = 2;
    if (channel != 3 && channel != 12) {
        for (size_t open = text->find(L'[', at); open != std::wstring::npos; open = text->find(L'[', open + 1)) {
            size_t semicolon, close;
            if (!MatchLink(*text, open, &semicolon, &close))
                continue;
            std::wstring code(*text, semicolon + 1, close - semicolon - 1);
            uint32_t     type = AccountCliTemplateGetType(code.c_str());
            if (type >= ACCOUNT_TEMPLATE_TYPES)
                break;
            std::wstring name(*text, open + 1, semicolon - open - 1);
            ChatFilterApply(&name[0], filterLevel);
            AppendQuoted(&out, text->c_str() + at, open - at);
            AppendAnchor(&out, key, L" color=@Quest>[");
            out.append(disclaimers[type]);
            out.append(L"</a>");
            AppendAnchor(&out, key, L" color=");
            AppendNumber(&out, GmChatGetTextColor(channel));
            out.push_back(L'>');
            AppendQuoted(&out, name.c_str(), name.size());
            out.append(L"</a>");
            AppendAnchor(&out, key, L" color=@Quest>]</a>");
            links->push_back({key++, std::move(code), std::move(name), type});
            at   = close + 1;
            open = close;
        }
    }
    if (at < text->size())
        AppendQuoted(&out, text->c_str() + at, text->size() - at);
    if (!out.empty())
        ChatFilterApply(&out[0], filterLevel);
    text->swap(out);
}
