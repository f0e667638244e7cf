// Template code texts (layout in AccountTemplate.h) and the secondary
// profession rules of skill templates.
#include "sk/account/AccountTemplate.h"

#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/services/BitIo.h"
#include "sk/const/Const.h"

#include <cstring>

namespace {

// Converts skill and equipment templates to short base-64 texts and back. Encoding checks the
// data, packs the fields behind a type and version header and spells the bytes with ToText.
// Decoding runs FromText, checks the header, reads the fields through CFieldReader and accepts
// them only when Done agrees. The encode and decode lambdas of a type must list the same fields
// with the same widths and order, as nothing in the text names them. The last two functions find
// and clear a secondary profession that a skill template does not use.
constexpr uint32_t TYPE_SKILL_CODE = 14;
constexpr uint32_t TYPE_EQUIP_CODE = 15;
constexpr uint32_t VERSION         = 0;
constexpr uint32_t EQUIP_SLOTS     = 9;
constexpr uint32_t ATTRIB_VALUES   = 256;
// 128 characters of 6 bits are 768 bits, or 96 bytes; the character limit in FromText is what
// keeps its writes inside a buffer of this size.
constexpr uint32_t CODE_BYTES      = ACCOUNT_TEMPLATE_CODE_CHARS * 3 / 4;

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return c - L'A';
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 26;
    if (c >= L'0' && c <= L'9')
        return c - L'0' + 52;
    if (c == L'+')
        return 62;
    if (c == L'/')
        return 63;
    return -1;
}

// Takes the low bits first, unlike common base-64. The single byte 14 gives "O" for its low six
// bits and "A" for the two left over.
void ToText(const TArray<uint8_t>& bytes, std::wstring* text) {
    text->clear();
    uint32_t acc = 0, bits = 0;
    for (uint32_t i = 0; i < bytes.Count(); ++i) {
        acc |= (uint32_t)bytes[i] << bits;
        bits += 8;
        while (bits >= 6) {
            text->push_back((wchar_t)BASE64[acc & 63]);
            acc >>= 6;
            bits -= 6;
        }
    }
    if (bits)
        text->push_back((wchar_t)BASE64[acc & 63]);
}

// The bytes of a code text: only the alphabet, at most CODE_CHARS, and no
// bits set past the last whole byte (one text per code).
bool FromText(const wchar_t* text, uint8_t* bytes, uint32_t* count) {
    uint32_t acc = 0, bits = 0, n = 0, chars = 0;
    for (const wchar_t* p = text; *p; ++p) {
        int v = Base64Value(*p);
        if (v < 0 || ++chars > ACCOUNT_TEMPLATE_CODE_CHARS)
            return false;
        acc |= (uint32_t)v << bits;
        bits += 6;
        // At most 7 bits wait here before a character adds 6, so one character completes at most
        // one byte.
        if (bits >= 8) {
            bytes[n++] = (uint8_t)acc;
            acc >>= 8;
            bits -= 8;
        }
    }
    // Leftover bits must be zero and fewer than six; six would mean a whole character that adds no
    // byte. An empty text fails on n, so on success bytes[0] is always set.
    if (acc || bits >= 6 || !n)
        return false;
    *count = n;
    return true;
}

// A reader over the decoded bytes that remembers the first field out of its
// bound.
class CFieldReader {
public:
    CFieldReader(const uint8_t* bytes, uint32_t count) : m_count(count) { m_bits.Init(bytes, count); }
    // The next field; 0 when it is not below bound (0: any value).
    uint32_t Field(uint32_t width, uint32_t bound) {
        uint32_t v = m_bits.Read(width);
        m_used += width;
        // A bad field reads as 0 and decoding runs on; a bad count therefore gives no loop passes
        // and cannot index past an array. Done reports the failure at the end.
        if (bound && v >= bound) {
            m_bad = true;
            return 0;
        }
        return v;
    }
    // Every field in bound, every byte used, only zero padding.
    bool Done() {
        // The outer % 8 makes the padding 0 when the fields end on a byte. A skill code without
        // attributes uses 116 bits, so 4 bits of padding make 15 bytes, and any other byte count
        // is refused.
        uint32_t pad = (8 - m_used % 8) % 8;
        if (m_bits.Read(pad))
            m_bad = true;
        return !m_bad && !m_bits.Error() && (m_used + pad) / 8 == m_count;
    }

private:
    CBitReader m_bits;
    uint32_t   m_count;
    uint32_t   m_used = 0;
    bool       m_bad  = false;
};

