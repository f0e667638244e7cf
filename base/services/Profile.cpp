// Text profiles: the store, the six-state parser, the typed getters and the
// writer.
//
// A profile owns its sections (a hash table by name, full list in creation
// order), a section its keys (the same), a key its name and an array of value
// strings (a null entry is a value never set). Pending files are parsed by
// LoadPending before any operation but create and add. The profile and each
// section remember the section and the key found last, so that the values of
// one key and the keys of one section read in a row are found without
// hashing; a value without quotes is stored straight from the text.
#include "base/services/ProfilePrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <cstring>
#include <cwchar>
#include <new>

namespace {

constexpr wchar_t MARK = 0xFEFF;
constexpr uint32_t MAX_SLOTS = 1024;

// The profile's own memory: names, values and records are cut from blocks
// that live as long as the profile (one heap block for many strings). A value
// replaced by one that fits is overwritten in place; else the old one stays
// unused in its block.
class CProfArena {
public:
    CProfArena() = default;
    CProfArena(const CProfArena&) = delete;
    CProfArena& operator=(const CProfArena&) = delete;
    ~CProfArena() {
        while (Block* b = m_blocks) {
            m_blocks = b->next;
            MemFree(b);
        }
    }

    void* Alloc(size_t bytes) {
        bytes = (bytes + 7) & ~(size_t)7;
        if (bytes > BLOCK_BYTES / 4)
            return NewBlock(bytes);   // a large piece gets a block of its own
        if (m_left < bytes) {
            m_next = (char*)NewBlock(BLOCK_BYTES);
            m_left = BLOCK_BYTES;
        }
        void* at = m_next;
        m_next += bytes;
        m_left -= bytes;
        return at;
    }
    wchar_t* Copy(const wchar_t* text, uint32_t chars) {
        wchar_t* copy = (wchar_t*)Alloc(((size_t)chars + 1) * sizeof(wchar_t));
        memcpy(copy, text, (size_t)chars * sizeof(wchar_t));
        copy[chars] = 0;
        return copy;
    }

private:
    static constexpr size_t BLOCK_BYTES = 65536 - 64;
    struct Block {
        Block* next;
        void*  pad;   // keeps the data 8-byte aligned
    };
    void* NewBlock(size_t bytes) {
        Block* b = (Block*)MEMALLOC(sizeof(Block) + bytes, 0);
        b->next = m_blocks;
        m_blocks = b;
        return b + 1;
    }

    Block* m_blocks = nullptr;
    char*  m_next = nullptr;
    size_t m_left = 0;
};

// The entry of a name table that has the name, the one found last tried
// first (by its address, then its text) and the one found now remembered.
template <class T>
T* FindRemembered(const THashTable<T, CHashKeyStrI>& table, T** last, const wchar_t* name) {
    if (*last && (name == (*last)->m_name || !StrCmpI(name, (*last)->m_name)))
        return *last;
    T* found = table.Find(CHashKeyStrI(name));
    if (found)
        *last = found;
    return found;
}

// A key: its name and its values (a null entry is a value never set). Lives in
// the arena; needs no destructor.
class CProfKey {
public:
    explicit CProfKey(wchar_t* name) : m_name(name) {}
    bool operator==(const CHashKeyStrI& key) const { return !StrCmpI(m_name, key.GetString()); }

    void Store(CProfArena* arena, const wchar_t* value, uint32_t chars, uint32_t index) {
        ASSERT(index < MAX_VALUES);
        if (index >= m_alloc) {
            uint32_t alloc = m_alloc ? 2 * m_alloc : 4;
            while (alloc <= index)
                alloc *= 2;
            wchar_t** values = (wchar_t**)arena->Alloc(sizeof(wchar_t*) * alloc);
            for (uint32_t i = 0; i < alloc; ++i)
                values[i] = i < m_count ? m_values[i] : nullptr;
            m_values = values;
            m_alloc = alloc;
        }
        if (index >= m_count)
            m_count = index + 1;
        wchar_t* old = m_values[index];
        if (old && StrLen(old) >= chars) {
            memmove(old, value, (size_t)chars * sizeof(wchar_t));   // value may be old itself
            old[chars] = 0;
        } else {
            m_values[index] = arena->Copy(value, chars);
        }
    }
    const wchar_t* Value(uint32_t index) const { return index < m_count ? m_values[index] : nullptr; }
    uint32_t       Count() const { return m_count; }

