// What the guild window's pages share: the date and travel helpers and the
// category frame of the roster and the alliance page.
#pragma once
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>
#include <string>

// A packed date as a literal "year-month-day" of the local calendar.
std::wstring GuildUiDateText(uint32_t packed);
// The page of a scrolling view (the list it holds).
uint32_t GuildUiViewPage(uint32_t view);
// Asks to travel to the guild hall of a 16-byte guild key (null: nothing).
void GuildUiTravelToKey(const uint8_t* key);
// Creates a tabard child of the frame, hidden until it has a cape.
uint32_t GuildUiCreateTabard(uint32_t parent, uint32_t styles, uint32_t childCode);
// Shows the guild's cape on the tabard (guild 0: the player's); hides the
// tabard while the guild has none (not held, or below its cape standing).
void GuildUiShowTabard(uint32_t tabard, uint32_t guild);

// A collapsible category of entries: a group header, the invite edit and
// hint some categories have, and a selectable list of entries of one fixed
// height; its collapsed state is bit m_key of a mask of GuildUiContext. An
// entry's selection goes to the parent as GUILD_CATEGORY_NOTIFY_SELECTION
// {id}, a double click as GUILD_CATEGORY_NOTIFY_DOUBLE {id}.
class CGuildCategory : public CUiCtl {
public:
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnSize(void* record) override;
    void OnMeasure(void* record) override;

    // The messages every category answers alike: is-empty and remove (true
    // when answered).
    bool CommonMsg(const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

protected:
    // Removes the entry of that id; false when it holds none.
    virtual bool Remove(uint32_t id) = 0;
    // Makes the header (open), the list with its sort function and applies
    // the collapsed state of the mask.
    void CreateParts(uint32_t key, uint32_t (*sort)(uint32_t, uint32_t), uint32_t* mask, float entryHeight);
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Entry(uint32_t id) const;
    void     SetHeaderText(const std::wstring& coded);
    // Shows the hint (0: none) and offers the invite edit of that type
    // (null: none), each made or destroyed as needed.
    void     SetHintAndEdit(uint32_t hint, const uint32_t* inviteType);

    uint32_t  m_key = 0;
    uint32_t  m_count = 0;   // the entries, for the layout

private:
    void ShowBody(bool open);
    void Arrange(float width, float height, FrameSize* wanted);

    uint32_t* m_mask = nullptr;
    float     m_entryHeight = 0;
};
