// Item views: an item lying in the world with its (dyed) model, its glint,
// its name tag, its type's drop and pick-up sounds, hidden until its
// dropper's animation reaches the drop; the appearance and pick-up lists.
//
// An item dropped by a character stays hidden until the character's death
// shows (AvItemShowDrop), one dropped by a gadget until its action trigger;
// one dropped by an agent without such a view is never held hidden.
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvSound.h"
#include "sk/ui/msg/UiMsg.h"
#include "base/rtl/File.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace IAgentView;

namespace {

// Keeps the views of items on the ground, from the drop to the pick-up. AvDropItem notes an item
// id as pending before its view exists, and the CItem constructor uses that note to start hidden.
// ShowWithDrop later reveals the item, either directly through Show or through a drop animation
// whose end trigger calls Show. PickUp queues the item with its picker, and AvItemPickUpDone plays
// the sound and destroys the view. Both lists hold agent ids and not pointers, so views are looked
// up again when needed.
constexpr uint32_t ITEM_SOUND_ROWS = 33;
// Lies beyond the sound table, so an item without data gets the default sounds.
constexpr uint32_t ITEM_TYPE_NONE = 46;
constexpr uint32_t AV_AGENT_DEF_CHAR = 1;
// The line naming the character an item is kept for (its name the parameter).
constexpr uint32_t AV_TEXT_RESERVED_FOR = 2502;
struct SoundRow {
    uint32_t drop, pickUp;
};
// By item type; {0, 0}: the defaults.
const SoundRow s_soundRows[ITEM_SOUND_ROWS] = {
    { 91602, 91603 }, {}, { 91612, 91613 }, {}, { 91617, 91618 }, { 91626, 91627 }, {}, { 91604, 91605 }, {}, {},
    { 91619, 91620 }, {}, {}, { 91617, 91618 }, {}, { 91612, 91613 }, { 91612, 91613 }, {}, {}, { 91602, 91603 },
    { 91606, 91611 }, {}, {}, {}, { 91612, 91613 }, {}, { 91626, 91627 }, { 91617, 91618 }, {}, {},
    {}, {}, { 91617, 91618 },
};

std::vector<uint32_t> s_pendingAppearance;
struct PickUpPair {
    uint32_t item, picker;
};
std::vector<PickUpPair> s_pickUps;

// The sound handle is closed at once, as nothing here needs to reach the sound again.
void PlayFile(uint32_t fileId, const MathVec3& position) {
    wchar_t name[32];
    EmbedArchiveFileId(fileId, 0, name);
    AvSoundClose(AvSoundPlayAt(name, position, false));
}

// The caller owns the returned handle and has to close it.
HModel CreateAt(uint32_t fileId, const MathVec3& position) {
    wchar_t name[32];
    EmbedArchiveFileId(fileId, 0, name);
    return AvModel().create(name, position, 0);
}

}  // namespace

// The range test comes before the lookup: type 4 gives 91617, type 3 has an empty row and type 33
// is past the table, so both get the default.
uint32_t AvItemDropSound(uint32_t itemType) {
    return itemType < ITEM_SOUND_ROWS && s_soundRows[itemType].drop ? s_soundRows[itemType].drop
                                                                    : AV_ITEM_DROP_SOUND_DEFAULT;
}

uint32_t AvItemPickUpSound(uint32_t itemType) {
    return itemType < ITEM_SOUND_ROWS && s_soundRows[itemType].pickUp ? s_soundRows[itemType].pickUp
                                                                      : AV_ITEM_PICKUP_SOUND_DEFAULT;
}

// Refuses duplicates, so that the single erase in the constructor or in AvItemShowDrop removes the
// id completely.
void AvItemPendingAdd(uint32_t itemAgentId) {
    if (std::find(s_pendingAppearance.begin(), s_pendingAppearance.end(), itemAgentId) == s_pendingAppearance.end())
        s_pendingAppearance.push_back(itemAgentId);
}

void AvItemPendingShutdown() {
    // Swapping with an empty temporary releases the storage too, which clear need not do.
    std::vector<uint32_t>().swap(s_pendingAppearance);
    std::vector<PickUpPair>().swap(s_pickUps);
}

// --- The view ------------------------------------------------------------------------

CItem::CItem(uint32_t agentId, uint32_t itemId) : CAgent(agentId, AV_TYPE_ITEM), m_itemId(itemId) {
    BuildModel();
    auto pending = std::find(s_pendingAppearance.begin(), s_pendingAppearance.end(), agentId);
    if (pending != s_pendingAppearance.end()) {
        // The note is used up here. The view stays without the shown flag, glint and drop sound
        // until ShowWithDrop.
        s_pendingAppearance.erase(pending);
        return;
    }
    m_flags |= AV_ITEM_FLAG_SHOWN;
    Show();
}