    static constexpr uint32_t MAX_VALUES = 0x1000000;

    wchar_t*            m_name;
    wchar_t**           m_values = nullptr;
    uint32_t            m_count = 0;
    uint32_t            m_alloc = 0;
    THashLink<CProfKey> m_link;
};

// A section and its keys; lives in the arena, its key table on the heap.
class CProfSection {
public:
    explicit CProfSection(wchar_t* name) : m_name(name) {
        m_keys.Initialize(HASH_OFFSET(CProfKey, m_link));
        m_keys.SetMaxSlots(MAX_SLOTS);
    }
    CProfSection(const CProfSection&) = delete;
    CProfSection& operator=(const CProfSection&) = delete;
    bool operator==(const CHashKeyStrI& key) const { return !StrCmpI(m_name, key.GetString()); }

    CProfKey* Find(const wchar_t* name) const { return FindRemembered(m_keys, &m_lastKey, name); }
    CProfKey* FindOrCreate(CProfArena* arena, const wchar_t* name, uint32_t chars) {
        if (CProfKey* key = Find(name))
            return key;
        CProfKey* key = new (arena->Alloc(sizeof(CProfKey))) CProfKey(arena->Copy(name, chars));
        m_keys.Add(key, StrHashI(name));
        return key;
    }

    wchar_t*                           m_name;
    THashTable<CProfKey, CHashKeyStrI> m_keys;
    THashLink<CProfSection>            m_link;
    mutable CProfKey*                  m_lastKey = nullptr;  // the key found last
};

class CProfile : public CRefObject {
public:
    CProfile() {
        m_sections.Initialize(HASH_OFFSET(CProfSection, m_link));
        m_sections.SetMaxSlots(MAX_SLOTS);
    }
    ~CProfile() override {
        while (CProfSection* s = m_sections.Head()) {
            m_sections.Unlink(s);
            s->~CProfSection();
        }
        for (HFile file : m_pending)
            HandleClose(file);
    }

    CProfSection* Find(const wchar_t* name) const { return FindRemembered(m_sections, &m_lastSection, name); }
    CProfSection* FindOrCreate(const wchar_t* name, uint32_t chars) {
        if (CProfSection* section = Find(name))
            return section;
        CProfSection* section = new (m_arena.Alloc(sizeof(CProfSection))) CProfSection(m_arena.Copy(name, chars));
        m_sections.Add(section, StrHashI(name));
        return section;
    }
    CProfKey* FindOrCreateKey(const wchar_t* section, const wchar_t* key) {
        return FindOrCreate(section, StrLen(section))->FindOrCreate(&m_arena, key, StrLen(key));
    }
    const wchar_t* FindValue(const wchar_t* section, const wchar_t* key, uint32_t index) const {
        CProfSection* s = Find(section);
        CProfKey* k = s ? s->Find(key) : nullptr;
        return k ? k->Value(index) : nullptr;
    }

    CProfArena                             m_arena;   // destroyed last: everything below lives in it
    THashTable<CProfSection, CHashKeyStrI> m_sections;
    TArray<HFile>                          m_pending;
    mutable CProfSection*                  m_lastSection = nullptr;  // the section found last
};

// Both enumerator kinds: the next section or key to return.
class CProfEnum : public CRefObject {
public:
    explicit CProfEnum(CProfile* profile) : m_profile(profile) { m_profile->AddRef(); }
    ~CProfEnum() override { m_profile->Release(); }

