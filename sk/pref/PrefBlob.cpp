// Account and character preference blobs: the writer, the reader and the
// upgrade of older versions.
//
// Layout (little-endian): u16 version (8 account, 5 character), then sections
// {byte tag, u16 body length, body}, written in the order 'f' flags, 'K' keys
// (account only), 's' strings, 'v' values, 'w' windows, each even when empty.
// A mask of n bytes has bit i (byte i / 8, bit i % 8) for persistent id i;
// n is 4 bytes per 32-bit word the location's highest id needs.
//   'f': byte n, n mask bytes, n value bytes.
//   'K': u16 count, count {u16 action, u16 key code} for keys off the default.
//   'k' (older): byte count, count {byte action, byte key code}.
//   's': per string of the location: byte n (units with terminator, 0 none),
//        n UTF-16 units.
//   'v': byte n, n mask bytes, then per set bit, least significant bit first:
//        2-bit code c and the stored value in 4 << c bits; padded to a byte.
//   'w': byte n, n mask bytes, then per set bit a placement: packed flags
//        (bit 0 shown, bits 1-4 record bits 2-5, 0x20 short horizontal pair,
//        0x40 short vertical pair), then x, w and y, h: short form signed byte
//        and unsigned byte, long form signed and unsigned 16-bit.
// Received blobs are outside input: every read is bounded by the data.
#include "sk/pref/PrefInt.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/services/BitIo.h"
#include "base/services/DataUpgrade.h"

#include <cmath>

namespace {

// --- Bounded reading ----------------------------------------------------------

struct Reader {
    // Borrowed bytes: the reader never copies or frees them, so the buffer must outlive the reader
    // and the mask pointers taken from it.
    const uint8_t* data;
    uint32_t       bytes;
    uint32_t       pos;

    // Holds only while pos <= bytes; otherwise the unsigned subtraction wraps to a huge count and
    // the bounds tests pass. Code that moves pos directly must therefore check Left() first.
    uint32_t Left() const { return bytes - pos; }
    bool Byte(uint32_t* v) {
        if (Left() < 1)
            return false;
        *v = data[pos++];
        return true;
    }
    // A failed read leaves both pos and *v as they were. The word is put together from single
    // bytes, so the data needs no alignment.
    bool Word(uint32_t* v) {
        if (Left() < 2)
            return false;
        *v = (uint32_t)data[pos] | ((uint32_t)data[pos + 1] << 8);
        pos += 2;
        return true;
    }
    // Compares n with what is left instead of computing pos + n, which could wrap for a large n.
    bool Skip(uint32_t n) {
        if (Left() < n)
            return false;
        pos += n;
        return true;
    }
};

void PutByte(TArray<uint8_t>* out, uint32_t v) { out->Add((uint8_t)v); }
void PutWord(TArray<uint8_t>* out, uint32_t v) {
    out->Add((uint8_t)v);
    out->Add((uint8_t)(v >> 8));
}
void PutBytes(TArray<uint8_t>* out, const uint8_t* p, uint32_t n) { out->Append(p, n); }

// Starts a section; EndSection fills in its length.
uint32_t BeginSection(TArray<uint8_t>* out, char tag) {
    // Reserves two zero bytes for the length and returns the index of the first body byte. It is
    // an index and not a pointer because the array may move as the body is added.
    PutByte(out, (uint8_t)tag);
    PutWord(out, 0);
    return out->Count();
}
void EndSection(TArray<uint8_t>* out, uint32_t start) {
    uint32_t length         = out->Count() - start;
    (*out)[start - 2]       = (uint8_t)length;
    (*out)[start - 1]       = (uint8_t)(length >> 8);
}

bool MaskBit(const uint8_t* mask, uint32_t i) { return (mask[i / 8] >> (i % 8)) & 1; }
void SetMaskBit(uint8_t* mask, uint32_t i) { mask[i / 8] |= (uint8_t)(1u << (i % 8)); }

// The mask size of one family of a location: 4 bytes per word the highest
// persistent id needs, 0 when the location has no row of the family.
uint32_t MaskBytes(PrefFamily family, uint32_t location) {
    // Example: a highest id of 86 gives 4 * (86 / 32 + 1) = 12 bytes. A family other than flags
    // and values is looked up as windows, so strings, which have no mask, must not be asked for.
    uint32_t cursor = 0, pref, highest = 0;
    bool     any    = false;
    while (PrefCatNext(family, location, &cursor, &pref)) {
        uint32_t id = family == PREF_FAMILY_FLAG    ? PrefCatFlag(pref).persistentId
                      : family == PREF_FAMILY_VALUE ? PrefCatValue(pref).persistentId
                                                    : PrefCatWindow(pref).persistentId;
        highest     = any && highest > id ? highest : id;
        any         = true;
    }
    // The any flag tells a location whose highest id is 0 (4 bytes) from one without rows (0
    // bytes).
    return any ? 4 * (highest / 32 + 1) : 0;
}

// --- Writing --------------------------------------------------------------------

void WriteFlags(uint32_t location, TArray<uint8_t>* out) {
    uint32_t start = BeginSection(out, 'f');
    uint32_t n     = MaskBytes(PREF_FAMILY_FLAG, location);
    uint8_t  mask[32] = {}, values[32] = {};
    // 32 mask bytes cover ids 0 to 255. Every id set below is less than 8 * n, so this one check
    // before the loop bounds both arrays.
    ASSERT(n <= sizeof(mask));
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_FLAG, location, &cursor, &pref)) {
        uint32_t id = PrefCatFlag(pref).persistentId;
        // The mask bit is set even for a flag that is off. The reader can then tell a flag stored
        // as off from one the blob does not mention, which it leaves unchanged.
        SetMaskBit(mask, id);
        if (PrefGetFlag(pref))
            SetMaskBit(values, id);
    }
    PutByte(out, n);
    PutBytes(out, mask, n);
    PutBytes(out, values, n);
    EndSection(out, start);
}