bool DecodeBytes(const wchar_t* text, uint32_t type, uint8_t* bytes, uint32_t* count) {
    if (!text || !FromText(text, bytes, count))
        return false;
    // The low four bits hold the type and the high four the version, so a skill code starts with
    // byte 14 and an equipment code with 15.
    return (bytes[0] & 15) == type && (bytes[0] >> 4) == VERSION;
}

bool SkillInBounds(const AccountTemplateDataSkill& d) {
    if (d.profPrimary >= CHAR_PROFESSIONS || d.profSecondary >= CHAR_PROFESSIONS ||
        d.attribCount > ACCOUNT_TEMPLATE_ATTRIBS)
        return false;
    // Entries past attribCount are not checked, because the encoder does not write them; the eight
    // skills are all written and so all checked.
    for (uint32_t i = 0; i < d.attribCount; ++i)
        if (d.attrib[i] >= CONST_ATTRIBUTES || d.attribValue[i] >= ATTRIB_VALUES)
            return false;
    for (uint32_t s : d.skill)
        if (s >= CONST_SKILLS)
            return false;
    return true;
}

bool EquipInBounds(const AccountTemplateDataEquip& d) {
    if (d.count > ACCOUNT_TEMPLATE_EQUIP_ITEMS)
        return false;
    for (uint32_t i = 0; i < d.count; ++i) {
        const AccountTemplateEquipItem& r = d.item[i];
        if (r.equipSlot >= EQUIP_SLOTS || r.pvpItemIndex >= ACCOUNT_TEMPLATE_PVP_ITEMS ||
            r.unlockCount > ACCOUNT_TEMPLATE_UNLOCKS)
            return false;
        // Checks all three ids whatever unlockCount says, since all three are written; unused ones
        // must still be in range, such as 0.
        for (uint32_t u : r.unlockId)
            if (u >= ACCOUNT_TEMPLATE_PVP_UNLOCKS)
                return false;
    }
    return true;
}

// The profession a skill belongs to (CHAR_PROFESSIONS for none or an unknown
// id).
uint32_t SkillProfession(uint32_t skill) {
    if (skill >= CONST_SKILLS)
        return CHAR_PROFESSIONS;
    return ConstSkillGetData(skill)->profession;
}

// The code text of a type's fields (written by body after the header);
// nothing for data out of bounds.
template <class Body>
uint32_t Encode(bool inBounds, const char* what, uint32_t type, std::wstring* text, Body body) {
    // Cleared before the bounds test, so a refused template leaves no older text behind.
    text->clear();
    if (!inBounds) {
        LogMsg(2, "%s template out of bounds: no code", what);
        return 0;
    }
    TArray<uint8_t> bytes;
    CBitWriter      w;
    w.Init(&bytes);
    w.Write(4, type);
    w.Write(4, VERSION);
    body(w);
    w.Flush();
    ToText(bytes, text);
    return 1;
}

// Decodes a code of a type into *data (body reads the fields after the
// header); zeroed data and error 1 when the text is no such code.
template <class Data, class Body>
uint32_t Decode(const wchar_t* text, uint32_t type, Data* data, uint32_t* error, Body body) {
    memset(data, 0, sizeof(*data));
    uint8_t  bytes[CODE_BYTES];
    uint32_t count = 0;
    bool     ok    = DecodeBytes(text, type, bytes, &count);
    if (ok) {
        CFieldReader r(bytes, count);
        // Steps over the header that DecodeBytes has already checked; it still counts towards the
        // bits Done adds up.
        r.Field(8, 0);
        body(r);
        ok = r.Done();
    }
    // The body may have filled part of the data before a later field failed, so it is wiped again.
    if (!ok)
        memset(data, 0, sizeof(*data));
    if (error)
        *error = ok ? 0 : 1;
    return ok;
}

}  // namespace