    CProfile*     m_profile;
    CProfSection* m_section = nullptr;  // section walk; the walked section of a key walk
    CProfKey*     m_key = nullptr;      // key walk
};

void LoadPending(CProfile* p);

CProfile* ProfileObject(HProfile profile) {
    ASSERT(profile);
    CProfile* prof = dynamic_cast<CProfile*>(HandleGetObject(profile, 0));
    ASSERT(prof);
    LoadPending(prof);
    return prof;
}

CProfEnum* EnumObject(const void* enumerator) {
    ASSERT(enumerator);
    CProfEnum* object = dynamic_cast<CProfEnum*>(HandleGetObject(enumerator, 0));
    ASSERT(object);
    return object;
}

// --- Parser --------------------------------------------------------------------

enum ParseState { STATE_START, STATE_LINE, STATE_COMMENT, STATE_SECTION, STATE_KEY, STATE_VALUE };

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Characters that no state treats specially outside quotes.
bool IsPlain(wchar_t c) {
    return c > L'"' && c != L',' && c != L';' && c != L'=' && c != L'[' && c != L']';
}

// The end of the run of plain characters that starts at `at`.
const wchar_t* PlainRunEnd(const wchar_t* at) {
    while (IsPlain(*at))
        ++at;
    return at;
}

// A growable wide buffer that drops counted trailing blanks.
struct ParseBuffer {
    TArray<wchar_t> chars;
    uint32_t        trailing = 0;

    void Clear() {
        chars.Trim(0);
        trailing = 0;
    }
    void Append(wchar_t c) { chars.Add(c); }
    void AppendRun(const wchar_t* run, const wchar_t* end) {
        chars.Append(run, (uint32_t)(end - run));
        trailing = 0;
    }
    // Drops the trailing blanks; the text, terminated after its last character
    // (the terminator is not counted, so the buffer can go on growing).
    const wchar_t* Finish() {
        uint32_t count = chars.Count() - trailing;
        trailing = 0;
        chars.Trim(count);
        chars.Add(0);
        chars.Trim(count);
        return chars.Ptr();
    }
    bool IsEmpty() const { return !chars.Count(); }
};

class CProfParser {
public:
    explicit CProfParser(CProfile* profile) : m_profile(profile) {}
    void Parse(const wchar_t* text);

private:
    void EndSection() {
        const wchar_t* name = m_sectionName.Finish();
        m_section = m_profile->FindOrCreate(name, m_sectionName.chars.Count());
    }
    void EndKey() {
        if (!m_section)
            EndSection();
        const wchar_t* name = m_keyName.Finish();
        m_key = m_section->FindOrCreate(&m_profile->m_arena, name, m_keyName.chars.Count());
        m_keyName.Clear();
    }
    void EndValue() {
        const wchar_t* value = m_value.Finish();
        m_key->Store(&m_profile->m_arena, value, m_value.chars.Count(), m_valueIndex++);
        m_value.Clear();
    }

    const wchar_t* ValueRun(const wchar_t* at);