void WriteKeys(TArray<uint8_t>* out) {
    uint32_t        start    = BeginSection(out, 'K');
    const uint32_t* keys     = PrefGetKeys();
    const uint32_t* defaults = PrefCatDefaultKeys();
    uint32_t        count    = 0;
    // The count stands in front of the entries, so the table is walked twice with the same test;
    // both loops must agree or the reader loses its place.
    for (uint32_t i = 0; i < KEYS; ++i)
        count += keys[i] != defaults[i];
    PutWord(out, count);
    for (uint32_t i = 0; i < KEYS; ++i) {
        if (keys[i] == defaults[i])
            continue;
        const uint32_t* keyPtr = &keys[i];
        // Key codes are 32 bits in memory but 16 in the blob; a larger one would be cut to a
        // different key.
        ASSERT(*keyPtr <= (uint16_t)-1);
        PutWord(out, i);
        PutWord(out, *keyPtr);
    }
    EndSection(out, start);
}

// At most 254 characters: the count byte holds the terminator too.
constexpr uint32_t BLOB_STRING_CHARS = 254;

void WriteStrings(uint32_t location, TArray<uint8_t>* out) {
    uint32_t start  = BeginSection(out, 's');
    uint32_t cursor = 0, pref;
    // Strings carry no id: a string is known only by its place in the catalogue's order for the
    // location. That is why an empty one still writes its zero byte.
    while (PrefCatNext(PREF_FAMILY_STRING, location, &cursor, &pref)) {
        const wchar_t* text  = PrefGetString(pref);
        uint32_t       chars = 0;
        // A stored string may have 255 characters, one more than fits here, so the last character
        // of such a string is left out of the blob.
        while (chars < BLOB_STRING_CHARS && text[chars])
            ++chars;
        if (!chars) {
            PutByte(out, 0);
            continue;
        }
        // "abc" writes the count 4 and then 8 bytes: three units and the terminator.
        PutByte(out, chars + 1);
        for (uint32_t i = 0; i < chars; ++i)
            PutWord(out, (uint16_t)text[i]);
        PutWord(out, 0);
    }
    EndSection(out, start);
}

uint32_t ValueCode(uint32_t value) {
    // The limits are half of what 4, 8, 16 and 32 bits can hold, so the top bit of the three
    // narrower fields stays clear. Thus 7 takes 4 bits, 8 takes 8 and 200 takes 16. The reader
    // accepts any code.
    return value < 8 ? 0 : value < 128 ? 1 : value < 32768 ? 2 : 3;
}

