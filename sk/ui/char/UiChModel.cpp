// A character's figure outside the game world (see UiCharModel.h): a player
// composite of the appearance word, its model playing an idle sequence
// chosen at random from a set, a fade, the equipment and an optional held
// model linked to it.
#include "sk/ui/shared/UiCharModel.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/Model.h"
#include "engine/model/ModelEffects.h"
#include "engine/model/ModelObject.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace {

constexpr uint32_t SEQUENCE_SETS     = 7;
// Also the fallback: PlaySequenceSet uses this set when the one asked for is empty or out of
// range, so it must not be left empty.
constexpr uint32_t SET_IDLE          = 1;
constexpr uint32_t COMPOSITE_KIND    = 3;
// Opacity change per second, so a full fade between 0 and 1 takes 0.25 seconds.
constexpr float    FADE_PER_SECOND   = 4.0f;
constexpr uint32_t FLAG_RESTART      = 0x1;
constexpr uint32_t PLAY_KEEP_TIME    = 2;
constexpr uint32_t EFFECT_PREVIEW    = 4;
constexpr uint32_t STARTER_TYPES     = 4;
constexpr uint32_t SLOT_PROFESSION   = 3;

}  // namespace

// Reference counted owner of the composite, the body model and the linked model. A body may be
// missing, so most methods test m_model first; what was set meanwhile (position, effect, linked
// model) is kept here and applied by Adopt when a body arrives.
class CCharModel : public CRefObject {
public:
    CCharModel();
    ~CCharModel() override;

    void SetAppearance(uint32_t appearance);
    void PlaySequenceSet(uint32_t set, uint32_t flags);
    void SetSequences(uint32_t set, uint32_t count, const uint32_t* ids);
    void Update(float seconds, TArray<HGrModel>* list);
    void MakeCurrent();
    void Place();
    void LinkModel(uint32_t fileId);
    void ReleaseCollected();
    void ApplyEffect();
    void EquipStarter(uint32_t chapter, uint32_t row);
    void GetSize(float* height, float refHeights[2]);
    void Adopt(HCompositePlayer composite, HModel model);

    // Kept so that the figure's own composite can be built again after a given one is taken away,
    // and so that EquipStarter can read the profession from it.
    uint32_t               m_appearance = 0;
    HCompositePlayer       m_composite  = nullptr;
    HModel                 m_model      = nullptr;
    HModel                 m_linked     = nullptr;
    uint32_t               m_flags      = 0;
    // Until a user places it, the model stands at the origin facing the
    // models' own forward (+y): up is -z, and a facing along z leaves the
    // placement without a basis, which draws nothing.
    GrVec3                 m_direction  = {0.0f, 1.0f, 0.0f};
    GrVec3                 m_position   = {0.0f, 0.0f, 0.0f};
    // Both start at 1, so a new figure appears at once; it fades only after the target is changed.
    float                  m_targetOpacity = 1.0f, m_opacity = 1.0f;
    bool                   m_effect     = false;
    // Duplicated handles from the last Update, closed at the start of the next one.
    TArray<HGrModel>       m_collected;
    TArray<uint32_t>       m_sequence[SEQUENCE_SETS];
    // Total time the figure has been animated, used to bring a replacement body to the same point.
    float                  m_animTime = 0.0f;
    uint32_t               m_sequenceId = 0;
    float                  m_sequenceLength = 0.0f;
    uint32_t               m_items[COMPOSITE_SLOTS] = {};
    uint32_t               m_kind       = COMPOSITE_KIND;
    uint32_t               m_createFlags = 0;
    bool                   m_given      = false;   // shows a composite it was given
};

namespace {
// A plain pointer that holds no reference; the destructor clears it when the current figure goes
// away.
CCharModel* s_currentPlayer;
}  // namespace

CCharModel::CCharModel() {
    // Sets 0 and 2 start empty, so playing either falls back to the idle set until SetSequences
    // fills it.
    m_sequence[1].Add(0x8985FC38);
    m_sequence[3].Add(0x7F6FAA22);
    m_sequence[4].Add(0xC2420D5A);
    m_sequence[5].Add(0xD0EB63A4);
    m_sequence[6].Add(0x372E7A83);
}