    CProfile*     m_profile;
    CProfSection* m_section = nullptr;  // of the current section name, once made
    CProfKey*     m_key = nullptr;
    ParseBuffer   m_sectionName;
    ParseBuffer   m_keyName;
    ParseBuffer   m_value;
    uint32_t      m_valueIndex = 0;
    bool          m_quoted = false;
};

// A value that starts at `at` (neither a blank nor a character the value
// state treats specially) and ends at a comma, a line end, a comment or the
// end of the text with no quote before is stored straight from the text,
// without its trailing blanks; the comma that ends it is consumed, so the
// next value begins after it. A quote in the run hands it to the value
// buffer, blanks before the quote counted as trailing, for the states to go
// on with character by character. Returns the last character consumed.
const wchar_t* CProfParser::ValueRun(const wchar_t* at) {
    const wchar_t* end = at;
    for (wchar_t before = 0, c; (c = *end) && c != L'"' && c != L',' && !IsLineEnd(c) &&
                                !(c == L';' && IsBlank(before));
         ++end)
        before = c;
    const wchar_t* last = end;
    while (IsBlank(last[-1]))
        --last;  // stops at `at`, which is no blank
    if (*end == L'"') {
        m_value.AppendRun(at, end);
        m_value.trailing = (uint32_t)(end - last);
        return end - 1;
    }
    m_key->Store(&m_profile->m_arena, at, (uint32_t)(last - at), m_valueIndex++);
    return *end == L',' ? end : end - 1;
}

void CProfParser::Parse(const wchar_t* text) {
    ParseState state = STATE_START;
    wchar_t prev = 0;
    // What follows the "]" of a header is read as a new line.
    bool afterHeader = false;
    for (const wchar_t* at = text; *at; prev = *at++) {
        wchar_t c = *at;
        bool comment = c == L';' && (afterHeader || prev == MARK || IsBlank(prev) || IsLineEnd(prev));
        afterHeader = false;
        switch (state) {
            case STATE_START:
                if (c != MARK) {
                    LogMsg(2, L"Profile: Invalid unicode file");
                    return;
                }
                m_sectionName.Clear();
                m_section = nullptr;
                state = STATE_LINE;
                break;
            case STATE_LINE:
                if (comment) {
                    state = STATE_COMMENT;
                } else if (c == L'[') {
                    m_sectionName.Clear();
                    m_section = nullptr;
                    state = STATE_SECTION;
                } else if (!IsBlank(c) && !IsLineEnd(c)) {
                    m_keyName.Clear();
                    m_keyName.Append(c);
                    state = STATE_KEY;
                }
                break;
            case STATE_COMMENT:
                if (IsLineEnd(c))
                    state = STATE_LINE;
                break;
            case STATE_SECTION:
                if (c == L']' || IsLineEnd(c)) {
                    EndSection();
                    afterHeader = c == L']';
                    state = STATE_LINE;
                } else {
                    m_sectionName.Append(c);
                }
                break;
            case STATE_KEY:
                if (comment || IsLineEnd(c)) {
                    EndKey();
                    state = comment ? STATE_COMMENT : STATE_LINE;
                } else if (c == L'=') {
                    EndKey();
                    m_value.Clear();
                    m_valueIndex = 0;
                    m_quoted = false;
                    state = STATE_VALUE;
                } else if (IsPlain(c)) {
                    const wchar_t* end = PlainRunEnd(at);
                    m_keyName.AppendRun(at, end);
                    at = end - 1;
                } else {
                    m_keyName.Append(c);
                    m_keyName.trailing = IsBlank(c) ? m_keyName.trailing + 1 : 0;
                }
                break;
            case STATE_VALUE:
                if (c == L'"') {
                    m_quoted = !m_quoted;
                } else if (m_quoted) {
                    if (c != L'\r') {
                        m_value.Append(c);
                        m_value.trailing = 0;
                    }
                } else if (comment || IsLineEnd(c)) {
                    if (!m_value.IsEmpty())
                        EndValue();
                    state = comment ? STATE_COMMENT : STATE_LINE;
                } else if (c == L',') {
                    EndValue();
                } else if (IsBlank(c)) {
                    if (!m_value.IsEmpty()) {
                        m_value.Append(c);
                        ++m_value.trailing;
                    }
                } else if (m_value.IsEmpty()) {
                    at = ValueRun(at);
                } else {
                    const wchar_t* end = PlainRunEnd(at + 1);
                    m_value.AppendRun(at, end);
                    at = end - 1;
                }
                break;
        }
    }
    if (state == STATE_KEY) {
        EndKey();
    } else if (state == STATE_VALUE && !m_value.IsEmpty()) {
        EndValue();
    }
}

void ParseText(CProfile* p, const wchar_t* text) {
    CProfParser parser(p);
    parser.Parse(text);
}

void LoadPending(CProfile* p) {
    if (!p->m_pending.Count())
        return;
    // Detach first: nothing a parse does may see the list half-done.
    TArray<HFile> files(p->m_pending);
    p->m_pending.SetCount(0);
    for (HFile file : files) {
        uint32_t bytes = 0;
        const void* text = FileLockText(file, &bytes);
        ParseText(p, (const wchar_t*)text);
        FileUnlock(file, text);
        HandleClose(file);
    }
}

// --- Numbers ---------------------------------------------------------------------

// The value to convert, or null (missing or never set) for the default.
const wchar_t* NumberText(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, uint32_t index) {
    ASSERT(sectionStr);
    ASSERT(keyStr);
    return ProfileObject(profile)->FindValue(sectionStr, keyStr, index);
}

// Logs a conversion that failed (false: use the default) or left characters.
bool CheckConversion(const wchar_t* sectionStr, const wchar_t* keyStr, const wchar_t* text, const wchar_t* end,
                     const wchar_t* typeWord) {
    if (end == text) {
        LogMsg(2, L"The profile string [%s]:%s:'%s' is not a valid %s.", sectionStr, keyStr, text, typeWord);
        return false;
    }
    for (; *end; ++end) {
        if (*end != L' ' && (*end < 9 || *end > 13)) {
            LogMsg(1, L"The profile string [%s]:%s:'%s' contains trailing non-whitespace characters.", sectionStr,
                   keyStr, text);
            break;
        }
    }
    return true;
}

// --- Writer ----------------------------------------------------------------------

void AppendText(TArray<wchar_t>* out, const wchar_t* text) {
    out->Append(text, StrLen(text));
}

// A value that would not read back as it is goes in quotes.
bool NeedsQuotes(const wchar_t* value) {
    if (!*value)
        return false;
    if (IsBlank(value[0]) || IsBlank(value[StrLen(value) - 1]))
        return true;
    for (const wchar_t* at = value; *at; ++at) {
        if (*at == L',' || *at == L'\n' || (*at == L';' && at > value && IsBlank(at[-1])))
            return true;
    }
    return false;
}

void AppendValue(TArray<wchar_t>* out, const CProfSection* s, const CProfKey* k, const wchar_t* value) {
    bool quote = NeedsQuotes(value);
    if (quote)
        out->Add(L'"');
    bool dropped = false;
    for (const wchar_t* at = value; *at; ++at) {
        if (*at == L'"' || *at == L'\r')
            dropped = true;
        else
            out->Add(*at);
    }
    if (quote)
        out->Add(L'"');
    if (dropped)
        LogMsg(2, L"Profile: Value of [%s]:%s holds a double quote or CR, which cannot be saved; dropped them",
               s->m_name, k->m_name);
}

void AppendSection(TArray<wchar_t>* out, const CProfSection* s) {
    out->Add(L'[');
    AppendText(out, s->m_name);
    AppendText(out, L"]\r\n");
    for (const CProfKey* k = s->m_keys.Head(); k; k = s->m_keys.Next(k)) {
        AppendText(out, k->m_name);
        out->Add(L'=');
        for (uint32_t i = 0; i < k->Count(); ++i) {
            if (i)
                out->Add(L',');
            if (const wchar_t* value = k->Value(i))
                AppendValue(out, s, k, value);
        }
        AppendText(out, L"\r\n");
    }
    AppendText(out, L"\r\n");
}

}  // namespace

