// The character card selector (see UiChSelector.h).
#include "sk/ui/char/UiChSelector.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/char/UiChSummary.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t CHILD_CAROUSEL   = 0;
// Size of the pool of render targets, each with its own material, that OnRender hands out in turn.
constexpr uint32_t TARGETS          = 8;
constexpr uint32_t TARGET_SIZE      = 128;
constexpr uint32_t PLAIN_CARD_ART   = 164398;
constexpr uint32_t STRIP_ART        = 200570;
constexpr uint32_t LINK_MARKER      = 0x9A20;
constexpr float    FIELD_OF_VIEW    = 0.21055f;
constexpr uint32_t MAP_NONE         = 877;
// Also a valid index into REGION_ART, so a character whose region cannot be told still gets a
// background, 164404.
constexpr uint32_t REGION_NONE      = 7;
constexpr uint32_t REGIONS          = 26;

const uint32_t REGION_ART[REGIONS] = {164400, 164406, 164414, 164418, 164410, 164402, 164422, 164404, 164420,
                                      164408, 164416, 164412, 256676, 256674, 256670, 256672, 256678, 283980,
                                      283986, 283982, 283984, 293931, 256674, 283984, 164412, 164400};

// Returns null when the texture cannot be loaded. The texture handle is closed here once the
// material is made; the material belongs to the caller, who has to close it.
HGrMaterial ArtMaterial(uint32_t fileId, uint32_t textureFlags, uint32_t materialFlags) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    HGrTexture texture = GrTextureLoad(path, textureFlags);
    if (!texture)
        return nullptr;
    const uint32_t op       = 0;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, materialFlags, 0);
    HandleCloseSafe(texture);
    return material;
}

// Owns its background and one reference to its model, and lets both go in the destructor. A copied
// card would let them go twice, which is why m_cards holds pointers.
struct CCharCard {
    HGrModel         background = nullptr;
    CCharModel*      model      = nullptr;
    GcApiCharacter   character  = {};
    TArray<HGrModel> models;

    ~CCharCard() {
        HandleCloseSafe(background);
        if (model)
            UiCharModelRelease(model);
    }
};

// Keeps a card for each place and shows the places through a carousel child, which knows only
// indices and materials. Cards start with the plain material; on each render message, OnRender
// draws the characters that are on screen into textures and gives the carousel the matching
// materials. Choices in the carousel come back by index and are passed to the parent with the
// character's name.
class CCharCardSelector : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CCharCardSelector*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }

    ~CCharCardSelector() override;
    void OnCreate(void*) override;
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnPaint(void* param) override;
    void OnRender(void* param) override;
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (size)
            FrameSetRect(Carousel(), FramePoint{0.0f, 0.0f}, FrameSize{size->contentWidth, size->contentHeight});
    }

private:
    bool     OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer);
    void     ClearCards();
    int32_t  Find(const wchar_t* name) const;
    uint32_t Carousel() const { return FrameGetChild(m_frameId, CHILD_CAROUSEL); }
    void     RenderCard(CCharCard& card, uint32_t target, float seconds);

    // Runs parallel to the carousel's entries: the same index is the same place, and a null
    // pointer is an empty one. Both must be added to and cleared together.
    TArray<CCharCard*> m_cards;
    HGrMaterial        m_plain = nullptr;
    HGrMaterial        m_strip = nullptr;
    // Starts at 7 so that the first card drawn gets target (7 + 1) % 8 = 0.
    uint32_t           m_lastTarget = TARGETS - 1;
    HGrMaterial        m_materials[TARGETS] = {};
    HGrTexture         m_targets[TARGETS] = {};
    bool               m_renderTargets = false;
};

CCharCardSelector::~CCharCardSelector() {
    ClearCards();
    for (uint32_t i = 0; i < TARGETS; ++i) {
        HandleCloseSafe(m_materials[i]);
        HandleCloseSafe(m_targets[i]);
    }
    HandleCloseSafe(m_plain);
    HandleCloseSafe(m_strip);
}