CCharModel::~CCharModel() {
    // The composite is closed further down, so it must first stop being the registered current
    // player.
    if (s_currentPlayer == this) {
        CompositeSetCurrentPlayer(nullptr);
        s_currentPlayer = nullptr;
    }
    ReleaseCollected();
    if (m_linked) {
        // The link key is read from the linked model, so unlinking has to happen before that
        // handle is closed.
        if (m_model)
            ModelUnlink(m_model, ModelGetLinkKey(m_linked), m_linked);
        HandleClose(m_linked);
    }
    HandleCloseSafe(m_composite);
    HandleCloseSafe(m_model);
}

void CCharModel::ReleaseCollected() {
    for (HGrModel model : m_collected)
        HandleCloseSafe(model);
    m_collected.Trim(0);
}

void CCharModel::Place() {
    if (m_model)
        ModelSetPositionFwd(m_model, m_position, m_direction);
}

void CCharModel::MakeCurrent() {
    s_currentPlayer = this;
    CompositeSetCurrentPlayer(m_composite);
}

// An appearance of the same body changes the composite in place and keeps
// the model and its animation; another body makes a new composite whose
// idle starts where the old one was.
void CCharModel::SetAppearance(uint32_t appearance) {
    m_appearance = appearance;
    // The in-place path is skipped while the figure shows a composite it was given; a new
    // composite is then made instead.
    if (m_composite && !m_given && CompositeApplyAppearance(m_composite, appearance))
        return;
    const float position[3] = {m_position.x, m_position.y, m_position.z};
    HModel      model       = nullptr;
    HCompositePlayer composite = CompositeCreatePlayer(m_kind, m_createFlags, appearance, position, &model);
    // A missing composite is an error, whereas a missing model is accepted and handled in Adopt.
    if (!composite)
        ErrAssert("m_composite", __FILE__, __LINE__);
    Adopt(composite, model);
}

// Takes over the two handles passed in without duplicating them and closes the ones they replace.
// The linked model survives the change: it is taken off the old body and attached to the new one.
void CCharModel::Adopt(HCompositePlayer composite, HModel model) {
    // Read before m_model is replaced, since it decides below whether the idle continues or starts
    // anew.
    const bool hadModel = m_model != nullptr;
    if (m_linked && m_model)
        ModelUnlink(m_model, ModelGetLinkKey(m_linked), m_linked);
    HandleCloseSafe(m_composite);
    HandleCloseSafe(m_model);
    m_composite = composite;
    m_model     = model;
    // The registration refers to the composite just closed, so the current figure has to register
    // its new one.
    if (s_currentPlayer == this)
        CompositeSetCurrentPlayer(m_composite);
    if (!m_model)
        return;  // the composite data has no body for it (logged there)
    if (m_linked)
        ModelLink(m_model, ModelGetLinkKey(m_linked), m_linked, 0);
    // The effect was added to the old model, so the new one needs it applied again.
    ApplyEffect();
    PlaySequenceSet(SET_IDLE, hadModel ? PLAY_KEEP_TIME : 0);
    // Runs the new body forward by the accumulated time: after 2.5 seconds of animation it is
    // advanced by 2.5 seconds in one step. The sequence must already be playing, so this follows
    // PlaySequenceSet.
    if (hadModel && m_animTime > 0.0f)
        ModelPrepareRender(m_model, m_animTime, nullptr, 0);
    Place();
}

// Picks at random twice: first an id from the set, then one of the model's sequences that share
// this id. It needs a body and asserts without one.
void CCharModel::PlaySequenceSet(uint32_t set, uint32_t flags) {
    if (!m_model)
        ErrAssert("m_model", __FILE__, __LINE__);
    if (set >= SEQUENCE_SETS || !m_sequence[set].Count())
        set = SET_IDLE;
    if (!m_sequence[SET_IDLE].Count())
        ErrAssert("m_sequence[1].Count()", __FILE__, __LINE__);
    const TArray<uint32_t>& ids = m_sequence[set];
    // An idle set with a single id uses it directly, without drawing a random number.
    const uint32_t id = set == SET_IDLE && ids.Count() == 1 ? ids[0] : ids[RandGetRange(0, ids.Count() - 1)];
    uint32_t count = 0, start = 0;
    ModelGetSequenceRange(m_model, id, &count, &start);
    // The sequences of one id are consecutive: with start 12 and count 3 the index is 12, 13 or
    // 14. A count of 0 or 1 uses start itself, avoiding count - 1 wrapping around at 0.
    const uint32_t index = count > 1 ? start + RandGetRange(0, count - 1) : start;
    ModelSequenceInfo info = {};
    ModelQuerySequence(m_model, index, &info);
    m_sequenceId     = id;
    // Update scales its random restart offset by this length.
    m_sequenceLength = info.seconds;
    ModelPlaySequenceIndex(m_model, index, flags);
}

