// Template list: paths, item order.
#include "sk/ui/game/templates/TemplatesListRules.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t Fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c - L'A' + L'a') : c; }

// Compares the digit runs starting at *a and *b by value and moves past them.
int CompareNumbers(const wchar_t** a, const wchar_t** b) {
    while (**a == L'0')
        ++*a;
    while (**b == L'0')
        ++*b;
    const wchar_t *ea = *a, *eb = *b;
    while (IsDigit(*ea))
        ++ea;
    while (IsDigit(*eb))
        ++eb;
    int result = 0;
    if (ea - *a != eb - *b)
        result = ea - *a < eb - *b ? -1 : 1;
    for (const wchar_t *p = *a, *q = *b; !result && p < ea; ++p, ++q)
        if (*p != *q)
            result = *p < *q ? -1 : 1;
    *a = ea;
    *b = eb;
    return result;
}

}  // namespace

std::wstring TemplatesListPathInto(const std::wstring& folderRelative) {
    std::wstring path = folderRelative.empty() || folderRelative[0] != L'\\' ? L"\\" + folderRelative : folderRelative;
    if (path.back() != L'\\')
        path.push_back(L'\\');
    return path;
}

std::wstring TemplatesListPathUp(const std::wstring& path) {
    if (path.size() <= 1)
        return L"\\";
    std::wstring trimmed = path.substr(0, path.size() - 1);
    size_t       slash   = trimmed.rfind(L'\\');
    return slash == std::wstring::npos ? L"\\" : trimmed.substr(0, slash + 1);
}

int TemplatesNaturalCompare(const wchar_t* a, const wchar_t* b) {
    while (*a && *b) {
        if (IsDigit(*a) && IsDigit(*b)) {
            if (int r = CompareNumbers(&a, &b))
                return r;
            continue;
        }
        wchar_t x = Fold(*a), y = Fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        ++a;
        ++b;
    }
    return *a ? 1 : *b ? -1 : 0;
}

bool TemplatesListSort(const TemplatesListEntry& a, const TemplatesListEntry& b) {
    if (a.folder != b.folder)
        return !a.folder;
    if (a.parent != b.parent)
        return b.parent;
    if (a.cannotApply != b.cannotApply)
        return a.cannotApply;
    return TemplatesNaturalCompare(a.text.c_str(), b.text.c_str()) > 0;
}