void CCharCardSelector::OnCreate(void*) {
    m_plain = ArtMaterial(PLAIN_CARD_ART, 32, 384);
    if (GrDeviceHasDefault() && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_RENDER_TARGETS)) {
        m_renderTargets = true;
        const uint32_t dims[2] = {TARGET_SIZE, TARGET_SIZE};
        // Stops at the first target or material that fails. The block after the loop then lets go
        // of those already made, so the pool is either complete or empty, and OnRender does
        // nothing when it is empty.
        for (uint32_t i = 0; i < TARGETS && m_renderTargets; ++i) {
            m_targets[i] = GrTextureCreateRenderTarget(dims, 1);
            const uint32_t op = 0;
            m_materials[i] = m_targets[i] ? GrMaterialCreate(1, &m_targets[i], &op, nullptr, nullptr, nullptr, 384, 0)
                                          : nullptr;
            GrDeviceFlush(nullptr);
            m_renderTargets = m_targets[i] && m_materials[i];
        }
        if (!m_renderTargets) {
            LogMsg(1, "Character cards: render targets are not available; the cards stay plain");
            for (uint32_t i = 0; i < TARGETS; ++i) {
                HandleCloseSafe(m_materials[i]);
                HandleCloseSafe(m_targets[i]);
                m_materials[i] = nullptr;
                m_targets[i]   = nullptr;
            }
        }
    }
    // Static, so the address handed to FrameCreate stays valid after this method returns.
    static const struct {
        CardSelectParams params;
        float            extra[2];
    } CAROUSEL = {{0.4f, 0.4f, 0.0f, 1.0f, 1.0f, 8}, {0.0f, 1.0f}};
    FrameCreate(m_frameId, 128, CHILD_CAROUSEL, UiCardSelectProc, &CAROUSEL, nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
}

// Empty places are null pointers, which delete accepts.
void CCharCardSelector::ClearCards() {
    for (CCharCard* card : m_cards)
        delete card;
    m_cards.SetCount(0);
}

// Compares at most 20 characters and skips empty places. A null name gives -1, the same as an
// unknown one.
int32_t CCharCardSelector::Find(const wchar_t* name) const {
    if (!name)
        return -1;
    for (uint32_t i = 0; i < m_cards.Count(); ++i) {
        if (m_cards[i] && !StrCmp(m_cards[i]->character.name, name, 20))
            return (int32_t)i;
    }
    return -1;
}

bool CCharCardSelector::OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
    *answer = 1;
    switch (msgId) {
    case CHARSELECTOR_MSG_ADD: {
        const CharSelectorAdd* add  = (const CharSelectorAdd*)param;
        CCharCard*             card = nullptr;
        // A null request or one without a character leaves card null, but it is still added below
        // and still gets a carousel entry, which keeps the indices in step.
        if (add && add->character) {
            card            = new CCharCard;
            // The character is copied and the model gets a reference of its own, so the sender may
            // drop both as soon as the message returns.
            card->character = *add->character;
            card->character.name[19] = 0;
            if (add->model) {
                card->model = add->model;
                UiCharModelAddRef(add->model);
            }
            // The quad spans -1 to 1 both ways, matching the orthographic view that RenderCard
            // sets up for it, so the art fills the whole target.
            const float rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
            HGrMaterial art     = ArtMaterial(
                CharSelectorBackgroundArt(CharSelectorRegionOf(card->character.summaryBytes, card->character.summary)),
                0, 448);
            if (art)
                card->background = GrBuildQuadModel(rect, 0.999f, 1, art);
            HandleCloseSafe(art);
        }
        m_cards.Add(card);
        const struct {
            CardSelectAdd add;
            float         extra[4];
        } entry = {{1, m_plain, {0.0f, 0.0f}, {1.0f, 1.0f}}, {0.0f, 0.0f, 1.0f, 1.0f}};
        FrameSendMsg(Carousel(), CARDSELECT_MSG_ADD, (void*)&entry, nullptr);
        return true;
    }
    case CHARSELECTOR_MSG_CLEAR:
        FrameSendMsg(Carousel(), CARDSELECT_MSG_CLEAR, nullptr, nullptr);
        ClearCards();
        return true;
    case CHARSELECTOR_MSG_FOCUS: {
        // No name, or one not found, gives -1, which is passed on to the carousel as it is.
        int32_t index = Find((const wchar_t*)param);
        if (index != -1 && (uint32_t)index >= m_cards.Count())
            ErrAssert("index == (unsigned)-1 || index < m_cards.Count()", __FILE__, __LINE__);
        FrameSendMsg(Carousel(), CARDSELECT_MSG_FOCUS, (void*)(intptr_t)index, nullptr);
        return true;
    }
    case CHARSELECTOR_MSG_GET_FOCUSED: {
        int32_t selected = -1;
        FrameSendMsg(Carousel(), CARDSELECT_MSG_GET_SELECTED, nullptr, &selected);
        if (result)
            *(int32_t*)result = selected;
        return true;
    }
    case CHARSELECTOR_MSG_REMOVE: {
        int32_t index = Find((const wchar_t*)param);
        if (index < 0)
            return true;
        // The place stays as an empty one, so later indices do not shift. The plain material has
        // to be put back by hand: OnRender skips null cards, and the last picture of the deleted
        // character would stay up.
        delete m_cards[(uint32_t)index];
        m_cards[(uint32_t)index] = nullptr;
        CardSelectSetMaterial msg = {(uint32_t)index, m_plain};
        FrameSendMsg(Carousel(), CARDSELECT_MSG_SET_MATERIAL, &msg, nullptr);
        return true;
    }
    case CHARSELECTOR_MSG_RENAME: {
        const wchar_t* names = (const wchar_t*)param;
        int32_t        index = names ? Find(names) : -1;
        if (index >= 0) {
            StrCopy(m_cards[(uint32_t)index]->character.name, names + 20, 20);
        }
        return true;
    }
    default:
        *answer = 0;
        return false;
    }
}