void WriteValues(uint32_t location, TArray<uint8_t>* out) {
    uint32_t start = BeginSection(out, 'v');
    uint32_t n     = MaskBytes(PREF_FAMILY_VALUE, location);
    uint8_t  mask[32] = {};
    // Indexed by persistent id and filled only where the mask bit is set. The catalogue walk need
    // not be in id order, but the stream must be, so values are gathered here first.
    uint32_t stored[256];
    ASSERT(n <= sizeof(mask));
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_VALUE, location, &cursor, &pref)) {
        uint32_t id = PrefCatValue(pref).persistentId;
        SetMaskBit(mask, id);
        stored[id] = PrefGetValueStored(pref);
    }
    PutByte(out, n);
    PutBytes(out, mask, n);
    TArray<uint8_t> stream;
    CBitWriter      bits;
    bits.Init(&stream);
    for (uint32_t id = 0; id < 8 * n; ++id) {
        if (!MaskBit(mask, id))
            continue;
        uint32_t code = ValueCode(stored[id]);
        bits.Write(2, code);
        // Code and value follow each other without alignment: 5 takes 2 + 4 bits and 100 takes 2 +
        // 8, so the two together fill exactly 2 bytes.
        bits.Write(4u << code, stored[id]);
    }
    // Must come before the stream is copied, or the bits of an unfinished last byte would be
    // missing.
    bits.Flush();
    PutBytes(out, stream.Ptr(), stream.Count());
    EndSection(out, start);
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Round(float c) { return (int32_t)std::lround(c); }

// One pair: x and its extent, short when it fits a byte each.
bool PairIsShort(int32_t x, int32_t w) { return w <= 254 && x >= -126 && x <= 126; }
// Expects w >= 0. The form is chosen by the same test that PutPlacement uses for the packed bits,
// so what is written matches what the flags announce.
void PutPair(TArray<uint8_t>* out, int32_t x, int32_t w) {
    if (PairIsShort(x, w)) {
        PutByte(out, (uint8_t)(int8_t)x);
        PutByte(out, (uint32_t)w);
        return;
    }
    // The long form holds 16 bits each: larger coordinates are pinned.
    x = x < -32768 ? -32768 : x > 32767 ? 32767 : x;
    w = w > 0xffff ? 0xffff : w;
    // Without the pinning, the cast would wrap: an x of 40000 would be read back as -25536 instead
    // of 32767.
    PutWord(out, (uint16_t)(int16_t)x);
    PutWord(out, (uint32_t)w);
}

// Turns the four coordinates into a position and an extent per axis, depending on the anchor bits.
// ReadPlacement undoes this and must test the bits in the same order, since 4 wins over 0x10 and 8
// over 0x20.
void PutPlacement(TArray<uint8_t>* out, const PrefWindow& window) {
    int32_t b = Round(window.c1), c = Round(window.c2), d = Round(window.c3), f = Round(window.c4);
    int32_t x, w, y, h;
    if (window.flags & 4) {
        x = b, w = d - b;
    } else if (window.flags & 0x10) {
        x = d, w = b - d;
    } else {
        // With neither anchor bit the extent is the sum of both coordinates: c1 = 10 and c3 = 30
        // give x = 10, w = 40, and reading gives c3 = 40 - 10 = 30.
        x = b, w = b + d;
    }
    if (window.flags & 8) {
        y = c, h = f - c;
    } else if (window.flags & 0x20) {
        y = f, h = c - f;
    } else {
        y = c, h = f + c;
    }
    // Extents are stored unsigned, so a negative one becomes 0. With flag 4, c1 = 50 and c3 = 40
    // are read back as 50 and 50.
    w = w < 0 ? 0 : w;
    h = h < 0 ? 0 : h;
    // Record bits 2 to 5 move down one place, over bit 1, which is not carried. Flags 0x15 become
    // 0x0B, to which the two short-form bits are added.
    uint32_t packed = (window.flags & 1) | ((window.flags >> 1) & 0x1e);
    if (PairIsShort(x, w))
        packed |= 0x20;
    if (PairIsShort(y, h))
        packed |= 0x40;
    PutByte(out, packed);
    PutPair(out, x, w);
    PutPair(out, y, h);
}

