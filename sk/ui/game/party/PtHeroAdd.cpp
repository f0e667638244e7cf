// The add-hero list of the player's own entry in an outpost.
#include "sk/ui/game/party/PtHeroAdd.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Offers the pool's heroes in a drop list and adds the chosen one to the party. Fill rebuilds the
// items from PtHeroAddCollect, while UpdateShown separately decides through PtHeroAddIsShown
// whether the list is visible. Both run at creation and again when game messages report a change,
// each message kind triggering only the part it can affect. A hidden list takes no height in
// Arrange, so a visibility change also invalidates the frame's size and position.
constexpr uint32_t LIST_STYLES = 0x2300;
constexpr uint32_t TEXT_CHOOSE = 50539, TEXT_PROFESSION_NAME = 1222, TEXT_LITERAL = 8;
constexpr uint32_t PROFESSION_FIRST = 1, PROFESSION_LAST = 10;
constexpr uint32_t MAX_HEROES = 7;
constexpr float    LIST_HEIGHT = 150, INDENT = 20, MEASURE_HEIGHT = 10000;

constexpr uint32_t POOL_MSGS[] = {UI_MSG_HERO_ACTIVATED, UI_MSG_HERO_DATA_ADDED, UI_MSG_HERO_DEACTIVATED};
constexpr uint32_t FLAG_MSGS[] = {UI_MSG_HERO_DISABLED, UI_MSG_HERO_ENABLED};

// Null becomes an empty string, since a wstring must not be built from a null pointer. The owned
// copy also stays valid through the later encode calls that take its c_str().
std::wstring Copy(CodedString text) { return text ? text : L""; }

// The item's text: the profession, then the hero's own name or the name
// of its row.
std::wstring ItemText(const CharClient::HeroData& hero) {
    const std::wstring profession =
        Copy(GmAgentFormatProfession(hero.values[CHAR_HERO_VALUE_PRIMARY], hero.values[CHAR_HERO_VALUE_SECONDARY],
                                     (int32_t)hero.level));
    std::wstring name;
    if (hero.name[0]) {
        // The search stops after 20 characters, so a name that fills the array without a
        // terminator is still read within bounds. The copy adds the terminator that c_str() needs.
        std::wstring own(hero.name, std::find(hero.name, hero.name + 20, L'\0'));
        name = Copy(TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, own.c_str())}));
    } else if (const uint32_t* row = ConstHeroGetClientData(hero.hero)) {
        name = Copy(TextEncodeId(row[0]));
    }
    return Copy(TextEncode(TEXT_PROFESSION_NAME, {TextParam(TEXT_PARAM_CODED1, profession.c_str()),
                                                  TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())}));
}

class CPtHeroAdd : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        // The list has to exist before Fill and UpdateShown, which both find it by its child code.
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, PT_HERO_ADD_CHILD_LIST, UiCtlDropListProc, nullptr,
                                    L"HeroAdd");
        CtlDropListSetListHeight(list, LIST_HEIGHT);
        Fill();
        UpdateShown();
        for (uint32_t id : POOL_MSGS)
            FrameRegisterMsg(m_frameId, id);
        for (uint32_t id : FLAG_MSGS)
            FrameRegisterMsg(m_frameId, id);
        PtUtilRegisterMemberMsgs(m_frameId);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != PT_HERO_ADD_CHILD_LIST || n->notifyId != CTL_DROPLIST_NOTIFY_SELECTION)
            return;
        const uint32_t list = List(), index = CtlDropListGetSelection(list);
        if (index == CTL_DROPLIST_NONE)
            return;
        // Item data 0 belongs to the prompt at index 0, so selecting that entry adds no hero.
        if (const uint32_t hero = CtlDropListGetItemData(list, index))
            CharCliHeroAdd(hero);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtHeroAdd* self = static_cast<CPtHeroAdd*>(ctl);
        if (std::find(std::begin(POOL_MSGS), std::end(POOL_MSGS), hdr->msgId) != std::end(POOL_MSGS)) {
            self->Fill();
            self->UpdateShown();
        } else if (std::find(std::begin(FLAG_MSGS), std::end(FLAG_MSGS), hdr->msgId) != std::end(FLAG_MSGS)) {
            // A flag change alters only which items are disabled. PtHeroAddIsShown does not depend
            // on flags, so visibility is not checked again.
            self->Fill();
        } else if (PtUtilIsMemberMsg(hdr->msgId)) {
            if (param && *(const uint32_t*)param == 0)
                self->UpdateShown();
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // 20 units at the left, then the drop list, while it is shown.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t list = List();
        // While hidden, the list keeps the width but asks for a height of 0, and it is not placed.
        if (!FrameIsShown(list)) {
            if (wanted)
                *wanted = {width, 0};
            return;
        }
        // Clamped so that a width below the indent gives 0 and not a negative size: 180 leaves
        // 160, 15 leaves 0.
        const float inner = std::max(0.0f, width - INDENT);
        // A non-null wanted is the measuring pass and returns without moving anything; null means
        // the list is placed.
        if (wanted) {
            FrameSize s = FrameMeasureSize(list, {inner, MEASURE_HEIGHT});
            *wanted = {width, s.height};
            return;
        }
        FrameSetRect(list, {INDENT, 0}, {inner, height});
    }