void CCharCardSelector::OnNotify(const FrameNotifyMsg* n) {
    if (!n || n->childCode != CHILD_CAROUSEL || n->notifyId != CARDSELECT_NOTIFY_CHOSEN || !n->param)
        return;
    const CardSelectNotify* chosen = (const CardSelectNotify*)n->param;
    if (chosen->index >= m_cards.Count())
        ErrAssert("index < m_cards.Count()", __FILE__, __LINE__);
    // An empty place is reported with a null name. Otherwise the name points into the card, so a
    // receiver that keeps it must copy it, as CCharSelect::Select does.
    const CCharCard*   card   = m_cards[chosen->index];
    CharSelectorNotify notify = {card ? card->character.name : nullptr, chosen->value, chosen->index};
    FrameNotifyParent(m_frameId, CHARSELECTOR_NOTIFY_CHOSEN, (uintptr_t)&notify, 0);
}

// The strip of art along the bottom of the frame, split in two halves.
void CCharCardSelector::OnPaint(void* param) {
    const FramePaintMsg* paint = (const FramePaintMsg*)param;
    if (!paint)
        return;
    const float width = paint->frame.right - paint->frame.left;
    // Below a width of 1004 the halves are equal: 800 gives 400 and 400. From there on the left
    // part stays 502 wide and the right one takes the rest, so 1600 gives 502 and 1098.
    const float split = width < 1004.0f ? width * 0.5f : 502.0f;
    const float u0 = 1.0f / 1024.0f, v0 = 1.0f / 512.0f;
    // Loaded on the first paint, and tried again on later ones for as long as it fails.
    if (!m_strip)
        m_strip = ArtMaterial(STRIP_ART, 0, 992);
    if (!m_strip)
        return;
    const FrameRect left  = {paint->frame.left, paint->frame.bottom, paint->frame.left + split,
                             paint->frame.bottom + 256.0f};
    const FrameRect right = {paint->frame.left + split, paint->frame.bottom, paint->frame.right,
                             paint->frame.bottom + 256.0f};
    // The left half covers u from 1/1024 to 0.5 and the right half from 0.5 to 1023/1024, so the
    // two meet in the middle and stay clear of the outer edges.
    const float size[2] = {0.5f - u0, 1.0f - 2.0f * v0};
    const float leftOffset[2] = {u0, v0}, rightOffset[2] = {0.5f, v0};
    FrameAddMaterialQuad(m_frameId, left, m_strip, size, leftOffset, 0, nullptr);
    FrameAddMaterialQuad(m_frameId, right, m_strip, size, rightOffset, 0, nullptr);
}