void WriteWindows(uint32_t location, TArray<uint8_t>* out) {
    uint32_t   start = BeginSection(out, 'w');
    uint32_t   n     = MaskBytes(PREF_FAMILY_WINDOW, location);
    uint8_t    mask[32] = {};
    PrefWindow windows[256];
    ASSERT(n <= sizeof(mask));
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_WINDOW, location, &cursor, &pref)) {
        PrefWindow window;
        PrefGetWindow(pref, &window);
        // A window with bits 0 and 1 both set is left out and its mask bit stays clear, so reading
        // the blob does not touch that window.
        if ((window.flags & 3) == 3)
            continue;
        uint32_t id = PrefCatWindow(pref).persistentId;
        SetMaskBit(mask, id);
        windows[id] = window;
    }
    PutByte(out, n);
    PutBytes(out, mask, n);
    // Placements carry no id, so they must follow in ascending id order, matching the mask.
    for (uint32_t id = 0; id < 8 * n; ++id) {
        if (MaskBit(mask, id))
            PutPlacement(out, windows[id]);
    }
    EndSection(out, start);
}

// --- Reading --------------------------------------------------------------------

void LogStop(uint32_t location, char tag, uint32_t offset) {
    // The offset is that of the section's tag byte, not of the failing entry. After an upgrade it
    // counts in the upgraded copy, not in the blob received.
    LogMsg(2, "Pref: stopped reading the %s blob at section '%c', offset %u",
           location == PREF_LOCATION_ACCT ? "account" : "character", tag, offset);
}

// On success the mask points into the reader's data and holds n checked bytes, so testing ids
// below 8 * n stays in bounds. n comes from the data and may exceed the 32 bytes the writers
// allow.
bool ReadMask(Reader* r, uint32_t* n, const uint8_t** mask) {
    if (!r->Byte(n) || r->Left() < *n)
        return false;
    *mask = r->data + r->pos;
    r->pos += *n;
    return true;
}

bool ReadFlags(uint32_t location, Reader* r) {
    uint32_t       n;
    const uint8_t* mask;
    if (!ReadMask(r, &n, &mask) || r->Left() < n)
        return false;
    const uint8_t* values = r->data + r->pos;
    r->pos += n;
    for (uint32_t id = 0; id < 8 * n; ++id) {
        uint32_t pref;
        if (!MaskBit(mask, id))
            continue;
        const PrefFlagInfo* info = PrefCatFindFlag(id, &pref);
        // An id that is unknown, or that belongs to the other location, is passed over without
        // failing the section.
        if (info && info->location == location)
            PrefSetFlagInt(pref, MaskBit(values, id), false);
    }
    return true;
}

bool ReadKeys(uint32_t location, Reader* r, bool wide) {
    uint32_t count;
    if (!(wide ? r->Word(&count) : r->Byte(&count)))
        return false;
    uint32_t keys[KEYS];
    // Starts from the keys now in force. The blob lists only keys off the default, so an action it
    // does not mention keeps its current key and does not return to the default.
    for (uint32_t i = 0; i < KEYS; ++i)
        keys[i] = PrefGetKeys()[i];
    uint32_t used = 0;
    for (; used < count; ++used) {
        uint32_t action, key;
        bool     ok = wide ? (r->Word(&action) && r->Word(&key)) : (r->Byte(&action) && r->Byte(&key));
        // The action indexes the local table, so it must be checked before the store below.
        if (!ok || action >= KEYS)
            break;
        keys[action] = key;
    }
    // Reached even after a bad entry, so the entries before it take effect though the function
    // then returns false. In a character blob the keys are read to move past them but not applied.
    if (location == PREF_LOCATION_ACCT)
        PrefSetKeysInt(keys, false);
    return used == count;
}

bool ReadStrings(uint32_t location, Reader* r) {
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_STRING, location, &cursor, &pref)) {
        uint32_t n;
        if (!r->Byte(&n))
            return false;
        // A zero count leaves the current string as it is; it does not clear it.
        if (!n)
            continue;
        if (r->Left() < 2 * n)
            return false;
        wchar_t text[PREF_STRING_CHARS];
        uint32_t i = 0;
        for (; i < n; ++i) {
            text[i] = (wchar_t)(r->data[r->pos + 2 * i] | (r->data[r->pos + 2 * i + 1] << 8));
            if (!text[i])
                break;
        }
        text[i < n ? i : n] = 0;   // n is at most 255: room for the terminator
        // Moves past all n units even when a terminator came earlier, so the next string starts at
        // the right byte.
        r->pos += 2 * n;
        PrefSetStringInt(pref, text, false);
    }
    return true;
}