// Replaces the ids of a set without touching what is playing; they count from the next
// PlaySequenceSet. A zero count or null ids empties the set. For the idle set that makes the next
// PlaySequenceSet assert, for any other set it means falling back to idle.
void CCharModel::SetSequences(uint32_t set, uint32_t count, const uint32_t* ids) {
    if (set >= SEQUENCE_SETS)
        ErrAssert("sequence < arrsize(m_sequence)", __FILE__, __LINE__);
    m_sequence[set].SetCount(0);
    if (count && ids)
        m_sequence[set].Append(ids, count);
}

void CCharModel::Update(float seconds, TArray<HGrModel>* list) {
    // Comes before the early returns, so a figure that has no body or is fully faded out ends up
    // with an empty collection rather than last frame's models.
    ReleaseCollected();
    if (!m_model)
        return;
    const float before = m_opacity;
    // A frame of 0.05 seconds moves the opacity by 0.2. The min and max below stop it exactly at
    // the target instead of swinging around it.
    const float step   = FADE_PER_SECOND * seconds;
    if (m_opacity < m_targetOpacity)
        m_opacity = std::min(m_targetOpacity, m_opacity + step);
    else if (m_opacity > m_targetOpacity)
        m_opacity = std::max(m_targetOpacity, m_opacity - step);
    m_opacity = std::min(1.0f, std::max(0.0f, m_opacity));
    // The alpha is sent only when it changed. Adding 0.5 rounds to the nearest step, so an opacity
    // of 0.5 becomes 128.
    if (m_opacity != before)
        ModelSetAlpha(m_model, (uint8_t)(m_opacity * 255.0f + 0.5f));
    m_animTime += seconds;
    // An invisible figure collects no models. A pending restart flag also stays set, so it is
    // carried out on the first visible frame.
    if (m_opacity <= 0.0f)
        return;
    float advance = seconds;
    // Starts at a random point in the first half of the sequence: with a length of 4 seconds and a
    // draw of 25, both m_animTime and this frame's advance become 1 second. Figures started
    // together therefore need not move in step.
    if (m_flags & FLAG_RESTART) {
        m_flags &= ~FLAG_RESTART;
        m_animTime = advance = (float)RandGetRange(0, 49) * 0.01f * m_sequenceLength;
    }
    ModelPrepareRender(m_model, advance, &m_collected, 0);
    // Each collected handle is replaced by a duplicate, because ReleaseCollected closes everything
    // in this array and must close only references held here.
    for (HGrModel& model : m_collected)
        model = (HGrModel)HandleDuplicate(model);
    // The caller's list gets the same handles without references of its own, so they hold only
    // until this figure's next Update or its destruction.
    if (list)
        list->Append(m_collected.Ptr(), m_collected.Count());
}

// A figure takes one linked model in its lifetime; a second call after a successful one asserts.
// Without a body the model is only stored, and Adopt links it later.
void CCharModel::LinkModel(uint32_t fileId) {
    if (m_linked)
        ErrAssert("!m_linked", __FILE__, __LINE__);
    wchar_t name[FILE_ID_MAX_PATH + 1];
    EmbedArchiveFileId(fileId, 0, name);
    name[FILE_ID_MAX_PATH] = 0;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    m_linked = ModelCreateBasic(name, origin);
    if (m_linked && m_model)
        ModelLink(m_model, ModelGetLinkKey(m_linked), m_linked, 0);
}

void CCharModel::ApplyEffect() {
    if (!m_model)
        return;
    if (m_effect)
        ModelAddEffect(m_model, EFFECT_PREVIEW);
    else
        ModelRemoveEffect(m_model, EFFECT_PREVIEW);
}

// The chapter and the profession come from a character's summary: a chapter
// or profession the starter table does not have dresses nothing.
void CCharModel::EquipStarter(uint32_t chapter, uint32_t row) {
    if (!m_composite)
        ErrAssert("m_composite", __FILE__, __LINE__);
    // Cleared before the range test, so an unknown chapter or profession leaves the figure without
    // items rather than in its previous ones.
    CompositeClearItems(m_composite);
    const uint32_t profession = CharCliAppearanceUnpack(SLOT_PROFESSION, m_appearance);
    // The subtraction is unsigned, so chapter 0 wraps to the largest value and the one comparison
    // rejects both 0 and chapters past the last.
    if (chapter - 1 >= MISSION_CHAPTER_COUNT || profession >= CHAR_PROFESSIONS) {
        LogMsg(2, "Character model: no starter items for chapter %u, profession %u", chapter, profession);
        return;
    }
    // Resolved once before the loop: a row out of range turns into a random one, and all starter
    // pieces must share that same colour.
    row = UiCharModelStarterRow(row);
    for (uint32_t type = 0; type < STARTER_TYPES; ++type) {
        const uint32_t* item = ConstItemGetStarterItem(chapter, profession, type);
        CompositeCreateItemModel(m_composite, item[0], row, item[1]);
    }
}