CItem::~CItem() {
    // A view destroyed in the middle of a pick-up takes its pair along; otherwise AvItemPickUpDone
    // could later act on another item with the same id.
    if (IsPickingUp()) {
        for (size_t i = 0; i < s_pickUps.size(); ++i) {
            if (s_pickUps[i].item == m_agentId) {
                s_pickUps[i] = s_pickUps.back();
                s_pickUps.pop_back();
                break;
            }
        }
    }
    if (m_glintModel)
        AvModel().close(m_glintModel);
    if (m_dropModel)
        AvModel().close(m_dropModel);
}

// The defaults go in first because BuildModel, Show and Render ignore the result and read the data
// anyway.
bool CItem::ItemData(AvItemData* data) const {
    *data = { ITEM_TYPE_NONE, 0, 0, 0 };
    return AvSession().itemData(m_itemId, data);
}

void CItem::BuildModel() {
    AvItemData data;
    ItemData(&data);
    HModel model = nullptr;
    // A composite model takes precedence over the item's file, and the dye is applied here just to
    // a model made from the file.
    if (data.flags & AV_ITEM_FLAG_COMPOSITE) {
        model = AvSession().itemCompositeModel(m_itemId, m_position);
    } else if (data.modelFileId) {
        model = CreateAt(data.modelFileId, m_position);
        if (model)
            AvSession().dyeModel(model, data.dye);
    }
    if (!model)
        return;
    SetModel(model);
    // Closes the local handle; m_model, set through SetModel, is what is used from here on.
    AvModel().close(model);
    AvModel().playSequence(m_model, AV_ITEM_SEQ_IDLE, 3);
}

void CItem::RefreshModel() {
    if (m_model)
        ReleaseModel();
    BuildModel();
}

void CItem::Show() {
    AvItemData data;
    ItemData(&data);
    // The glint is made once, so a repeated Show plays the sound again but adds no second glint.
    if (!m_glintModel && !(data.flags & AV_ITEM_FLAG_NO_GLINT))
        m_glintModel = CreateAt(AV_ITEM_GLINT_FILE, m_position);
    PlayFile(AvItemDropSound(data.type), m_position);
    RefreshOwnerMark();
}

// An item kept for agent 7 has its name suppressed for viewer 9 but not for viewer 7. Without an
// owner the item's own flag decides, and without data just the owner counts.
void CItem::RefreshOwnerMark() {
    AvItemData data;
    bool known = ItemData(&data);
    bool suppressed = (known && (data.flags & AV_ITEM_FLAG_NO_TAG)) || (m_owner && m_owner != ManagerGetViewAgent());
    SetFlag(AV_FLAG_NAME_SUPPRESSED, suppressed);
}

void CItem::SetOwner(uint32_t owner) {
    if (owner == m_owner)
        return;
    m_owner = owner;
    AvSelectRefreshAgent(m_agentId);
    // A hidden item needs no update here, because Show works the mark out when the item appears.
    if (IsShown())
        RefreshOwnerMark();
}

// During a pick-up the call does nothing, leaving the view for AvItemPickUpDone to destroy.
void CItem::DestroyUnlessPickedUp() {
    if (!IsPickingUp())
        ManagerDestroyAgent(this);
}

// A picker without a character view has no animation to wait for, so the item goes at once. The
// first picker is kept: a second call during the pick-up adds no pair.
void CItem::PickUp(uint32_t picker) {
    if (!AvFindChar(picker)) {
        DestroyUnlessPickedUp();
        return;
    }
    if (IsPickingUp())
        return;
    s_pickUps.push_back({ m_agentId, picker });
    m_flags |= AV_ITEM_FLAG_PICKING_UP;
}

// Glint, sound and name mark wait for the end of the drop animation, which TriggerFired reports
// after the sequence's duration. If the drop model, its sequence or the item's model is missing,
// the item is shown directly.
void CItem::ShowWithDrop(bool animate) {
    m_flags |= AV_ITEM_FLAG_SHOWN;
    if (animate && !m_dropModel) {
        m_dropModel = CreateAt(AV_ITEM_DROP_FILE, m_position);
        uint32_t sequence = m_dropModel ? ModelFindSequence(m_dropModel, 0, 0) : SEQ_NONE;
        if (sequence != SEQ_NONE && m_model) {
            AvSession().link(m_model, AV_ITEM_DROP_LINK_KEY, m_dropModel);
            AvModel().playSequenceIndex(m_dropModel, sequence, 0);
            AvTriggerCreate(AV_TRIGGER_ITEM_DROP_END, AvSeqDuration(m_dropModel, sequence), 0, nullptr, m_agentId);
            return;
        }
        if (m_dropModel)
            AvModel().close(m_dropModel);
        m_dropModel = nullptr;
    }
    Show();
}

