// Token tables: a fixed set of keywords mapped to integer ids, looked up
// without regard to the case of A-Z, either as a whole word or as a keyword
// at the start of a text being scanned.
//
// A table is built once from a static array (the keywords are not copied and
// must outlive it) and only read afterwards, from any thread. Keywords that
// share their first m_hashLength characters sit on one probe chain in array
// order, so for prefix matching a longer keyword must come before every
// keyword that is its prefix ("<brx" before "<br" before "<b").
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

class CTokenTable {
public:
    struct Token {
        const wchar_t* keyword;
        uint32_t       id;
    };

    CTokenTable() : m_hashLength(0), m_slotMask(0) {}
    CTokenTable(uint32_t count, const Token tokens[]) : CTokenTable() { Initialize(count, tokens); }

    // count must not be 0 and no keyword may be empty.
    void Initialize(uint32_t count, const Token tokens[]);
    // 1 and the id when a keyword equals the whole word; else 0 and -1.
    int  Find(const wchar_t* word, uint32_t* id) const;
    // 1 and the id when *text begins with a keyword, *text then moved past it;
    // else 0, -1 and *text unchanged.
    int  FindPrefix(const wchar_t** text, uint32_t* id) const;

private:
    struct Slot {
        const wchar_t* keyword;
        uint32_t       id;
        uint32_t       hash;
        uint32_t       length;
    };
    const Slot* Lookup(const wchar_t* text, bool prefix) const;

    TArray<Slot> m_slots;
    uint32_t     m_hashLength;
    uint32_t     m_slotMask;
};

// The tables built at start-up.
enum TokenTableId : uint32_t {
    TOKEN_TABLE_ALIGN,       // "center" 1, "left" 2, "right" 3
    TOKEN_TABLE_MARKUP_PARAM,// markup tag parameter names ("halign=" 0 ... "text=" 11)
    TOKEN_TABLE_COLOR,       // named colours, ids are ARGB values
    TOKEN_TABLE_MARKUP_TAG,  // markup tags, TOKEN_TAG_* ids
    TOKEN_TABLE_SECTION,     // "{s}" 0, "{sc}" 1
    TOKEN_TABLE_LANG_FLAGS,  // language and region flag bits
    TOKEN_TABLES
};

// Markup tag ids: an opening tag of a pair is TOKEN_TAG_OPEN + n, its closing
// tag TOKEN_TAG_CLOSE + n; single tags are plain numbers.
enum : uint32_t {
    TOKEN_TAG_OPEN  = 0x40000000,
    TOKEN_TAG_CLOSE = 0xC0000000,
};

const CTokenTable& TokenTableGet(TokenTableId table);
