// Composite character models: a player composite built from its body and item
// records, painted, tinted and dressed once its files are there; the item
// models and interface textures of the current player.
#include "sk/composite/Composite.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/model/ModelObject.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositeBlit.h"
#include "sk/composite/CompositeCape.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t COMPOSITE_KEY = HandleKey("comp");
// Texture flags of interface textures.
constexpr uint32_t COMPOSITE_UI_TEXTURE_FLAGS = 80;

uint32_t AppearanceProfession(uint32_t appearance) { return appearance >> 20 & 0xF; }
uint32_t AppearanceSex(uint32_t appearance) { return appearance & 0x1; }

class CCompositePlayer : public CRefObject {
public:
    uint32_t kind       = 0;
    uint32_t flags      = 0;
    uint32_t appearance = 0;
    uint32_t bodyId     = 0;
    uint32_t items[COMPOSITE_SLOTS] = {};
    uint32_t dyes[COMPOSITE_SLOTS]  = {};
    uint32_t partFlags[COMPOSITE_SLOTS] = {};  // class flags of each slot's pieces
    uint32_t teamColor  = 0;
    bool     cape       = false;
    GuildTabard capeRecord = {};
    float    scale      = 1.0f;
    HModel   model      = nullptr;
    // The body's textures as assembled from its pieces; the model's own
    // textures of those blit ids start from them at every repaint.
    HGrTexture blitBase[MODEL_NUM_TEX_BLITIDS] = {};

    ~CCompositePlayer() override {
        HandleCloseSafe(model);
        CloseBases();
    }
    void CloseBases() {
        for (HGrTexture& texture : blitBase) {
            HandleCloseSafe(texture);
            texture = nullptr;
        }
    }
};

struct CompositeState {
    CCompositePlayer*              current = nullptr;
    std::vector<CCompositePlayer*> pending;  // each holds a reference
};
CompositeState s_state;

CCompositePlayer* Get(HCompositePlayer composite) {
    return (CCompositePlayer*)HandleGetObject(composite, COMPOSITE_KEY);
}

// The body (or monster) of a composite.
bool IsBody(const CompositeRecord* record) {
    const uint32_t kind = CompositeWordKind(record->dataWord);
    return kind == COMPOSITE_KIND_BODY || kind == COMPOSITE_KIND_MONSTER;
}