// --- Public interface ----------------------------------------------------------

HProfile ProfileCreate() {
    return (HProfile)HandleCreate(new CProfile(), "HProfile", 0, nullptr, nullptr);
}

uint32_t ProfileAddFile(HProfile profile, const wchar_t* path) {
    ASSERT(profile);
    ASSERT(path);
    CProfile* prof = dynamic_cast<CProfile*>(HandleGetObject(profile, 0));
    ASSERT(prof);
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_READ, &error);
    if (!file)
        return 0;
    prof->m_pending.Add(file);
    return 1;
}

void ProfileParseText(HProfile profile, const wchar_t* text) {
    ASSERT(text);
    ParseText(ProfileObject(profile), text);
}

const wchar_t* ProfileGetString(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr,
                                const wchar_t* defaultValue, uint32_t index) {
    const wchar_t* value = NumberText(profile, sectionStr, keyStr, index);
    return value && *value ? value : defaultValue;
}

int32_t ProfileGetInt(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, int32_t defaultValue,
                      uint32_t index) {
    const wchar_t* text = NumberText(profile, sectionStr, keyStr, index);
    if (!text)
        return defaultValue;
    wchar_t* end = nullptr;
    int32_t value = StrToInt(text, &end, 0);
    return CheckConversion(sectionStr, keyStr, text, end, L"integer") ? value : defaultValue;
}