// A value whose clamp changes it is logged, then stored clamped.
void ApplyStoredValue(uint32_t location, uint32_t pref, uint32_t stored) {
    const PrefValueInfo& info = PrefCatValue(pref);
    // The clamp is called here only to decide on the log line, and rows with a mapping are not
    // checked. The value passed on below is the raw one.
    if (!info.getMappingProc && info.clampProc && info.clampProc(pref, stored) != stored)
        LogMsg(2, "Pref: stored value out of range (%s blob, pref: %u, value: %u)",
               location == PREF_LOCATION_ACCT ? "account" : "character", pref, stored);
    PrefSetValueStoredInt(pref, stored, false);
}

bool ReadValues(uint32_t location, Reader* r) {
    uint32_t       n;
    const uint8_t* mask;
    if (!ReadMask(r, &n, &mask))
        return false;
    CBitReader bits;
    // The bit reader covers all that is left of the blob, not just this section; the mask alone
    // decides where the values end.
    bits.Init(r->data + r->pos, r->Left());
    uint32_t used = 0;
    for (uint32_t id = 0; id < 8 * n; ++id) {
        if (!MaskBit(mask, id))
            continue;
        // Read before the id is looked up: an unknown value must still be consumed, because its
        // width is known only from its code.
        uint32_t code  = bits.Read(2);
        uint32_t value = bits.Read(4u << code);
        // One test after both reads covers the code and the value. Values already applied stay
        // applied.
        if (bits.Error())
            return false;
        used += 2 + (4u << code);
        uint32_t             pref;
        const PrefValueInfo* info = PrefCatFindValue(id, &pref);
        if (info && info->location == location)
            ApplyStoredValue(location, pref, value);
    }
    // The bit reader does not move pos, so the bits used are counted and rounded up to whole
    // bytes: 16 bits advance 2 bytes, 17 advance 3.
    r->pos += (used + 7) / 8;
    return true;
}

bool ReadPair(Reader* r, bool isShort, int32_t* x, int32_t* w) {
    uint32_t a, b;
    // The position is sign-extended from its stored width and the extent is not: 0xF6 gives x =
    // -10 but w = 246.
    if (isShort) {
        if (!r->Byte(&a) || !r->Byte(&b))
            return false;
        *x = (int8_t)a;
    } else {
        if (!r->Word(&a) || !r->Word(&b))
            return false;
        *x = (int16_t)a;
    }
    *w = (int32_t)b;
    return true;
}

bool ReadPlacement(Reader* r, PrefWindow* window) {
    uint32_t packed;
    int32_t  x, w, y, h;
    if (!r->Byte(&packed) || !ReadPair(r, (packed & 0x20) != 0, &x, &w) || !ReadPair(r, (packed & 0x40) != 0, &y, &h))
        return false;
    // The reverse of the shift in PutPlacement: packed 0x0B gives 1 | (0x0A << 1) = 0x15. The two
    // form bits are masked out.
    uint32_t flags = (packed & 1) | ((packed & 0x1e) << 1);
    window->flags  = flags;
    if (flags & 4) {
        window->c1 = (float)x, window->c3 = (float)(x + w);
    } else if (flags & 0x10) {
        window->c3 = (float)x, window->c1 = (float)(x + w);
    } else {
        window->c1 = (float)x, window->c3 = (float)(w - x);
    }
    if (flags & 8) {
        window->c2 = (float)y, window->c4 = (float)(y + h);
    } else if (flags & 0x20) {
        window->c4 = (float)y, window->c2 = (float)(y + h);
    } else {
        window->c2 = (float)y, window->c4 = (float)(h - y);
    }
    return true;
}

bool ReadWindows(uint32_t location, Reader* r) {
    uint32_t       n;
    const uint8_t* mask;
    if (!ReadMask(r, &n, &mask))
        return false;
    for (uint32_t id = 0; id < 8 * n; ++id) {
        if (!MaskBit(mask, id))
            continue;
        PrefWindow window;
        // Reads the placement before looking up the id, since skipping an unknown window also
        // needs its packed flags.
        if (!ReadPlacement(r, &window))
            return false;
        uint32_t              pref;
        const PrefWindowInfo* info = PrefCatFindWindow(id, &pref);
        if (info && info->location == location)
            PrefSetWindowInt(pref, window, false);
    }
    return true;
}