// Measures the models gathered by the last Update, so it gives 0 before the first visible frame.
// On each early return refHeights is left unwritten; callers have to check the height first.
void CCharModel::GetSize(float* height, float refHeights[2]) {
    *height = 0.0f;
    if (!m_model || !ModelIsLoaded(m_model) || !m_collected.Count())
        return;
    const float centre[2] = {m_position.x, m_position.y};
    float       radius = 0.0f, z[2];
    GrModelsGetBoundingCylinder(m_collected.Count(), m_collected.Ptr(), centre, &radius, z);
    // Written as a negated comparison so that a NaN bound is rejected as well.
    if (!(z[1] >= z[0]))
        return;  // nothing of the body has bounds yet
    *height = z[1] - z[0];
    UiCharModelReferenceHeights(*height, ModelGetScale(m_model), refHeights);
}

// --- The interface of the screens ---------------------------------------------------

CCharModel* UiCharModelCreate() {
    CCharModel* model = new CCharModel;
    // The caller receives this reference and gives it back with UiCharModelRelease.
    model->AddRef();
    return model;
}

void UiCharModelAddRef(CCharModel* model) { model->AddRef(); }

void UiCharModelRelease(CCharModel* model) { model->Release(); }

void UiCharModelGetSize(CCharModel* model, float* height, float refHeights[2]) { model->GetSize(height, refHeights); }

void UiCharModelSetEffect(CCharModel* model, bool on) {
    // Stored even without a body; Adopt applies it once there is one.
    model->m_effect = on;
    model->ApplyEffect();
}

void UiCharModelEquipStarterItems(CCharModel* model, uint32_t chapter, uint32_t row) { model->EquipStarter(chapter, row); }

void UiCharModelSetPosition(CCharModel* model, const GrVec3& position, const GrVec3& forward) {
    // Stored as well as applied, because a later body is created at this position and placed with
    // this direction.
    model->m_position  = position;
    model->m_direction = forward;
    model->Place();
}

// Only sets a flag; the jump to a random point happens in the next Update that draws the figure.
void UiCharModelStartIdle(CCharModel* model) { model->m_flags |= FLAG_RESTART; }

void UiCharModelSetAppearance(CCharModel* model, uint32_t appearance) { model->SetAppearance(appearance); }

float UiCharModelGetScale(CCharModel* model) { return model->m_model ? ModelGetScale(model->m_model) : 1.0f; }

bool UiCharModelScaleToHeight(CCharModel* model, float height) {
    if (!model->m_model)
        return false;
    float radius = 0.0f, top = 0.0f, bottom = 0.0f;
    ModelGetCylinder(model->m_model, 0, &radius, &top, &bottom);
    const float extent = top - bottom;
    // The negated test rejects zero, negative and NaN extents, and isfinite rejects infinity, so
    // the division below gets a usable divisor. An extent of 80 and a height of 60 set the scale
    // to 0.75.
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return false;
    ModelSetScale(model->m_model, height / extent);
    return true;
}

void UiCharModelSetItem(CCharModel* model, uint32_t itemId, uint32_t slot) {
    if (slot >= COMPOSITE_SLOTS)
        return;
    model->m_items[slot] = itemId;
    if (!model->m_composite || !model->m_model) {
        // No body yet, or the archive has none for the appearance: the item
        // is kept and nothing is drawn.
        LogMsg(2, "Character model: item %u for slot %u without a body", itemId, slot);
        return;
    }
    // This is the overload that takes a composite and a model; it is asked for the one changed
    // slot, with no dyes.
    UiCharModelSetItems(model->m_composite, model->m_model, model->m_items, nullptr, slot, 0);
}

void UiCharModelUpdate(CCharModel* model, float seconds, TArray<HGrModel>* list) { model->Update(seconds, list); }