uint32_t ProfileGetUnsigned(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr,
                            uint32_t defaultValue, uint32_t index) {
    const wchar_t* text = NumberText(profile, sectionStr, keyStr, index);
    if (!text)
        return defaultValue;
    wchar_t* end = nullptr;
    uint32_t value = StrToUnsigned(text, &end, 0);
    return CheckConversion(sectionStr, keyStr, text, end, L"unsigned integer") ? value : defaultValue;
}

float ProfileGetFloat(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, float defaultValue,
                      uint32_t index) {
    const wchar_t* text = NumberText(profile, sectionStr, keyStr, index);
    if (!text)
        return defaultValue;
    wchar_t* end = nullptr;
    float value = (float)wcstod(text, &end);
    return CheckConversion(sectionStr, keyStr, text, end, L"float") ? value : defaultValue;
}

void ProfileSetString(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, const wchar_t* valuestr,
                      uint32_t index) {
    ASSERT(sectionStr);
    ASSERT(keyStr);
    ASSERT(valuestr);
    CProfile* prof = ProfileObject(profile);
    prof->FindOrCreateKey(sectionStr, keyStr)->Store(&prof->m_arena, valuestr, StrLen(valuestr), index);
}

void ProfileSetValue(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, uint32_t value,
                     uint32_t index) {
    wchar_t text[16];
    StrPrintf(text, 16, L"%u", value);
    ProfileSetString(profile, sectionStr, keyStr, text, index);
}

uint32_t ProfileSave(HProfile profile, const wchar_t* path) {
    // Pending files are parsed (and closed) first, so a profile can be saved
    // over the file it was just given.
    CProfile* prof = ProfileObject(profile);
    ASSERT(path);
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!file)
        return 0;
    TArray<wchar_t> out;
    out.Reserve(65536);
    out.Add(MARK);
    for (const CProfSection* s = prof->m_sections.Head(); s; s = prof->m_sections.Next(s))
        AppendSection(&out, s);
    // UTF-16 little-endian, as the targets store wide characters.
    FileWrite(file, out.Ptr(), out.Bytes());
    HandleClose(file);
    return 1;
}

HProfSectionEnum ProfileSectionEnumCreate(HProfile profile) {
    CProfile* prof = ProfileObject(profile);
    CProfEnum* e = new CProfEnum(prof);
    e->m_section = prof->m_sections.Head();
    return (HProfSectionEnum)HandleCreate(e, "HProfSectionEnum", 0, nullptr, nullptr);
}

const wchar_t* ProfileSectionEnumNext(HProfSectionEnum enumerator) {
    CProfEnum* e = EnumObject(enumerator);
    CProfSection* s = e->m_section;
    if (!s)
        return nullptr;
    e->m_section = e->m_profile->m_sections.Next(s);
    return s->m_name;
}

HProfKeyEnum ProfileKeyEnumCreate(HProfile profile, const wchar_t* sectionStr) {
    ASSERT(sectionStr);
    CProfile* prof = ProfileObject(profile);
    CProfEnum* e = new CProfEnum(prof);
    e->m_section = prof->Find(sectionStr);
    e->m_key = e->m_section ? e->m_section->m_keys.Head() : nullptr;
    return (HProfKeyEnum)HandleCreate(e, "HProfKeyEnum", 0, nullptr, nullptr);
}

const wchar_t* ProfileKeyEnumNext(HProfKeyEnum enumerator) {
    CProfEnum* e = EnumObject(enumerator);
    CProfKey* k = e->m_key;
    if (!k)
        return nullptr;
    e->m_key = e->m_section->m_keys.Next(k);
    return k->m_name;
}
