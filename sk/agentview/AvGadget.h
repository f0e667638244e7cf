// Gadget and item views, and what they (and the mannequins, flags and music)
// ask of the session modules above the agent view: the gadget and item
// clients' records, the constant tables, the composites and the model
// textures. The game sets the table at start-up; until then there are no
// gadget rows, no known items, no mannequin composites, no music cues, and
// colouring does nothing. Game thread.
#pragma once
#include "sk/agentview/AvAgent.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvTrigger.h"

#include <cstdint>

// A gadget's constant record: the model's archive file, the kind word (bits
// 2 and 4: targetable) and the scale in percent.
struct AvGadgetRecord {
    uint32_t modelFileId;
    uint32_t kind;
    uint8_t  scalePercent;
    uint8_t  reserved[3];
};
static_assert(sizeof(AvGadgetRecord) == 12, "gadget record");
constexpr uint32_t AV_GADGET_KIND_TARGETABLE = 0x6;

// An item's constant data as the item view reads it.
struct AvItemData {
    uint32_t type;         // item type byte; 46 none
    uint32_t flags;        // AV_ITEM_FLAG_*
    uint32_t modelFileId;  // an item composite id under AV_ITEM_FLAG_COMPOSITE
    uint32_t dye;          // packed dye colour
};
enum : uint32_t {
    AV_ITEM_FLAG_COMPOSITE = 0x4,
    AV_ITEM_FLAG_NO_TAG    = 0x8,
    AV_ITEM_FLAG_NO_GLINT  = 0x2000,
};

struct AvSessionProcs {
    // The gadget client's row, null for an index it has no row for.
    const AvGadgetRecord* (*gadget)(uint32_t gadgetIndex);
    CodedString (*gadgetName)(uint32_t agentId);
    // False for an item the item client does not know.
    bool        (*itemData)(uint32_t itemId, AvItemData* data);
    // Form 255 the own, 254 another's; null when none.
    CodedString (*itemName)(uint32_t itemId, uint32_t form);
    CodedString (*itemSecondLine)(uint32_t itemId);
    // A character agent's coded name; null when none.
    CodedString (*charName)(uint32_t agentId);
    // A composite item's model for the current player composite (a new
    // handle), null when none.
    HModel      (*itemCompositeModel)(uint32_t itemId, const MathVec3& position);
    // Tints blit texture 1 of the model by the packed dye colour (nothing for
    // the identity).
    void        (*dyeModel)(HModel model, uint32_t dye);
    // Makes the model's blit texture its own and applies the team colour
    // (colour 0: the texture is only made its own); false when the model has
    // no such texture.
    bool        (*teamColor)(HModel model, uint32_t blitTexture, uint32_t colorId);
    // The party's team number (0 unknown) and its cape (a guild's tabard,
    // null none); false when there is no such party.
    bool        (*party)(uint32_t partyIndex, uint32_t* team, const void** cape);
    void        (*paintCape)(HModel model, uint32_t blitTexture, const void* cape, uint32_t team);
    // The constant effect's model file, 0 when none.
    uint32_t    (*effectFile)(uint32_t effectId);
    // Music cue 0..22: {music state, track value}; false past the table.
    bool        (*musicCue)(uint32_t cue, int32_t* state, int32_t* value);
    // A mannequin's player composite dressed in the items, with its model (a
    // new handle); 0 when none is made.
    AvCompositeWord (*mannequin)(const void* record, uint32_t count, const uint32_t* itemIds,
                                 const uint32_t* firstValues, const uint32_t* lastValues, const MathVec3& position,
                                 HModel* model);
    void        (*closeComposite)(AvCompositeWord composite);
    // Links a model at an action point key of another, and unlinks it.
    void        (*link)(HModel parent, uint32_t key, HModel child);
    void        (*unlink)(HModel parent, uint32_t key, HModel child);
    // The aura's model file (the constant tables), 0 when none. Null: none.
    uint32_t    (*auraFile)(uint32_t aura);
};
// Null restores the neutral table.
void                  AvSetSessionProcs(const AvSessionProcs* procs);
const AvSessionProcs& AvSession();

// Sequence kinds and keys.
enum : uint32_t {
    AV_GADGET_SEQ_IDLE        = 0x36f05e31,
    AV_GADGET_SEQ_ACTION      = 0x35e6ae29,
    AV_GADGET_SEQ_LAUNCH      = 0x6ebf21c4,
    AV_GADGET_LAUNCH_POINT    = 0x884e,
    AV_ITEM_SEQ_IDLE          = 0x303e5306,
    AV_ITEM_DROP_LINK_KEY     = 0x8ebf,
    AV_ITEM_GLINT_FILE        = 23098,
    AV_ITEM_DROP_FILE         = 84584,
    AV_ITEM_DROP_SOUND_DEFAULT   = 91607,
    AV_ITEM_PICKUP_SOUND_DEFAULT = 91614,
};

// Gadget and item trigger types.
enum : uint32_t {
    AV_TRIGGER_GADGET_ACTION = 0,
    AV_TRIGGER_GADGET_IMPACT = 14,
    AV_TRIGGER_GADGET_LAUNCH = 15,
    AV_TRIGGER_ITEM_DROP_END = 20,
};

// Gadget flags and item flags (the view's flag word).
enum : uint32_t {
    AV_GADGET_FLAG_ACTION       = 0x8000,
    AV_GADGET_FLAG_UNTARGETABLE = 0x20000,
    AV_ITEM_FLAG_SHOWN          = 0x8000,
    AV_ITEM_FLAG_PICKING_UP     = 0x10000,
};