uint32_t AccountCliSkillTemplateEncode(const AccountTemplateDataSkill& data, std::wstring* text) {
    return Encode(SkillInBounds(data), "Skill", TYPE_SKILL_CODE, text, [&](CBitWriter& w) {
        w.Write(4, data.profPrimary);
        w.Write(4, data.profSecondary);
        w.Write(4, data.attribCount);
        for (uint32_t i = 0; i < data.attribCount; ++i) {
            w.Write(6, data.attrib[i]);
            w.Write(8, data.attribValue[i]);
        }
        for (uint32_t s : data.skill)
            w.Write(12, s);
    });
}

uint32_t AccountCliEquipTemplateEncode(const AccountTemplateDataEquip& data, std::wstring* text) {
    return Encode(EquipInBounds(data), "Equipment", TYPE_EQUIP_CODE, text, [&](CBitWriter& w) {
        w.Write(3, data.count);
        for (uint32_t i = 0; i < data.count; ++i) {
            const AccountTemplateEquipItem& r = data.item[i];
            w.Write(4, r.equipSlot);
            w.Write(9, r.pvpItemIndex);
            w.Write(2, r.unlockCount);
            for (uint32_t u : r.unlockId)
                w.Write(9, u);
            w.Write(32, r.color);
        }
    });
}

uint32_t AccountCliSkillTemplateDecode(const wchar_t* text, AccountTemplateDataSkill* data, uint32_t* error) {
    return Decode(text, TYPE_SKILL_CODE, data, error, [&](CFieldReader& r) {
        data->profPrimary   = r.Field(4, CHAR_PROFESSIONS);
        data->profSecondary = r.Field(4, CHAR_PROFESSIONS);
        // The bound is exclusive, hence the + 1: 12 attributes pass, while 13 to 15 fit the four
        // bits but are refused.
        data->attribCount   = r.Field(4, ACCOUNT_TEMPLATE_ATTRIBS + 1);
        for (uint32_t i = 0; i < data->attribCount; ++i) {
            data->attrib[i]      = r.Field(6, CONST_ATTRIBUTES);
            data->attribValue[i] = r.Field(8, ATTRIB_VALUES);
        }
        for (uint32_t& s : data->skill)
            s = r.Field(12, CONST_SKILLS);
    });
}

uint32_t AccountCliEquipTemplateDecode(const wchar_t* text, AccountTemplateDataEquip* data, uint32_t* error) {
    return Decode(text, TYPE_EQUIP_CODE, data, error, [&](CFieldReader& r) {
        data->count = r.Field(3, ACCOUNT_TEMPLATE_EQUIP_ITEMS + 1);
        for (uint32_t i = 0; i < data->count; ++i) {
            AccountTemplateEquipItem& e = data->item[i];
            e.equipSlot    = r.Field(4, EQUIP_SLOTS);
            e.pvpItemIndex = r.Field(9, ACCOUNT_TEMPLATE_PVP_ITEMS);
            e.unlockCount  = r.Field(2, ACCOUNT_TEMPLATE_UNLOCKS + 1);
            for (uint32_t& u : e.unlockId)
                u = r.Field(9, ACCOUNT_TEMPLATE_PVP_UNLOCKS);
            e.color = r.Field(32, 0);
        }
    });
}

bool AccountCliSkillTemplateUsesSecondary(const AccountTemplateDataSkill& data) {
    uint32_t second = data.profSecondary;
    // Profession 0 counts as having no secondary.
    if (second == 0 || second >= CHAR_PROFESSIONS)
        return false;
    // The data need not have passed SkillInBounds, so the count is capped to keep the loop inside
    // the array.
    uint32_t attribs = data.attribCount < ACCOUNT_TEMPLATE_ATTRIBS ? data.attribCount : ACCOUNT_TEMPLATE_ATTRIBS;
    for (uint32_t i = 0; i < attribs; ++i)
        if (data.attrib[i] < CONST_ATTRIBUTES && ConstAttribGetProfession(data.attrib[i]) == second)
            return true;
    // Skill 0 is skipped. An unknown id yields CHAR_PROFESSIONS, which never equals second after
    // the test above.
    for (uint32_t s : data.skill)
        if (s && SkillProfession(s) == second)
            return true;
    return false;
}

// Also resets a secondary that is out of range, because the test returns false for it.
void AccountCliSkillTemplateTrimSecondary(AccountTemplateDataSkill* data) {
    if (!AccountCliSkillTemplateUsesSecondary(*data))
        data->profSecondary = 0;
}