// Draws the background and then the character's models into one target of the pool. The projection
// and view are pushed first and popped at the end, so the caller's transforms are unchanged.
void CCharCardSelector::RenderCard(CCharCard& card, uint32_t target, float seconds) {
    (void)seconds;
    // The list is emptied and collected again for each drawing, so it follows changes in the
    // character's set of models.
    card.models.Trim(0);
    UiCharModelCollectModels(card.model, &card.models);
    TArray<GrVec3> positions, directions;
    UiCharModelGetLinkPoints(card.model, LINK_MARKER, &positions, &directions);
    // The camera aims at the model's first link point for LINK_MARKER, or at a fixed point if
    // there is none. The eye is about 82 units away and, since up is -z, a little below that
    // point.
    const GrVec3 at  = positions.Count() ? positions[0] : GrVec3{0.0f, 0.0f, -60.0f};
    const GrVec3 eye = {at.x, at.y + 77.077f, at.z + 27.728f};
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrDeviceSetRenderTarget(nullptr, m_targets[target], 1);
    const uint32_t clear = 0;
    GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, clear);
    if (card.background) {
        const GrRect whole = {-1.0f, -1.0f, 1.0f, 1.0f};
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformOrtho(GR_TRANSFORM_PROJECTION, &whole, 1.0f);
        // A model starts with no placement (a zero matrix draws nothing):
        // the background stands where the orthographic view puts it.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(card.background, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        GrModelArrayCaptureTransforms(1, &card.background);
        GrDeviceRenderModels(nullptr, 1, &card.background, 0);
    }
    if (card.models.Count()) {
        // Half the view's extent at distance 1000: the angle is in radians, so 1000 *
        // tan(0.105275) is about 105.7.
        const float  half  = 1000.0f * std::tan(FIELD_OF_VIEW * 0.5f);
        const GrRect frust = {-half, -half, half, half};
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformFrustum(GR_TRANSFORM_PROJECTION, &frust, 1000.0f);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, at, GrVec3{0.0f, 0.0f, -1.0f});
        GrModelArrayCaptureTransforms(card.models.Count(), card.models.Ptr());
        GrDeviceRenderModels(nullptr, card.models.Count(), card.models.Ptr(), 0);
    }
    // Goes back to the default target, so that drawing after this card does not land in its
    // texture.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

void CCharCardSelector::OnRender(void* param) {
    if (!m_renderTargets || !FrameIsVisible(m_frameId))
        return;
    const float seconds  = param ? *(const float*)param : 0.0f;
    const uint32_t carousel = Carousel();
    for (uint32_t i = 0; i < m_cards.Count(); ++i) {
        if (!m_cards[i] || !m_cards[i]->model)
            continue;
        // Stays 0 if the carousel does not answer, and the card is then skipped. Cards off the
        // screen use up no target.
        uint32_t wanted = 0;
        FrameSendMsg(carousel, CARDSELECT_MSG_IS_ON_SCREEN, (void*)(uintptr_t)i, &wanted);
        if (!wanted)
            continue;
        // Targets are handed out in a circle, so a card may get a different one each time, and its
        // material is set anew after each drawing. More than eight cards on screen in one pass
        // would overwrite a target already given out.
        m_lastTarget = (m_lastTarget + 1) % TARGETS;
        RenderCard(*m_cards[i], m_lastTarget, seconds);
        CardSelectSetMaterial msg = {i, m_materials[m_lastTarget]};
        FrameSendMsg(carousel, CARDSELECT_MSG_SET_MATERIAL, &msg, nullptr);
    }
}

}  // namespace

uint32_t CharCardSelectorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharCardSelector>(hdr, param, result);
}

// Unpacks the summary and looks up its map's region. The tests run from left to right, so Unpack
// sees neither a null summary nor a length above 64, and the map is read only after a successful
// unpack. A map of 877 or more, or one without client data, gives REGION_NONE.
uint32_t CharSelectorRegionOf(uint32_t summaryBytes, const uint8_t* summary) {
    CCharSummary s;
    uint32_t     upgrade = 0;
    if (!summary || summaryBytes > 64 || !s.Unpack(summaryBytes, summary, &upgrade) || s.Fields().map >= MAP_NONE)
        return REGION_NONE;
    const uint32_t* row = ConstMissionGetClientData(s.Fields().map);
    return row ? row[CLIENT_DATA_REGION] : REGION_NONE;
}

// A region past the table takes entry 0: 26 gives 164400, while 25 is still looked up.
uint32_t CharSelectorBackgroundArt(uint32_t region) {
    return REGION_ART[region < REGIONS ? region : 0];
}