const CompositeRecord* FindBody(uint32_t profession) {
    // The first body record of the profession serves.
    uint32_t               count   = 0;
    const CompositeRecord* records = CompositeDataGetRecords(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (CompositeWordKind(records[i].dataWord) == COMPOSITE_KIND_BODY &&
            CompositeWordProfession(records[i].dataWord) == profession)
            return &records[i];
    return nullptr;
}

void MarkPending(CCompositePlayer* composite) {
    if (!composite->model)
        return;
    if (std::find(s_state.pending.begin(), s_state.pending.end(), composite) != s_state.pending.end())
        return;
    composite->AddRef();
    s_state.pending.push_back(composite);
}

// A model file is there when its run-time stream or its stored form is.
bool FilePresent(uint32_t fileId) {
    return ArchiveHasDefault() && (FileExists(nullptr, fileId, 2) || FileExists(nullptr, fileId, 0));
}

// The blit ids that dyes, capes and team colours paint.
constexpr uint32_t DYED_BLIT = 1, CAPE_BLIT = 2;

// Puts the model's own textures back to their unpainted state: the
// assembled texture where the composite has one, else the geometry's.
void Restore(CCompositePlayer* composite) {
    for (uint32_t blit = 0; blit < MODEL_NUM_TEX_BLITIDS; ++blit) {
        if (!composite->blitBase[blit]) {
            if (blit == DYED_BLIT || blit == CAPE_BLIT)
                ModelUpdateBlitTexture(composite->model, blit);
            continue;
        }
        HGrTexture texture = nullptr;
        ModelGetTexture(composite->model, blit, &texture, nullptr);
        if (!texture)
            continue;
        const uint32_t at[2] = {0, 0};
        GrTextureCopy(texture, at, composite->blitBase[blit], 0);
        HandleClose(texture);
    }
}

// The first dyed slot tints the model's own blit texture 1.
void Tint(CCompositePlayer* composite) {
    float adjust[5];
    for (uint32_t slot = 0; slot < COMPOSITE_SLOTS; ++slot) {
        if (!composite->items[slot] || !CompositeDyeColor(composite->dyes[slot], adjust))
            continue;
        HGrTexture texture = nullptr, alternate = nullptr;
        ModelGetTexture(composite->model, DYED_BLIT, &texture, &alternate);
        if (texture)
            GrTextureAdjustColor(texture, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
        HandleCloseSafe(texture);
        HandleCloseSafe(alternate);
        return;
    }
}

// The cape and team colour on the model's own blit textures: with its own
// texture 2, the tabard is painted onto it and the team colour laid over it;
// otherwise a team colour adjusts the colours of texture 2, else 1.
void ApplyTeam(CCompositePlayer* composite) {
    constexpr uint32_t TEAM_BLITS[2] = {CAPE_BLIT, DYED_BLIT};
    if (!composite->cape && !composite->teamColor)
        return;
    for (uint32_t blit : TEAM_BLITS) {
        HGrTexture texture = nullptr;
        ModelGetTexture(composite->model, blit, &texture, nullptr);
        if (!texture)
            continue;
        if (composite->cape && blit == CAPE_BLIT) {
            CompositePaintCape(texture, 0, &composite->capeRecord, composite->teamColor);
        } else {
            CompositeAdjustTeamColor(texture, composite->teamColor);
        }
        HandleClose(texture);
        return;
    }
}

// Paints the model's own textures afresh: restored, then the dye, then the
// cape or team colour, so that no change is applied twice.
void Paint(CCompositePlayer* composite) {
    if (!composite->model)
        return;
    Restore(composite);
    Tint(composite);
    ApplyTeam(composite);
}

// Rebuilds the model from the body and the slots' items; false (nothing
// done) while one of their files is missing.
bool Compose(CCompositePlayer* composite) {
    const CompositeRecord* body = CompositeDataFind(composite->bodyId);
    if (!composite->model || !body)
        return true;
    // The body's geometry files (its skeleton first), then each slot's.
    uint32_t bodyFiles[COMPOSITE_MAX_FILES];
    const uint32_t bodyCount = CompositeDataModelFiles(body, bodyFiles);
    std::vector<uint32_t> files(bodyFiles + (bodyCount ? 1 : 0), bodyFiles + bodyCount);
    std::vector<uint32_t> fileSlot(files.size(), COMPOSITE_SLOTS);
    uint32_t itemFiles[COMPOSITE_MAX_FILES];
    for (uint32_t slot = 0; slot < COMPOSITE_SLOTS; ++slot)
        if (uint32_t count = CompositeGatherItemFiles(1, &composite->items[slot], itemFiles)) {
            files.insert(files.end(), itemFiles, itemFiles + count);
            fileSlot.insert(fileSlot.end(), count, slot);
        }
    for (uint32_t fileId : files)
        if (!FilePresent(fileId))
            return false;
    memset(composite->partFlags, 0, sizeof(composite->partFlags));
    if (files.empty())
        return true;
    std::vector<uint32_t> partFlags(files.size(), 0);
    ModelComposeFileIds(composite->model, (uint32_t)files.size(), files.data(), partFlags.data());
    for (size_t i = 0; i < files.size(); ++i)
        if (fileSlot[i] < COMPOSITE_SLOTS)
            composite->partFlags[fileSlot[i]] |= partFlags[i];
    Paint(composite);
    return true;
}

// Gives the composite the model of a body or monster record: its skeleton
// with the geometry composed (at once, or at the poll once all files are
// there). A missing skeleton file leaves no model.
void Dress(CCompositePlayer* object, const CompositeRecord* body, const float position[3]) {
    HandleCloseSafe(object->model);
    object->model  = nullptr;
    object->bodyId = body ? body->id : 0;
    object->CloseBases();
    if (!body)
        return;
    if (!FilePresent(body->fileIds[0])) {
        LogMsg(2, "Composite body %u: skeleton file %u is missing", body->id, body->fileIds[0]);
        return;
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    wchar_t skeleton[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(body->fileIds[0], 0, skeleton);
    // A player's body wears the textures assembled for its profession and
    // sex; a monster keeps those of its geometry.
    HGrTexture own[MODEL_NUM_TEX_BLITIDS] = {};
    if (CompositeWordKind(body->dataWord) == COMPOSITE_KIND_BODY &&
        CompositeBlitAssemble(AppearanceProfession(object->appearance), AppearanceSex(object->appearance),
                              object->blitBase))
        CompositeBlitCreateBlank(object->blitBase, own);
    object->model = ModelCreateFromSkeleton(skeleton, position ? position : origin, 0, own);
    for (HGrTexture texture : own)
        HandleCloseSafe(texture);
    if (!Compose(object))
        MarkPending(object);
}

HCompositePlayer Publish(CCompositePlayer* object, HModel* outModel, float* outScale) {
    if (outModel)
        *outModel = object->model ? (HModel)HandleDuplicate(object->model) : nullptr;
    if (outScale)
        *outScale = object->scale;
    return (HCompositePlayer)HandleCreate(object, "HCompositePlayer", COMPOSITE_KEY, nullptr, nullptr);
}

// The current player's record of an item composite; null when it is none or
// belongs to another profession.
const CompositeRecord* ItemForCurrent(uint32_t item) {
    const CompositeRecord* record = CompositeDataFind(item);
    if (!record || CompositeWordKind(record->dataWord) != COMPOSITE_KIND_ITEM)
        return nullptr;
    const uint32_t wants = CompositeWordProfession(record->dataWord);
    if (wants && s_state.current && wants != AppearanceProfession(s_state.current->appearance))
        return nullptr;
    return record;
}

HGrTexture LoadTextureFile(uint32_t fileId) {
    if (!fileId)
        return nullptr;
    wchar_t name[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, name);
    return GrTextureLoad(name, COMPOSITE_UI_TEXTURE_FLAGS);
}

// An icon file of an item or row: a composite's interface texture under
// ITEM_FLAG_COMPOSITE, else the file itself.
HGrTexture LoadIcon(uint32_t fileId, uint32_t flags) {
    return (flags & ITEM_FLAG_COMPOSITE) ? CompositeLoadUiTextureById(fileId) : LoadTextureFile(fileId);
}

}  // namespace

void CompositeStartup() {
    uint32_t error = 0;
    HFile    file  = ArchiveHasDefault() ? FileOpenId(COMPOSITE_DATA_FILE_ID, FILE_OPEN_READ, &error) : nullptr;
    if (!file) {
        LogMsg(2, "Failed to open composite data file %u (error %u): characters show placeholders",
               COMPOSITE_DATA_FILE_ID, error);
        return;
    }
    uint32_t    bytes = 0;
    const void* data  = FileLock(file, &bytes);
    CompositeDataLoad(data, bytes);
    FileUnlock(file, data);
    HandleClose(file);
}

void CompositeShutdown() {
    CompositeReleaseCache();
    CompositeSetCurrentPlayer(nullptr);
    CompositeDataClear();
}

void CompositeUpdatePending(float) {
    std::vector<CCompositePlayer*> due;
    due.swap(s_state.pending);
    for (CCompositePlayer* composite : due) {
        if (Compose(composite))
            composite->Release();
        else
            s_state.pending.push_back(composite);  // keeps its reference
    }
}

void CompositeReleaseCache() {
    for (CCompositePlayer* composite : s_state.pending)
        composite->Release();
    s_state.pending.clear();
}

void CompositeSetCurrentPlayer(HCompositePlayer composite) {
    CCompositePlayer* object = Get(composite);
    if (object)
        object->AddRef();
    if (s_state.current)
        s_state.current->Release();
    s_state.current = object;
}

void CompositeGetSummary(const void* composite, uint32_t out[17]) {
    memset(out, 0, COMPOSITE_SUMMARY_WORDS * sizeof(uint32_t));
    const CCompositePlayer* object = composite ? Get((HCompositePlayer)composite) : s_state.current;
    if (!object)
        return;
    out[COMPOSITE_SUMMARY_APPEARANCE] = object->appearance;
    memcpy(out + COMPOSITE_SUMMARY_ITEMS, object->items, sizeof(object->items));
    out[COMPOSITE_SUMMARY_TEAM_COLOR] = object->teamColor;
    out[COMPOSITE_SUMMARY_CAPE]       = object->cape ? 1 : 0;
}

void CompositeGetSlotDyes(const void* composite, uint32_t out[9]) {
    memset(out, 0, COMPOSITE_SLOTS * sizeof(uint32_t));
    const CCompositePlayer* object = composite ? Get((HCompositePlayer)composite) : s_state.current;
    if (object)
        memcpy(out, object->dyes, sizeof(object->dyes));
}

HCompositePlayer CompositeCreatePlayer(uint32_t kind, uint32_t flags, uint32_t appearance, const float position[3],
                                       HModel* outModel) {
    CCompositePlayer* object = new CCompositePlayer;
    object->kind             = kind;
    object->flags            = flags;
    object->appearance       = appearance;
    Dress(object, FindBody(AppearanceProfession(appearance)), position);
    return Publish(object, outModel, nullptr);
}

HCompositePlayer CompositeCreateMonster(uint32_t compositeId, uint32_t appearance, const float position[3],
                                        HModel* outModel, float* outScale) {
    CCompositePlayer*      object = new CCompositePlayer;
    const CompositeRecord* record = CompositeDataFind(compositeId);
    object->appearance            = appearance;
    if (record && IsBody(record))
        Dress(object, record, position);
    else
        LogMsg(2, "Composite %u is not a body or monster", compositeId);
    return Publish(object, outModel, outScale);
}

HCompositePlayer CompositeCreateAgent(uint32_t agentId, uint32_t charOrModelId, const float position[3],
                                      HModel* outModel, float* outScale) {
    ASSERT((agentId || charOrModelId) && "agentId");
    const CompositeRecord* record = CompositeDataFind(charOrModelId);
    if (record && IsBody(record))
        return CompositeCreateMonster(charOrModelId, 0, position, outModel, outScale);
    const CharClient::CharacterData* character =
        charOrModelId ? CharCliCharacterGet(charOrModelId) : CharCliAgentGetCharacter(agentId);
    CCompositePlayer* object = new CCompositePlayer;
    object->appearance       = character ? character->appearance : 0;
    Dress(object, FindBody(AppearanceProfession(object->appearance)), position);
    return Publish(object, outModel, outScale);
}

void CompositeApplyAgent(HCompositePlayer composite, uint32_t agentId) {
    ASSERT(composite && "composite");
    ASSERT(agentId && "agentId");
    CCompositePlayer*                object    = Get(composite);
    const CharClient::CharacterData* character = CharCliAgentGetCharacter(agentId);
    if (!object || !character || CompositeApplyAppearance(composite, character->appearance))
        return;
    // Another body: a new model on its skeleton, the slots kept.
    const CompositeRecord* body = FindBody(AppearanceProfession(character->appearance));
    if (!body)
        return;
    object->appearance = character->appearance;
    const float* at    = nullptr;
    float        position[3];
    if (object->model) {
        const CModel* m = ModelFromHandle(object->model);
        memcpy(position, m->m_position, sizeof(position));
        at = position;
    }
    Dress(object, body, at);
}

bool CompositeApplyAppearance(HCompositePlayer composite, uint32_t appearance) {
    CCompositePlayer* object = Get(composite);
    const CompositeRecord* body = FindBody(AppearanceProfession(appearance));
    const CompositeRecord* own  = object ? CompositeDataFind(object->bodyId) : nullptr;
    if (own && CompositeWordKind(own->dataWord) == COMPOSITE_KIND_MONSTER)
        body = own;  // a monster keeps its body
    if (!object || (body ? body->id : 0) != object->bodyId)
        return false;
    const bool resex = AppearanceSex(appearance) != AppearanceSex(object->appearance);
    object->appearance = appearance;
    if (resex && body && CompositeWordKind(body->dataWord) == COMPOSITE_KIND_BODY) {
        // The other sex's pieces, on the textures the model already has.
        object->CloseBases();
        CompositeBlitAssemble(AppearanceProfession(appearance), AppearanceSex(appearance), object->blitBase);
        Paint(object);
    }
    return true;
}

void CompositeSetSlotItem(HCompositePlayer composite, uint32_t slot, uint32_t item, uint32_t dye) {
    CCompositePlayer* object = Get(composite);
    if (!object || slot >= COMPOSITE_SLOTS)
        return;
    object->items[slot] = item;
    object->dyes[slot]  = item ? dye : 0;
    MarkPending(object);
}

uint32_t CompositeGetSlotItem(HCompositePlayer composite, uint32_t slot) {
    CCompositePlayer* object = Get(composite);
    return object && slot < COMPOSITE_SLOTS ? object->items[slot] : 0;
}

void CompositeClearItems(HCompositePlayer composite) {
    if (CCompositePlayer* object = Get(composite)) {
        memset(object->items, 0, sizeof(object->items));
        memset(object->dyes, 0, sizeof(object->dyes));
        MarkPending(object);
    }
}

void CompositeCreateItemModel(HCompositePlayer composite, uint32_t item, uint32_t color, uint32_t dyeWord) {
    CCompositePlayer* object = composite ? Get(composite) : s_state.current;
    const CompositeRecord* record = CompositeDataFind(item);
    if (!object || !record || CompositeWordKind(record->dataWord) != COMPOSITE_KIND_ITEM)
        return;
    uint32_t profession = AppearanceProfession(object->appearance);
    uint32_t wants      = CompositeWordProfession(record->dataWord);
    if (wants && wants != profession) {
        LogMsg(2, "Composite item %u is not compatible with character profession %u", item, profession);
        return;
    }
    const uint32_t slot = CompositeDataItemSlot(record);
    if (slot >= COMPOSITE_SLOTS)
        return;
    object->items[slot] = item;
    object->dyes[slot]  = dyeWord ? (color | COMPOSITE_DYE_SECOND_PACKING) : color;
    MarkPending(object);
}

void CompositeSetCape(HCompositePlayer composite, const GuildTabard* cape, uint32_t teamColor) {
    CCompositePlayer* object = Get(composite);
    if (!object)
        return;
    object->cape       = cape != nullptr;
    object->teamColor  = teamColor;
    object->capeRecord = cape ? *cape : GuildTabard{};
    Paint(object);
}

void CompositeClearCape(HCompositePlayer composite) {
    CCompositePlayer* object = Get(composite);
    if (!object || !object->cape)
        return;
    object->cape = false;
    // The cape's texture goes back to its unpainted state, in the team colour.
    Paint(object);
}

void CompositeSetTeamColor(HCompositePlayer composite, uint32_t teamColor) {
    if (CCompositePlayer* object = Get(composite)) {
        object->teamColor = teamColor;
        Paint(object);
    }
}

HModel CompositeGetModel(HCompositePlayer composite) {
    CCompositePlayer* object = Get(composite);
    return object && object->model ? (HModel)HandleDuplicate(object->model) : nullptr;
}

HModel CompositeGetSlotModel(HCompositePlayer composite, uint32_t slot) {
    CCompositePlayer* object = Get(composite);
    if (!object || slot >= COMPOSITE_SLOTS || !object->items[slot])
        return nullptr;
    return CompositeGetModel(composite);
}

uint32_t CompositeGetSlotMaterial(HCompositePlayer composite, uint32_t slot) {
    CCompositePlayer* object = Get(composite);
    return object && slot < COMPOSITE_SLOTS ? object->partFlags[slot] : 0;
}

uint32_t CompositeGetItemGeometry(uint32_t itemCompositeId) {
    const CompositeRecord* record = ItemForCurrent(itemCompositeId);
    return record ? record->fileIds[0] : 0;
}

HModel CompositeGetItemModel(uint32_t itemId, const float position[3]) {
    // The item id comes from the server: an unknown item or one without a
    // composite model gives no model.
    ItemCliData data;
    if (!itemId || !ItemCliGetData(itemId, &data) || !(data.flags & ITEM_FLAG_COMPOSITE)) {
        LogMsg(2, "Item %u has no composite model", itemId);
        return nullptr;
    }
    const CompositeRecord* item = ItemForCurrent(data.modelFileId);
    const CompositeRecord* body = s_state.current ? CompositeDataFind(s_state.current->bodyId) : nullptr;
    if (!item || !body || !FilePresent(body->fileIds[0]))
        return nullptr;
    uint32_t files[COMPOSITE_MAX_FILES];
    const uint32_t count = CompositeDataModelFiles(item, files);
    for (uint32_t k = 0; k < count; ++k)
        if (!FilePresent(files[k]))
            return nullptr;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    wchar_t skeleton[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(body->fileIds[0], 0, skeleton);
    HModel model = ModelCreateFromSkeleton(skeleton, position ? position : origin, 0, nullptr);
    if (model && count)
        ModelComposeFileIds(model, count, files, nullptr);
    return model;
}

HGrTexture CompositeLoadUiTextureById(uint32_t compositeId) {
    return LoadTextureFile(CompositeGetUiTextureFile(compositeId));
}

HGrTexture CompositeLoadItemUiTexture(uint32_t itemId) {
    ItemCliData data;
    if (!ItemCliGetData(itemId, &data))
        return nullptr;
    return LoadIcon(data.iconFileId, data.flags);
}

HGrTexture CompositeLoadPvpItemUiTexture(const uint32_t* row, uint32_t) {
    return row ? LoadIcon(row[CONST_PVP_ITEM_ICON_FILE], row[CONST_PVP_ITEM_FLAGS]) : nullptr;
}

HGrTexture CompositeLoadUnlockUiTexture(const uint32_t* row) {
    return row ? LoadIcon(row[CONST_PVP_UNLOCK_ICON_FILE], row[CONST_PVP_UNLOCK_FLAGS]) : nullptr;
}