void UiCharModelCollectModels(CCharModel* model, TArray<HGrModel>* list) {
    if (!list)
        ErrAssert("models", __FILE__, __LINE__);
    // Appends what the last Update gathered, without adding references, so the handles go stale at
    // the next Update.
    list->Append(model->m_collected.Ptr(), model->m_collected.Count());
}

// Points are appended, so existing entries stay, and nothing is added while the model is not
// loaded. Either list may be null.
void UiCharModelGetLinkPoints(CCharModel* model, uint32_t key, TArray<GrVec3>* positions, TArray<GrVec3>* directions) {
    if (!model->m_model || !ModelIsLoaded(model->m_model))
        return;
    std::vector<std::array<float, 3>> p, d;
    ModelGetLinkPoints(model->m_model, key, &p, &d);
    if (positions)
        for (const std::array<float, 3>& v : p)
            positions->Add(GrVec3{v[0], v[1], v[2]});
    if (directions)
        for (const std::array<float, 3>& v : d)
            directions->Add(GrVec3{v[0], v[1], v[2]});
}

void UiCharModelMakeCurrentPlayer(CCharModel* model) { model->MakeCurrent(); }

void UiCharModelSetSequences(CCharModel* model, uint32_t set, uint32_t count, const uint32_t* ids) {
    model->SetSequences(set, count, ids);
}

void UiCharModelPlaySequenceSet(CCharModel* model, uint32_t set, uint32_t flags) { model->PlaySequenceSet(set, flags); }

// Sets only the target; Update moves the opacity towards it frame by frame.
void UiCharModelSetFade(CCharModel* model, float target) { model->m_targetOpacity = target; }

void UiCharModelLink(CCharModel* model, uint32_t fileId) { model->LinkModel(fileId); }

void UiCharModelSetCompositeKind(CCharModel* model, uint32_t kind, uint32_t flags) {
    // Read when a composite is created, so a composite that already exists is not affected.
    model->m_kind        = kind;
    model->m_createFlags = flags;
}

void UiCharModelShowComposite(CCharModel* model, HCompositePlayer composite) {
    if (!composite) {
        const bool given = model->m_given;
        model->m_given   = false;
        if (given || !model->m_composite)
            model->SetAppearance(model->m_appearance);
        return;
    }
    // Adopt takes over the handle it is passed, so it gets a duplicate and the caller keeps its
    // own.
    HCompositePlayer own = (HCompositePlayer)HandleDuplicate(composite);
    model->Adopt(own, CompositeGetModel(own));
    model->m_given = true;
}

HCompositePlayer UiCharModelGetComposite(CCharModel* model) { return model->m_composite; }

void UiCharModelSetCape(CCharModel* model, const GuildTabard* cape, uint32_t teamColor) {
    if (!model->m_composite)
        return;
    if (cape)
        CompositeSetCape(model->m_composite, cape, teamColor);
    else
        CompositeClearCape(model->m_composite);
}

bool UiCharModelShowsGivenComposite(CCharModel* model) { return model->m_given; }

void UiCharModelSetItems(CCharModel* model, const uint32_t items[COMPOSITE_SLOTS], const uint32_t dyes[COMPOSITE_SLOTS],
                         uint32_t slot, uint32_t flags) {
    // All ids are recorded even when just one slot is refreshed or no body exists yet.
    for (uint32_t i = 0; i < COMPOSITE_SLOTS; ++i)
        model->m_items[i] = items[i];
    if (!model->m_composite || !model->m_model)
        return;
    // A valid slot, say 2, runs the loop once for 2 and leaves through the break. Any value from
    // COMPOSITE_SLOTS up starts at 0 and refreshes every slot.
    for (uint32_t i = slot < COMPOSITE_SLOTS ? slot : 0; i < COMPOSITE_SLOTS; ++i) {
        UiCharModelSetItems(model->m_composite, model->m_model, model->m_items, dyes, i, flags);
        if (slot < COMPOSITE_SLOTS)
            break;
    }
}

void UiCharModelAddItemModel(CCharModel* model, uint32_t item, uint32_t color, uint32_t variant) {
    if (!model->m_composite)
        ErrAssert("m_composite", __FILE__, __LINE__);
    // Goes straight to the composite; m_items does not record it.
    CompositeCreateItemModel(model->m_composite, item, color, variant);
}

void UiCharModelClearItems(CCharModel* model) {
    if (!model->m_composite)
        ErrAssert("m_composite", __FILE__, __LINE__);
    CompositeClearItems(model->m_composite);
}
