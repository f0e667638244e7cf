#include "sk/composite/Composite.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/model/ModelObject.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t COMPOSITE_KEY = HandleKey("comp");
// The equipment slot (model part) each of the 20 component types fills.
constexpr uint8_t s_componentSlot[20] = {8, 8, 8, 3, 6, 4, 5, 7, 7, 7, 0, 0, 2, 2, 6, 3, 4, 2, 5, 1};

uint32_t AppearanceProfession(uint32_t appearance) { return appearance >> 20 & 0xF; }

class CCompositePlayer : public CRefObject {
public:
    uint32_t kind       = 0;
    uint32_t flags      = 0;
    uint32_t appearance = 0;
    uint32_t bodyId     = 0;
    uint32_t items[COMPOSITE_SLOTS] = {};
    uint32_t dyes[COMPOSITE_SLOTS]  = {};
    uint32_t teamColor  = 0;
    bool     cape       = false;
    HModel   model      = nullptr;

    ~CCompositePlayer() override { HandleCloseSafe(model); }
};

struct CompositeState {
    CCompositePlayer*              current = nullptr;
    std::vector<CCompositePlayer*> pending;  // each holds a reference
};
CompositeState s_state;

CCompositePlayer* Get(HCompositePlayer composite) {
    return (CCompositePlayer*)HandleGetObject(composite, COMPOSITE_KEY);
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

// Rebuilds the model from the body and the slots' items; false (nothing
// done) while one of their files is missing.
bool Compose(CCompositePlayer* composite) {
    const CompositeRecord* body = CompositeDataFind(composite->bodyId);
    if (!composite->model || !body)
        return true;
    std::vector<uint32_t> files;
    for (uint32_t k = 1; k < COMPOSITE_MAX_FILES && body->fileIds[k]; ++k)
        files.push_back(body->fileIds[k]);
    uint32_t itemFiles[COMPOSITE_MAX_FILES];
    for (uint32_t slot = 0; slot < COMPOSITE_SLOTS; ++slot)
        if (uint32_t count = CompositeGatherItemFiles(1, &composite->items[slot], itemFiles))
            files.insert(files.end(), itemFiles, itemFiles + count);
    for (uint32_t fileId : files)
        if (!FilePresent(fileId))
            return false;
    ModelComposeFileIds(composite->model, (uint32_t)files.size(), files.data(), nullptr);
    return true;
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

HCompositePlayer CompositeCreatePlayer(uint32_t kind, uint32_t flags, uint32_t appearance, const float position[3],
                                       HModel* outModel) {
    CCompositePlayer* object = new CCompositePlayer;
    object->kind             = kind;
    object->flags            = flags;
    object->appearance       = appearance;
    if (const CompositeRecord* body = FindBody(AppearanceProfession(appearance))) {
        object->bodyId = body->id;
        if (FilePresent(body->fileIds[0])) {
            wchar_t skeleton[FILE_ID_MAX_PATH];
            EmbedArchiveFileId(body->fileIds[0], 0, skeleton);
            object->model = ModelCreateFromSkeleton(skeleton, position, 0, nullptr);
            if (!Compose(object))
                MarkPending(object);
        } else {
            LogMsg(2, "Composite body %u: skeleton file %u is missing", body->id, body->fileIds[0]);
        }
    }
    if (outModel)
        *outModel = object->model ? (HModel)HandleDuplicate(object->model) : nullptr;
    return (HCompositePlayer)HandleCreate(object, "HCompositePlayer", COMPOSITE_KEY, nullptr, nullptr);
}

bool CompositeApplyAppearance(HCompositePlayer composite, uint32_t appearance) {
    CCompositePlayer* object = Get(composite);
    const CompositeRecord* body = FindBody(AppearanceProfession(appearance));
    if (!object || (body ? body->id : 0) != object->bodyId)
        return false;
    object->appearance = appearance;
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
    uint32_t component = CompositeWordComponent(record->dataWord);
    uint32_t slot      = component < 20 ? s_componentSlot[component] : COMPOSITE_SLOTS;
    if (slot >= COMPOSITE_SLOTS)
        return;
    object->items[slot] = item;
    object->dyes[slot]  = dyeWord ? (color | COMPOSITE_DYE_SECOND_PACKING) : color;
    MarkPending(object);
}

void CompositeSetCape(HCompositePlayer composite, uint32_t teamColor) {
    if (CCompositePlayer* object = Get(composite)) {
        object->cape      = true;
        object->teamColor = teamColor;
    }
}

void CompositeClearCape(HCompositePlayer composite) {
    if (CCompositePlayer* object = Get(composite))
        object->cape = false;
}

void CompositeSetTeamColor(HCompositePlayer composite, uint32_t teamColor) {
    if (CCompositePlayer* object = Get(composite))
        object->teamColor = teamColor;
}

HModel CompositeGetModel(HCompositePlayer composite) {
    CCompositePlayer* object = Get(composite);
    return object && object->model ? (HModel)HandleDuplicate(object->model) : nullptr;
}