private:
    uint32_t List() const { return FrameGetChild(m_frameId, PT_HERO_ADD_CHILD_LIST); }

    void Fill() {
        const uint32_t list = List();
        CtlDropListClear(list);
        CtlDropListAddItem(list, TextEncodeId(TEXT_CHOOSE), 0);
        // Clearing removes the old items, so the prompt is selected again after each refill.
        CtlDropListSelect(list, 0);
        for (const PtHeroAddItem& item : PtHeroAddCollect()) {
            const CharClient::HeroData* hero = CharCliHeroGetData(item.hero);
            // A hero collected from the pool but without data is left out, as ItemText needs the
            // record.
            if (!hero)
                continue;
            const std::wstring text = ItemText(*hero);
            // Unavailable heroes remain visible in the list as disabled items.
            if (item.unavailable)
                CtlDropListAddDisabledItem(list, text.c_str(), item.hero);
            else
                CtlDropListAddItem(list, text.c_str(), item.hero);
        }
    }

    void UpdateShown() {
        const bool shown = PtHeroAddIsShown(PtUtilGetMemberCount(0), PtUtilGetMissionPartySize(),
                                            CharCliHeroGetActiveCount(), CharCliHeroPoolGetCount());
        const uint32_t list = List();
        // Stops when nothing changes, so repeated messages do not force a new layout.
        if ((FrameIsShown(list) != 0) == shown)
            return;
        FrameShow(list, shown ? 1 : 0);
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }
};

}  // namespace

std::vector<PtHeroAddItem> PtHeroAddCollect() {
    std::vector<PtHeroAddItem> items;
    // One pass over the pool per profession groups the result by primary profession and keeps pool
    // order within each group. Primaries 3, 1, 3 come out as the second hero, then the first, then
    // the third. A primary outside 1 to 10 is not listed.
    for (uint32_t profession = PROFESSION_FIRST; profession <= PROFESSION_LAST; ++profession) {
        for (uint32_t cursor = 0; const CharClient::HeroData* hero = CharCliHeroPoolEnum(&cursor);) {
            // A hero with a nonzero agent is skipped, whatever its profession.
            if (hero->agent || hero->values[CHAR_HERO_VALUE_PRIMARY] != profession)
                continue;
            items.push_back({hero->hero, CharCliHeroTestFlag(hero->hero) != 0});
        }
    }
    return items;
}

bool PtHeroAddIsShown(uint32_t partySize, uint32_t limit, uint32_t activeHeroes, uint32_t poolHeroes) {
    // Needs both a free party place and a hero left to add. With 4 of 8 places taken and 2 active
    // heroes, a pool of 5 shows the list, but a pool of 2 hides it because 2 < min(7, 2) fails. An
    // empty pool also hides it.
    return partySize < limit && activeHeroes < std::min(MAX_HEROES, poolHeroes);
}

uint32_t PtHeroAddProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtHeroAdd>(hdr, param, result);
}
