// Older traditional- and simplified-Chinese input methods of the input method
// manager: identification (ImeGetId), the reading string through the input
// method file's own GetReadingString, the answers to their private
// notification, the status indicators and the simplified-Chinese character
// filter.
//
// The reading string is taken only from GetReadingString; an input method
// without it offers no reading string (its private context data are not read).
#include "base/os/win32/ime/ImePrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>

namespace {

const char* const s_knownFiles[] = {
    "TINTLGNT.IME", "CINTLGNT.IME", "MSTCIPHA.IME", "PINTLGNT.IME", "MSSCIPYA.IME", "IMSC40W.IME",
};

struct PrefixType { const char* name; uint32_t type; };
const PrefixType s_prefixes[] = {
    {"winabc.ime", 16}, {"chenhu4.ime", 32}, {"pyjj4.ime", 33}, {"unispim.ime", 34}, {"unispim5.ime", 34},
};

enum : uint32_t { LANG_CHT_ID = 0x0404, LANG_CHS_ID = 0x0804 };

constexpr uint32_t Version(uint32_t lang, uint32_t major, uint32_t minor) {
    return (major << 24) | (minor << 16) | lang;
}

const uint32_t s_acceptedVersions[] = {
    Version(LANG_CHT_ID, 4, 2), Version(LANG_CHT_ID, 4, 3), Version(LANG_CHT_ID, 4, 4),
    Version(LANG_CHT_ID, 5, 0), Version(LANG_CHT_ID, 5, 1), Version(LANG_CHT_ID, 5, 2),
    Version(LANG_CHT_ID, 6, 0), Version(LANG_CHS_ID, 4, 1), Version(LANG_CHS_ID, 4, 2),
    Version(LANG_CHS_ID, 5, 3), Version(LANG_CHS_ID, 6, 0),
};

bool FileName(HKL layout, char* name) {
    name[0] = 0;
    if (!s_sys.ImmGetIMEFileNameA)
        return false;
    UINT n = s_sys.ImmGetIMEFileNameA(layout, name, MAX_PATH);
    name[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
    return name[0] != 0;
}

bool IsOneOf(uint32_t id, std::initializer_list<uint32_t> ids) {
    for (uint32_t v : ids)
        if (v == id)
            return true;
    return false;
}

HKL CurrentLayout() {
    return s_sys.GetKeyboardLayout ? s_sys.GetKeyboardLayout(0) : nullptr;
}

bool Held(int vk) {
    return s_sys.GetKeyState && (s_sys.GetKeyState(vk) & 0x8000) != 0;
}

bool Toggled(int vk) {
    return s_sys.GetKeyState && (s_sys.GetKeyState(vk) & 1) != 0;
}

}  // namespace

uint32_t ImeDeviceNumber(HKL layout) {
    return (uint32_t)(((uintptr_t)layout >> 16) & 0x1FFF);
}

void ImeUnloadReadingFunctions() {
    s_ime.getReadingString = nullptr;
    s_ime.showReadingWindow = nullptr;
    if (s_ime.imeFile && s_sys.FreeImeFile)
        s_sys.FreeImeFile(s_ime.imeFile);
    s_ime.imeFile = nullptr;
}

void ImeLoadReadingFunctions(HKL layout) {
    ImeUnloadReadingFunctions();
    char name[MAX_PATH];
    if (!FileName(layout, name) || !s_sys.LoadImeFile)
        return;
    s_ime.imeFile = s_sys.LoadImeFile(name);
    if (!s_ime.imeFile || !s_sys.GetImeProc)
        return;
    s_ime.getReadingString = (ImeGetReadingStringFn)s_sys.GetImeProc(s_ime.imeFile, "GetReadingString");
    s_ime.showReadingWindow = (ImeShowReadingWindowFn)s_sys.GetImeProc(s_ime.imeFile, "ShowReadingWindow");
}

void ImeForgetId() {
    s_ime.idCached = false;
    s_ime.idLayout = nullptr;
}

static bool ComputeId(HKL layout, ImeIdResult* r) {
    uint32_t langId = (uint32_t)((uintptr_t)layout & 0xFFFF);
    r->type = ImeDeviceNumber(layout);
    if (langId != LANG_CHT_ID && langId != LANG_CHS_ID)
        return false;
    char name[MAX_PATH];
    if (!FileName(layout, name))
        return false;
    if (r->type > 5)
        for (const PrefixType& p : s_prefixes)
            if (!_strnicmp(name, p.name, 5)) {
                r->type = p.type;
                break;
            }
    if (!s_ime.getReadingString) {
        bool known = false;
        for (const char* k : s_knownFiles)
            known = known || !_stricmp(name, k);
        if (!known)
            return false;
    }
    uint32_t ms = 0, ls = 0;
    if (!s_sys.ReadImeVersion || !s_sys.ReadImeVersion(name, &ms, &ls))
        return false;
    r->id = ((ms >> 16) << 24) | ((ms & 0xFF) << 16) | langId;
    r->idLs = ls;
    if (s_ime.getReadingString)
        return true;
    for (uint32_t v : s_acceptedVersions)
        if (v == r->id)
            return true;
    return false;
}

bool ImeGetId(ImeIdResult* result) {
    HKL layout = CurrentLayout();
    if (!s_ime.idCached || s_ime.idLayout != layout) {
        s_ime.idResult = ImeIdResult{};
        s_ime.idAnswer = ComputeId(layout, &s_ime.idResult);
        s_ime.idLayout = layout;
        s_ime.idCached = true;
    }
    *result = s_ime.idResult;
    return s_ime.idAnswer;
}

void* ImeUpdateReading() {
    if (!s_ime.getReadingString || !s_sys.ImmGetContext)
        return nullptr;
    HIMC context = s_sys.ImmGetContext(s_ime.window);
    if (!context)
        return nullptr;
    void* payload = nullptr;
    INT error = 0;
    BOOL vertical = FALSE;
    UINT maxLength = 0;
    UINT n = s_ime.getReadingString(context, 0, nullptr, &error, &vertical, &maxLength);
    if (n && n <= 0x1000) {
        wchar_t* chars = (wchar_t*)MEMALLOC((n + 1) * sizeof(wchar_t), MEM_FLAG_ZERO);
        UINT got = s_ime.getReadingString(context, n, chars, &error, &vertical, &maxLength);
        if (got > n)
            got = n;
        uint32_t errorPos = error >= 0 && (UINT)error < got ? (uint32_t)error : IME_NO_SELECTION;
        payload = ImeBuildReading(vertical ? 0 : 1, chars, got, errorPos);
        MemFree(chars);
    } else if (!n) {
        payload = ImeBuildReading(vertical ? 0 : 1, nullptr, 0, IME_NO_SELECTION);
    }
    if (s_sys.ImmReleaseContext)
        s_sys.ImmReleaseContext(s_ime.window, context);
    return payload;
}

uint32_t ImeOnPrivateNotify(OsInputRawMsg* raw) {
    ImeIdResult id;
    if (!ImeGetId(&id))
        return 0;
    if (!s_ime.candidatesOpen)
        raw->data = ImeUpdateReading();
    uint32_t value = (uint32_t)raw->lParam;
    if (IsOneOf(id.id, {Version(LANG_CHT_ID, 4, 2), Version(LANG_CHT_ID, 4, 3), Version(LANG_CHT_ID, 4, 4),
                        Version(LANG_CHS_ID, 4, 1), Version(LANG_CHS_ID, 4, 2)}))
        return value == 1 || value == 2 ? 1 : 0;
    if (IsOneOf(id.id, {Version(LANG_CHT_ID, 5, 0), Version(LANG_CHT_ID, 5, 1), Version(LANG_CHT_ID, 5, 2),
                        Version(LANG_CHS_ID, 5, 3), Version(LANG_CHT_ID, 6, 0), Version(LANG_CHS_ID, 6, 0)}))
        return IsOneOf(value, {16, 17, 26, 27, 28}) ? 1 : 0;
    return 0;
}

uint32_t ImeGetChtIndicator() {
    ASSERT(s_ime.lang == IME_LANG_CHT);
    uint32_t device = ImeDeviceNumber(CurrentLayout());
    if (device >= 1 && device <= 9)
        return device;
    return device == 31 ? 10 : device == 32 ? 11 : 0;
}

uint32_t ImeGetChsIndicator() {
    ASSERT(s_ime.lang == IME_LANG_CHS);
    ImeIdResult id;
    ImeGetId(&id);
    if (id.type >= 1 && id.type <= 5)
        return id.type;
    switch (id.type) {
        case 14: return 6;
        case 16: return 4;
        case 33: return 7;
        case 34: return 8;
        default: return 0;
    }
}

bool ImeFilterChsChar(HWND window, uint32_t ch) {
    ASSERT(s_ime.lang == IME_LANG_CHS);
    HKL layout = CurrentLayout();
    ImeIdResult id;
    if (!((uintptr_t)layout & 0xE0000000u) || ImeGetId(&id) || id.type == 33 || id.type == 34 || Held(VK_SHIFT))
        return false;
    static const struct { wchar_t ch; int vk; } s_pad[] = {
        {'*', VK_MULTIPLY}, {'+', VK_ADD}, {',', VK_SEPARATOR}, {'-', VK_SUBTRACT}, {'.', VK_DECIMAL}, {'/', VK_DIVIDE},
    };
    for (const auto& p : s_pad)
        if (ch == (uint32_t)p.ch && Held(p.vk) && (id.type == 4 || id.type == 5))
            return false;
    if (id.type == 5 && ch >= '0' && ch <= '9' && Held(VK_NUMPAD0 + (int)(ch - '0')))
        return false;
    if (id.type == 4 && Toggled(VK_CAPITAL))
        return true;
    if (!s_sys.ImmGetContext)
        return false;
    HIMC context = s_sys.ImmGetContext(window);
    if (!context)
        return false;
    bool open = s_sys.ImmGetOpenStatus && s_sys.ImmGetOpenStatus(context);
    DWORD conversion = 0, sentence = 0;
    if (s_sys.ImmGetConversionStatus)
        s_sys.ImmGetConversionStatus(context, &conversion, &sentence);
    if (s_sys.ImmReleaseContext)
        s_sys.ImmReleaseContext(window, context);
    return open && conversion != 0x500;
}