void CItem::TriggerFired(const void* trigger) {
    // A trigger that arrives with no drop model left is ignored, so Show does not run a second
    // time for it.
    if (((const CTrigger*)trigger)->GetType() != AV_TRIGGER_ITEM_DROP_END || !m_dropModel)
        return;
    // Unlinks while the drop model's handle is still open. With m_dropModel null, Render goes back
    // to drawing m_model.
    if (m_model)
        AvSession().unlink(m_model, AV_ITEM_DROP_LINK_KEY, m_dropModel);
    AvModel().close(m_dropModel);
    m_dropModel = nullptr;
    Show();
}

void CItem::SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) {
    look->artIndex = 1;
    look->color = kind == 1 ? 0xff00ff00 : 0x6000ff00;
}

void CItem::NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) {
    AvItemData data;
    if (!ItemData(&data)) {
        if (a)
            *a = {};
        if (b)
            *b = {};
        return;
    }
    // An owner that no longer exists is forgotten here, so the item counts as the viewer's from
    // then on.
    if (m_owner && !AgentIsValid(m_owner))
        m_owner = 0;
    // An item kept for someone else gets its name with 254 in place of 255 and a grey colour.
    bool mine = !m_owner || m_owner == ManagerGetViewAgent();
    if (a) {
        uint32_t color = mine ? 0 : 0xff808080;
        *a = { AvSession().itemName(m_itemId, mine ? 255 : 254), 1, color, color, 0 };
    }
    if (b) {
        CodedString line = AvSession().itemSecondLine(m_itemId);
        uint32_t    def = 0;
        void*       defData = nullptr;
        // Stays null unless the owner is a character, and then no reserved line is added.
        CodedString owner = m_owner && AgentGetDef(m_owner, &def, &defData) && def == AV_AGENT_DEF_CHAR
                                ? AvSession().charName(m_owner)
                                : nullptr;
        if (owner)
            line = line ? TextEncodeAppend(line, AV_TEXT_RESERVED_FOR, { TextParam(10, owner) })
                        : TextEncode(AV_TEXT_RESERVED_FOR, { TextParam(10, owner) });
        *b = { line, 0, 0, 0, 0 };
    }
}

void CItem::Update(float elapsedSeconds) {
    // An item being picked up skips the base update until AvItemPickUpDone destroys it.
    if (!IsPickingUp())
        CAgent::Update(elapsedSeconds);
}

bool CItem::CylinderRayHit(const MathVec3& start, const MathVec3& direction, float* distance) {
    Cylinder saved = m_cylinders[1];
    // Makes small items easier to hit: radius 10 and height 8 become 15 and 25 for this one test.
    // The real cylinder is put back afterwards for its other users.
    m_cylinders[1] = { saved.radius * 1.5f, std::max(saved.height, 25.0f) };
    bool hit = CAgent::CylinderRayHit(start, direction, distance);
    m_cylinders[1] = saved;
    return hit;
}

bool CItem::Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) {
    if (culled)
        return false;
    if (ManagerTestFlags(AV_MANAGER_CINEMATIC)) {
        AvItemData data;
        ItemData(&data);
        // In a cinematic just these two types are drawn; an item without data has type 46 and is
        // left out.
        if (data.type != 6 && data.type != 21)
            return false;
    }
    // Runs before the test, which reads the alpha, so the fade also advances for an item still
    // hidden.
    UpdateFade();
    if (!IsShown() || !m_alpha)
        return false;
    // While the drop animation runs, its model is drawn in place of the item's own, which is
    // linked to it.
    HModel main = m_dropModel ? m_dropModel : m_model;
    if (main)
        AvModel().prepareRender(main, elapsedSeconds, rayModels, 0);
    if (m_glintModel)
        AvModel().prepareRender(m_glintModel, elapsedSeconds, rayModels, 0);
    if (!(m_flags & AV_FLAG_RENDERED))
        SetFlag(AV_FLAG_RENDERED, true);
    return true;
}

uint32_t CItem::FilterTest(uint32_t mask, float* priority) {
    if (priority)
        *priority = 0.0f;
    if (!(mask & m_type) || IsPickingUp())
        return 0;
    // Another's item is filtered out just when the mask asks for it, and an owner that no longer
    // exists does not count.
    if ((mask & AV_FILTER_OWN_ITEMS) && m_owner && AgentIsValid(m_owner) && m_owner != ManagerGetViewAgent())
        return 0;
    return 1;
}

