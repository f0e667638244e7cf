// The development login server's friend list (the friend client's reading,
// sk/friend/Friend.h): a notice {category | status << 8 | mission << 16,
// guid, friend name, character name} per entry; adds by name (26), moves by
// guid (12) and removals (27) answered with the entry's notice and the
// request's close (27 without an error). A name the server does not know is
// a character of that name, online; a rename is an add whose first name is
// an entry's friend name.
#pragma once
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

struct GcLoopbackFriend {
    uint8_t      guid[16];
    std::wstring friendName;
    std::wstring characterName;
    uint32_t     category;
    uint32_t     status;
};

inline CGcRecord GcLoopbackFriendEntryNotice(const GcLoopbackFriend& f) {
    return CGcRecord(11).U32(f.category | f.status << 8).Raw(f.guid, 16).Str(f.friendName, 20).Str(f.characterName, 20);
}

class CGcLoopbackFriends {
public:
    // An online friend playing under its own name.
    void AddOnline(const std::wstring& name) { NewEntry(name, name, 1, 1); }
    void SendAll(CGcTestServer& auth) const {
        for (const GcLoopbackFriend& f : m_entries)
            auth.Send(GcLoopbackFriendEntryNotice(f));
    }
    // Answers a friend request; false for other messages. *line: what the
    // server's log shows.
    bool Answer(CGcTestServer& auth, const GcTestRecord& r, std::string* line) {
        if (r.code == 26) {
            uint32_t category = r.U32(8);
            std::wstring first = Field(r, 12), second = Field(r, 52);
            if (category < 1 || category > 2 || first.empty() || second.empty())
                return Close(auth, r, 13, "friend add refused", line);
            GcLoopbackFriend* f = Find(first);
            if (f)
                f->friendName = second, f->category = category;
            else
                f = &NewEntry(second, first, category, 1);
            auth.Send(GcLoopbackFriendEntryNotice(*f));
            return Close(auth, r, 0, "friend added", line);
        }
        if (r.code == 12 || r.code == 27) {
            GcLoopbackFriend* f = FindGuid(r, r.code == 12 ? 12 : 8);
            if (!f)
                return Close(auth, r, 13, "friend request for an unknown guid refused", line);
            if (r.code == 12) {
                f->category = r.U32(8) == 2 ? 2 : 1;
                auth.Send(GcLoopbackFriendEntryNotice(*f));
                return Close(auth, r, 0, "friend moved", line);
            }
            f->category = 0;
            auth.Send(GcLoopbackFriendEntryNotice(*f));
            Erase(f);
            return Close(auth, r, 0, "friend removed", line);
        }
        if (r.code == 14) {
            *line = "own status " + std::to_string(r.U32(4));
            return true;
        }
        return false;
    }

private:
    std::vector<GcLoopbackFriend> m_entries;
    uint8_t                       m_nextGuid = 1;

    static std::wstring Field(const GcTestRecord& r, uint32_t offset) {
        std::wstring s;
        for (uint32_t i = 0; i < 20 && offset + 2 * i + 2 <= r.bytes.size(); ++i) {
            wchar_t c = (wchar_t)((uint8_t)r.bytes[offset + 2 * i] | (uint8_t)r.bytes[offset + 2 * i + 1] << 8);
            if (!c)
                break;
            s += c;
        }
        return s;
    }
    GcLoopbackFriend& NewEntry(const std::wstring& friendName, const std::wstring& characterName, uint32_t category,
                               uint32_t status) {
        GcLoopbackFriend f = {};
        f.guid[0] = m_nextGuid++;
        f.guid[15] = 0x5a;
        f.friendName = friendName;
        f.characterName = characterName;
        f.category = category;
        f.status = status;
        m_entries.push_back(f);
        return m_entries.back();
    }
    GcLoopbackFriend* Find(const std::wstring& name) {
        for (GcLoopbackFriend& f : m_entries)
            if (!_wcsicmp(f.friendName.c_str(), name.c_str()))
                return &f;
        return nullptr;
    }
    GcLoopbackFriend* FindGuid(const GcTestRecord& r, uint32_t offset) {
        if (offset + 16 > r.bytes.size())
            return nullptr;
        for (GcLoopbackFriend& f : m_entries)
            if (!memcmp(f.guid, r.bytes.data() + offset, 16))
                return &f;
        return nullptr;
    }
    void Erase(GcLoopbackFriend* f) { m_entries.erase(m_entries.begin() + (f - m_entries.data())); }
    static bool Close(CGcTestServer& auth, const GcTestRecord& r, uint32_t error, const char* what, std::string* line) {
        auth.Send(CGcRecord(27).U32(r.U32(4)).U32(error).U32(0).U32(0));
        *line = what;
        return true;
    }
};