// Reads the sections; false when an entry stopped the parse.
bool ReadSections(uint32_t location, Reader* r) {
    // One or two trailing bytes cannot hold a section header; they end the loop and count as
    // success.
    while (r->Left() >= 3) {
        uint32_t offset = r->pos;
        uint32_t tag = 0, length = 0;
        r->Byte(&tag);
        r->Word(&length);
        bool ok;
        // The length is used only to skip unknown tags. Each reader of a known tag must leave pos
        // exactly at the end of its body, or the next tag is taken from the wrong byte.
        switch (tag) {
            case 'f': ok = ReadFlags(location, r); break;
            case 'K': ok = ReadKeys(location, r, true); break;
            case 'k': ok = ReadKeys(location, r, false); break;
            case 's': ok = ReadStrings(location, r); break;
            case 'v': ok = ReadValues(location, r); break;
            case 'w': ok = ReadWindows(location, r); break;
            default: ok = r->Skip(length); break;
        }
        if (!ok) {
            LogStop(location, (char)tag, offset);
            return false;
        }
    }
    return true;
}

// --- Upgrades --------------------------------------------------------------------

// Starts the next version: reads the old one and writes old + 1.
bool StartStep(uint32_t bytes, const void* data, Reader* r, TArray<uint8_t>* out) {
    *r = {(const uint8_t*)data, bytes, 0};
    uint32_t version;
    if (!r->Word(&version))
        return false;
    // Each step raises the version by exactly one and leaves the reader just behind the version
    // word.
    PutWord(out, version + 1);
    return true;
}

// Copies an old 'k' body {byte count, count byte pairs}.
bool CopyOldKeys(Reader* r, TArray<uint8_t>* out) {
    uint32_t count;
    if (!r->Byte(&count) || r->Left() < 2 * count)
        return false;
    PutByte(out, count);
    PutBytes(out, r->data + r->pos, 2 * count);
    r->pos += 2 * count;
    return true;
}

// The steps of the versions without lengths whose sections are 'f' and 'k'
// only: 'k' is copied, 'f' is rewritten by convertFlags.
typedef bool (*FlagsConvert)(Reader* r, TArray<uint8_t>* out);
int UpgradeFlagsAndKeys(uint32_t bytes, const void* data, TArray<uint8_t>* out, FlagsConvert convertFlags) {
    Reader r;
    if (!StartStep(bytes, data, &r, out))
        return 0;
    uint32_t tag;
    while (r.Byte(&tag)) {
        PutByte(out, tag);
        // These versions have no section lengths, so an unknown tag cannot be skipped and fails
        // the step. What was already written to out is then incomplete.
        bool ok = tag == 'f' ? convertFlags(&r, out) : tag == 'k' && CopyOldKeys(&r, out);
        if (!ok)
            return 0;
    }
    return 1;
}

// {u16 bits} -> {u16 mask 0x78, u16 values}.
bool AcctFlags1(Reader* r, TArray<uint8_t>* out) {
    uint32_t old;
    if (!r->Word(&old))
        return false;
    PutWord(out, 0x0078);
    // Bits 3 to 5 are kept and bit 6 is inverted: old 0x28 gives 0x28 | 0x40 = 0x68. All other old
    // bits are dropped, matching the mask 0x78.
    PutWord(out, (old & 0x38) | (~old & 0x40));
    return true;
}
int AcctUpgrade1(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    return UpgradeFlagsAndKeys(bytes, data, out, AcctFlags1);
}

// {u16 mask, u16 values} -> {byte 2, mask bytes, value bytes}.
bool AcctFlags2(Reader* r, TArray<uint8_t>* out) {
    uint32_t mask, values;
    if (!r->Word(&mask) || !r->Word(&values))
        return false;
    // Only the count byte is new. A little-endian word has the same layout as two mask bytes, so
    // the bits keep their ids.
    PutByte(out, 2);
    PutWord(out, mask);
    PutWord(out, values);
    return true;
}
int AcctUpgrade2(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    return UpgradeFlagsAndKeys(bytes, data, out, AcctFlags2);
}

// The extent of a version 3 'w' body, clearing the shown bit of windows 44 to
// 72 in the copy.
bool CopyOldWindows(Reader* r, TArray<uint8_t>* out) {
    uint32_t       n;
    const uint8_t* mask;
    if (!ReadMask(r, &n, &mask))
        return false;
    PutByte(out, n);
    PutBytes(out, mask, n);
    for (uint32_t id = 0; id < 8 * n; ++id) {
        if (!MaskBit(mask, id))
            continue;
        uint32_t packed, pref;
        if (!r->Byte(&packed))
            return false;
        // Each pair takes 2 bytes in short form and 4 in long form, so an entry has 4 to 8
        // coordinate bytes after its packed byte.
        uint32_t extent = ((packed & 0x20) ? 2 : 4) + ((packed & 0x40) ? 2 : 4);
        if (r->Left() < extent)
            return false;
        // The range is in preference numbers, not persistent ids, hence the lookup. An id the
        // catalogue does not know is copied unchanged.
        if (PrefCatFindWindow(id, &pref) && pref >= 44 && pref <= 72)
            packed &= ~1u;
        PutByte(out, packed);
        PutBytes(out, r->data + r->pos, extent);
        r->pos += extent;
    }
    return true;
}