// --- Entry points --------------------------------------------------------------------

namespace {

CItem* Item(uint32_t agentId) {
    return (CItem*)AvFindItem(agentId);
}

}  // namespace

// Unlike AvItemShowDrop, leaves the pending list alone and also acts on an item already shown.
void AvItemShowDropped(uint32_t itemAgentId, bool animate) {
    if (CItem* view = Item(itemAgentId))
        view->ShowWithDrop(animate);
}

void AvItemShowDrop(uint32_t itemAgentId, bool animate) {
    CItem* view = Item(itemAgentId);
    if (!view) {
        // Not made yet: it will be made shown.
        auto pending = std::find(s_pendingAppearance.begin(), s_pendingAppearance.end(), itemAgentId);
        if (pending != s_pendingAppearance.end())
            s_pendingAppearance.erase(pending);
    } else if (!view->IsShown()) {
        view->ShowWithDrop(animate);
    }
}

void AvCreateItem(uint32_t agentId, uint32_t itemId) {
    if (!agentId || agentId >= AGENT_ID_LIMIT || !AvCharGetStandAlone()) {
        AvLog(2, "AvCreateItem: agent %u refused", agentId);
        return;
    }
    // The old view goes before the agent is looked up, so a failed lookup leaves the id without a
    // view.
    if (CAgent* old = ManagerFindAgent(agentId)) {
        AvLog(2, "Agentview type %d replaced by item", (int)old->GetType());
        ManagerDestroyAgent(old);
    }
    uint32_t def = 0;
    void*    data = nullptr;
    if (!AgentGetDef(agentId, &def, &data)) {
        AvLog(2, "AvCreateItem: agent %u does not exist", agentId);
        return;
    }
    ManagerAddAgent(new CItem(agentId, itemId));
}

void AvDestroyItem(uint32_t agentId) {
    if (CItem* view = Item(agentId))
        view->DestroyUnlessPickedUp();
}

void AvRefreshItemModel(uint32_t agentId) {
    if (CItem* view = Item(agentId))
        view->RefreshModel();
}

void AvDropItem(uint32_t itemAgentId, uint32_t dropperAgentId) {
    // The pending note is read when the view is made, so the drop has to be reported before
    // AvCreateItem; for an existing view it is ignored.
    if (!itemAgentId || Item(itemAgentId))
        return;
    if (AvFindGadget(dropperAgentId)) {
        AvItemPendingAdd(itemAgentId);
        AvGadgetDropAdd(itemAgentId, dropperAgentId);
    } else if (dropperAgentId && AvFindChar(dropperAgentId)) {
        // A character's drop shows when its death does (or, dropped by the
        // dead, when its view goes).
        AvItemPendingAdd(itemAgentId);
        AvCharDropAdd(itemAgentId, dropperAgentId);
    }
}

void AvPickUpItem(uint32_t itemAgentId, uint32_t pickerAgentId) {
    if (CItem* view = Item(itemAgentId))
        view->PickUp(pickerAgentId);
}

void AvSetItemOwner(uint32_t itemAgentId, uint32_t ownerAgentId) {
    if (CItem* view = Item(itemAgentId))
        view->SetOwner(ownerAgentId);
}

uint32_t AvGetItemId(uint32_t agentId) {
    CItem* view = Item(agentId);
    return view ? view->GetItemId() : 0;
}

void AvItemPickUpDone(uint32_t pickerAgentId) {
    // Removing a pair moves the last one into its place, so the index stays: for items 5, 6, 7
    // with pickers 1, 2, 1, finishing picker 1 takes 5, then 7, and leaves 6.
    for (size_t i = 0; i < s_pickUps.size();) {
        if (s_pickUps[i].picker != pickerAgentId) {
            ++i;
            continue;
        }
        uint32_t item = s_pickUps[i].item;
        s_pickUps[i] = s_pickUps.back();
        // The pair is gone before the view is destroyed, so the destructor does not find it and
        // change the list under this loop.
        s_pickUps.pop_back();
        CItem* view = Item(item);
        if (!view)
            continue;
        // The sound and the message are for the viewer's own pick-ups; items taken by others just
        // disappear.
        if (pickerAgentId == ManagerGetViewAgent()) {
            AvItemData data;
            if (!AvSession().itemData(view->GetItemId(), &data))
                data.type = ITEM_TYPE_NONE;
            PlayFile(AvItemPickUpSound(data.type), view->GetPosition());
            uint32_t itemId = view->GetItemId();
            AvBroadcast(UI_MSG_ITEM_ACQUIRED, &itemId);
        }
        view->EndPickUp();
        ManagerDestroyAgent(view);
    }
}