// Filter bit: items reserved for somebody else fail it.
constexpr uint32_t AV_FILTER_OWN_ITEMS = 0x1000000;

namespace IAgentView {

// A launch or impact waiting on one of the gadget's triggers.
struct CGadgetAction {
    TLink<CGadgetAction> m_link;
    CTrigger*            trigger;
    uint32_t             code;  // 11 launch, 12 impact
    uint32_t             extra;
    float                flightSeconds;
    uint32_t             effectId;
    AgentPoint           target;
};

class CGadget : public CAgent {
public:
    CGadget(uint32_t agentId, uint32_t gadgetIndex);
    ~CGadget() override;

    void     SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) override;
    void     NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) override;
    void     ReleaseHook() override;
    bool     Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) override;
    uint32_t FilterTest(uint32_t mask, float* priority) override;
    void     TriggerFired(const void* trigger) override;

    void     PlayAction(uint32_t flags);
    void     EndAction(uint32_t flags);
    void     Launch();
    void     LaunchAt(const AgentPoint& target, float flightSeconds, uint32_t effectId, uint32_t extra);
    void     Trigger(uint32_t a, uint32_t b);
    void     SetTeamColor(uint32_t colorId);
    void     SetParty(uint32_t partyIndex);
    void     SetUntargetable(bool on);
    uint32_t GetKind() const { return m_kind; }
    uint32_t GetGadgetIndex() const { return m_gadgetIndex; }
    uint32_t GetPendingCount() const {
        uint32_t n = 0;
        for (const CGadgetAction* r = m_pending.Head(); r; r = m_pending.Next(r))
            ++n;
        return n;
    }

private:
    CTrigger* TriggerOfType(uint32_t type);
    void      Attach(CTrigger* trigger, const CGadgetAction& record);
    void      FreeRecord(CGadgetAction* record);

    TList<CGadgetAction> m_pending{ RtlMemberOffset(&CGadgetAction::m_link) };
    uint32_t             m_gadgetIndex;
    uint32_t             m_kind = 0;
    TList<CTrigger>      m_triggers{ RtlMemberOffset(&CTrigger::m_ownerLink) };
};

class CItem : public CAgent {
public:
    CItem(uint32_t agentId, uint32_t itemId);
    ~CItem() override;

    void     SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) override;
    void     NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) override;
    void     Update(float elapsedSeconds) override;
    bool     CylinderRayHit(const MathVec3& start, const MathVec3& direction, float* distance) override;
    bool     Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) override;
    uint32_t FilterTest(uint32_t mask, float* priority) override;
    void     TriggerFired(const void* trigger) override;

    uint32_t GetItemId() const { return m_itemId; }
    uint32_t GetOwner() const { return m_owner; }
    bool     IsShown() const { return (m_flags & AV_ITEM_FLAG_SHOWN) != 0; }
    bool     IsPickingUp() const { return (m_flags & AV_ITEM_FLAG_PICKING_UP) != 0; }
    HModel   GetDropModel() const { return m_dropModel; }
    HModel   GetGlintModel() const { return m_glintModel; }

    void SetOwner(uint32_t owner);
    void RefreshModel();
    void DestroyUnlessPickedUp();
    void PickUp(uint32_t picker);
    void ShowWithDrop(bool animate);
    // The pick-up is over: the view goes (the caller plays the sound).
    void EndPickUp() { m_flags &= ~AV_ITEM_FLAG_PICKING_UP; }

private:
    void BuildModel();
    void Show();
    void RefreshOwnerMark();
    bool ItemData(AvItemData* data) const;

    uint32_t m_owner = 0;
    uint32_t m_itemId;
    HModel   m_dropModel = nullptr;
    HModel   m_glintModel = nullptr;
};

}  // namespace IAgentView

// The item type's drop and pick-up sound files (the defaults without a row).
uint32_t AvItemDropSound(uint32_t itemType);
uint32_t AvItemPickUpSound(uint32_t itemType);
// The gadget drop list: items waiting for their gadget's action trigger.
void     AvGadgetDropAdd(uint32_t itemAgentId, uint32_t gadgetAgentId);
uint32_t AvGadgetDropCount();
// The item appearance list: items created hidden.
void     AvItemPendingAdd(uint32_t itemAgentId);
void     AvItemShowDropped(uint32_t itemAgentId, bool animate);
// Mannequins and flags for the render step and tests.
void     AvMannequinRender(const MathVec3& camera, TArray<HGrModel>* rayModels);
HModel   AvMannequinGetModel(uint32_t index);
bool     AvFlagIsSet(uint32_t flag);
// Music state for tests.
float    AvMusicGetIntensity();
bool     AvMusicGetBoss();
uint32_t AvMusicGetCombat();
double   AvMusicGetCombatClock();
struct AvMusicSound {
    int32_t (*getGlobal)(uint32_t key);
    void    (*setGlobal)(uint32_t key, int32_t value);
    void    (*setMusicState)(int32_t state, int32_t value);
    void    (*registerCallback)(SndCallback fn, uint32_t key, uintptr_t parameter);
    void    (*unregisterCallback)(uint32_t key);
};
// Null restores the sound layer's.
void     AvMusicSetSoundForTest(const AvMusicSound* sound);
// The sound layer's music callback (tests call it).
void     AvMusicCallback(uintptr_t parameter);
