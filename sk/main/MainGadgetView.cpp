// The agent view's gadgets, items, mannequins and music as the session
// modules feed them: the gadget client drives the gadget views, and the
// agent view reads the gadget and item clients, the constant tables, the
// composites and the model textures through its session table. Game thread.
#include "sk/main/MainPrivate.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGadget.h"
#include "engine/model/ModelObject.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositeCape.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/download/Download.h"
#include "sk/gadget/GadgetCli.h"
#include "sk/item/cli/ItemCli.h"

#include <cstring>
#include <vector>

namespace {

const GadgetCliViewProcs s_views = {
    AvCreateGadget,     AvDestroyGadget,  AvGadgetPlayAction,      AvGadgetEndAction,
    AvGadgetLaunch,     AvSetGadgetColor, AvSetGadgetUntargetable,
};

const AvGadgetRecord* Gadget(uint32_t index) {
    static_assert(sizeof(AvGadgetRecord) == sizeof(GadgetCliRecord), "one record");
    static AvGadgetRecord copy;
    const GadgetCliRecord* row = GadgetCliGetGadget(index);
    if (!row)
        return nullptr;
    memcpy(&copy, row, sizeof(copy));
    return &copy;
}

bool ItemData(uint32_t item, AvItemData* out) {
    ItemCliData data;
    bool        known = ItemCliGetData(item, &data);
    *out = AvItemData{ data.type, data.flags, data.modelFileId, data.dye };
    return known || MainItemDataStandIn(item, out);
}

// The model's own copy of a blit texture, made fresh from the geometry's
// (a new handle), null when the model has none.
HGrTexture OwnTexture(HModel model, uint32_t blitTexture) {
    HGrTexture texture = nullptr, alternate = nullptr;
    ModelGetTexture(model, blitTexture, &texture, &alternate);
    HandleCloseSafe(alternate);
    if (texture)
        ModelUpdateBlitTexture(model, blitTexture);
    return texture;
}

bool TeamColor(HModel model, uint32_t blitTexture, uint32_t colorId) {
    HGrTexture texture = OwnTexture(model, blitTexture);
    if (!texture)
        return false;
    CompositeAdjustTeamColor(texture, colorId);
    HandleClose(texture);
    return true;
}

void PaintCape(HModel model, uint32_t blitTexture, const void* cape, uint32_t team) {
    if (HGrTexture texture = OwnTexture(model, blitTexture)) {
        CompositePaintCape(texture, 0, (const GuildTabard*)cape, team);
        HandleClose(texture);
    }
}

// An item's dye on its model's blit texture 1 (nothing for the identity).
void DyeModel(HModel model, uint32_t dye) {
    float adjust[5];
    if (!CompositeDyeColor(dye, adjust))
        return;
    if (HGrTexture texture = OwnTexture(model, 1)) {
        GrTextureAdjustColor(texture, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
        HandleClose(texture);
    }
}

// A constant effect's row is {its id, its model file, ...}.
uint32_t EffectFile(uint32_t effect) {
    return effect < CONST_EFFECTS ? ConstEffectGet(effect)[1] : 0;
}

bool MusicCue(uint32_t cue, int32_t* state, int32_t* value) {
    const ConstMusicTrack* track = ConstMusicGetTrack(cue);
    if (!track)
        return false;
    *state = (int32_t)track->state;
    *value = (int32_t)track->nameHash;
    return true;
}

// The record's first word is the figure's appearance word.
AvCompositeWord Mannequin(const void* record, uint32_t count, const uint32_t* items, const uint32_t* first,
                          const uint32_t* last, const MathVec3& position, HModel* model) {
    uint32_t appearance = 0;
    if (record)
        memcpy(&appearance, record, 4);
    HCompositePlayer composite = CompositeCreatePlayer(0, 2, appearance, &position.x, model);
    if (!composite)
        return 0;
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        if (items[i]) {
            CompositeCreateItemModel(composite, items[i], first[i], last[i]);
            ids.push_back(items[i]);
        }
    }
    // The item pieces' files, fetched in the background (flag 16).
    std::vector<uint32_t> files(ids.size() * COMPOSITE_MAX_FILES);
    if (uint32_t n = CompositeGatherItemFiles((uint32_t)ids.size(), ids.data(), files.data()))
        DownloadRequestFiles(n, files.data(), 16);
    return (AvCompositeWord)composite;
}

const AvSessionProcs s_session = {
    Gadget,
    GadgetCliAgentGetName,
    ItemData,
    [](uint32_t, uint32_t) -> CodedString { return nullptr; },
    [](uint32_t) -> CodedString { return nullptr; },
    CharCliAgentGetName,
    [](uint32_t item, const MathVec3& position) { return CompositeGetItemModel(item, &position.x); },
    DyeModel,
    TeamColor,
    // Parties come with the mission client's teams.
    [](uint32_t, uint32_t*, const void**) { return false; },
    PaintCape,
    EffectFile,
    MusicCue,
    Mannequin,
    [](AvCompositeWord composite) { HandleCloseSafe((HCompositePlayer)composite); },
    [](HModel parent, uint32_t key, HModel child) { ModelLink(parent, key, child, 0); },
    [](HModel parent, uint32_t key, HModel child) { ModelUnlink(parent, key, child); },
    [](uint32_t aura) { return aura < CONST_AURAS ? ConstAuraGet(aura) : 0u; },
};

}  // namespace

void MainGadgetViewWire() {
    GadgetCliSetViewProcs(&s_views);
    GadgetCliRegisterDefs();
    MainItemAgentsStandIn();
    AvSetSessionProcs(&s_session);
}