// Gives every section the length that version 4 expects. The old bodies have none, so each must be
// walked to find its end.
int AcctUpgrade3(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    Reader r;
    if (!StartStep(bytes, data, &r, out))
        return 0;
    uint32_t tag, n;
    while (r.Byte(&tag)) {
        uint32_t start = BeginSection(out, (char)tag);
        uint32_t from  = r.pos;
        switch (tag) {
            case 'f':
                // The body is the count byte, n mask bytes and n value bytes. The copy below
                // starts at from, so it includes the count.
                if (!r.Byte(&n) || !r.Skip(2 * n))
                    return 0;
                PutBytes(out, r.data + from, r.pos - from);
                break;
            case 'k':
            case 's':
                // An old 's' body is a single string, a count byte and that many 16-bit units,
                // which has the same shape as a count and byte pairs.
                if (!CopyOldKeys(&r, out))
                    return 0;
                break;
            case 'w':
                if (!CopyOldWindows(&r, out))
                    return 0;
                break;
            default: return 0;
        }
        EndSection(out, start);
    }
    return 1;
}

// For steps where only the version number changes. Window resets tied to these versions are made
// in PrefApplyBlob after reading.
int UpgradeCopy(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    Reader r;
    if (!StartStep(bytes, data, &r, out))
        return 0;
    PutBytes(out, r.data + r.pos, r.Left());
    return 1;
}

int CharUpgrade2(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    Reader r;
    uint32_t bits;
    if (!StartStep(bytes, data, &r, out) || !r.Byte(&bits))
        return 0;
    PutByte(out, 'f');
    // Bits 0, 1 and 2 move to ids 3, 4 and 5: an old byte of 5 gives 0x28. The result is a bare
    // word of values, the form CharFlags3 takes in the next step.
    PutWord(out, ((bits & 1) ? 0x08 : 0) | ((bits & 2) ? 0x10 : 0) | ((bits & 4) ? 0x20 : 0));
    // Version 2 has no key count: the pairs run to the end of the blob. An odd byte, or more pairs
    // than the new count byte can hold, refuses the upgrade.
    uint32_t pairs = r.Left() / 2;
    if (r.Left() % 2 || pairs > 255)
        return 0;
    if (pairs) {
        PutByte(out, 'k');
        PutByte(out, pairs);
        PutBytes(out, r.data + r.pos, 2 * pairs);
    }
    return 1;
}

// {u16 values} -> {u16 mask equal to the values, u16 values}.
bool CharFlags3(Reader* r, TArray<uint8_t>* out) {
    uint32_t values;
    if (!r->Word(&values))
        return false;
    // With the mask equal to the values only flags that are on are carried; the others count as
    // not mentioned and keep their current state when the blob is applied.
    PutWord(out, values);
    PutWord(out, values);
    return true;
}
int CharUpgrade3(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    return UpgradeFlagsAndKeys(bytes, data, out, CharFlags3);
}

// Skips a version 4 character 'w' body: byte count, then per entry a byte id,
// the packed flags and the coordinate bytes they call for.
bool SkipOldCharWindows(Reader* r) {
    uint32_t count, id, packed;
    if (!r->Byte(&count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!r->Byte(&id) || !r->Byte(&packed))
            return false;
        if (!r->Skip(((packed & 0x20) ? 2 : 4) + ((packed & 0x40) ? 2 : 4)))
            return false;
    }
    return true;
}

int CharUpgrade4(uint32_t bytes, const void* data, void*, TArray<uint8_t>* out) {
    Reader r;
    if (!StartStep(bytes, data, &r, out))
        return 0;
    // Only the flags survive this step. Keys and windows are dropped, but they must still be
    // walked because nothing gives their length.
    uint32_t tag, mask, values, count;
    while (r.Byte(&tag)) {
        if (tag == 'f') {
            if (!r.Word(&mask) || !r.Word(&values))
                return 0;
            uint32_t start = BeginSection(out, 'f');
            PutByte(out, 2);
            PutWord(out, mask);
            PutWord(out, values);
            EndSection(out, start);
        } else if (tag == 'k') {
            if (!r.Byte(&count) || !r.Skip(2 * count))
                return 0;
        } else if (tag != 'w' || !SkipOldCharWindows(&r)) {
            return 0;
        }
    }
    return 1;
}

// Indexed by the version a step starts from: entry 1 makes version 2 and entry 7 makes version 8.
// Raising the version constant needs a new last entry, or that slot is null.
const DataUpgradeProc s_acctUpgrades[PREF_ACCT_VERSION] = {
    nullptr, AcctUpgrade1, AcctUpgrade2, AcctUpgrade3, UpgradeCopy, UpgradeCopy, UpgradeCopy, UpgradeCopy,
};
const DataUpgradeProc s_charUpgrades[PREF_CHAR_VERSION] = {
    nullptr, nullptr, CharUpgrade2, CharUpgrade3, CharUpgrade4,
};

}  // namespace

void PrefBuildBlob(uint32_t location, TArray<uint8_t>* out) {
    ASSERT(location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR);
    // Drops what the caller's array held, so the version word comes first.
    out->Trim(0);
    PutWord(out, location == PREF_LOCATION_ACCT ? PREF_ACCT_VERSION : PREF_CHAR_VERSION);
    WriteFlags(location, out);
    if (location == PREF_LOCATION_ACCT)
        WriteKeys(out);
    WriteStrings(location, out);
    WriteValues(location, out);
    WriteWindows(location, out);
}

void PrefApplyBlob(uint32_t location, uint32_t bytes, const void* data) {
    ASSERT(location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR);
    const char* name    = location == PREF_LOCATION_ACCT ? "account" : "character";
    uint32_t    version = location == PREF_LOCATION_ACCT ? PREF_ACCT_VERSION : PREF_CHAR_VERSION;
    Reader      head    = {(const uint8_t*)data, bytes, 0};
    uint32_t    stored;
    // Word must succeed before stored is compared. When it fails stored is never set, which is why
    // the log line prints 0 for fewer than 2 bytes.
    if (!head.Word(&stored) || stored > version) {
        LogMsg(2, "Pref: %s blob refused (%u bytes, version %u)", name, bytes, bytes >= 2 ? stored : 0);
        return;
    }
    // Declared outside the block below because data may point into it until the sections have been
    // read.
    TArray<uint8_t> upgraded;
    if (stored < version) {
        const DataUpgradeProc* steps = location == PREF_LOCATION_ACCT ? s_acctUpgrades : s_charUpgrades;
        uint32_t filteredVersion     = DataUpgrade(bytes, data, stored, version, steps, nullptr, &upgraded);
        const uint32_t* filteredVersionPtr = &filteredVersion;
        if (*filteredVersionPtr != version) {
            LogMsg(2, "Pref: %s blob version %u cannot be upgraded", name, stored);
            return;
        }
        // The steps write the version word themselves, so this checks that the last one produced
        // the version DataUpgrade reported.
        ASSERT(upgraded.Count() >= 2 && (uint32_t)(upgraded[0] | (upgraded[1] << 8)) == version);
        data  = upgraded.Ptr();
        bytes = upgraded.Count();
    }
    // Starts behind the version word; both ways here have made sure that at least 2 bytes exist.
    Reader r = {(const uint8_t*)data, bytes, 2};
    // A parse that stopped early skips the window resets too, but keeps the entries already
    // applied.
    if (!ReadSections(location, &r) || location != PREF_LOCATION_ACCT)
        return;
    // Windows put back to their default after reading an account blob of exactly that version. The
    // test uses the version received, not the upgraded one: version 4 resets windows 18 and 56 but
    // not 7, and version 3 resets none.
    static const struct {
        uint32_t version, window;
    } resets[] = {{4, 18}, {4, 56}, {5, 7}, {6, 73}, {7, 55}};
    for (const auto& reset : resets) {
        if (reset.version != stored)
            continue;
        PrefWindow window;
        PrefGetWindowDefaultRecord(reset.window, &window);
        // Must come after the sections are read, or the placement in the blob would replace the
        // default again.
        PrefSetWindowInt(reset.window, window, false);
    }
}
