// The card carousel control (see UiCardSelect.h). The geometry and motion
// live in UiCardSelectMath; this file keeps the cards, their models and the
// shared body, and turns frame messages into choices and notifications.
#include "sk/ui/cards/UiCardSelect.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtl.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The face rectangle reaches this share of the card's size to either side of the centre, so a card
// 2 wide has a face from -0.875 to 0.875.
constexpr float    FACE_FRACTION     = 0.4375f;
// Smaller z is nearer to the viewer, so the border at -0.015 stands in front of the face at
// -0.005.
constexpr float    FACE_Z            = -0.005f;
constexpr float    BORDER_Z          = -0.015f;
constexpr float    BORDER_INSET      = 0.0234375f;
constexpr float    BODY_CORNER       = 0.18036f;
constexpr float    HIT_TOLERANCE     = 0.01f;
// Titles stand before the body's rim (z down to -0.0191) and the chosen card's
// border (-0.015): a title that reaches over the face's edge shows whole.
constexpr float    TITLE_Z           = -0.02f;
// A share of the face's pixel size, measured from its centre. The edge lies at 0.5, so a title
// line placed at 0.46875 of a face 320 pixels high is 150 pixels from the centre, 10 short of the
// edge.
constexpr float    TITLE_DROP        = 0.46875f;
constexpr uint32_t TITLE_ENABLED     = 0xFFFFFFFF;
constexpr uint32_t TITLE_DISABLED    = 0xFFA0A0A0;
constexpr uint32_t TITLE_LAYOUT      = 1;   // centred across
constexpr uint32_t TITLE_FONT_FLAGS  = 64;
constexpr uint32_t LANGUAGE_STACKED  = 7;   // vertical titles stack their characters
constexpr uint32_t BODY_TEXTURE      = 164307;
constexpr uint32_t BORDER_TEXTURE    = 164397;
constexpr uint32_t SOUND_FADE_IN     = 175326;
constexpr uint32_t SOUND_HIGHLIGHT   = 175324;
constexpr uint32_t SOUND_CHOSEN      = 175330;
constexpr uint32_t FVF_BODY          = 263;  // position, group, normal, one texture set
constexpr uint32_t FVF_FLAT          = 257;  // position, one texture set
constexpr uint32_t KEY_LEFT_FIRST    = 28, KEY_LEFT_LAST = 29, KEY_RIGHT_FIRST = 30, KEY_RIGHT_LAST = 31;

// State bits of CUiCard::flags. Enabled, chosen and vertical change through messages and choices,
// while faded-in, highlight and drawn are kept up to date by OnRender.
enum : uint32_t {
    CARD_FADED_IN   = 0x01,
    CARD_ENABLED    = 0x02,
    CARD_HIGHLIGHT  = 0x04,
    CARD_CHOSEN     = 0x08,
    CARD_VERTICAL   = 0x10,
    CARD_DRAWN      = 0x20,
};

// --- The shared body --------------------------------------------------------------------

uint32_t    s_cardCount;
// One body for the cards of all carousels. It is made when s_cardCount leaves 0 and closed when
// the count returns there; a card draws its own clone, not this model.
HGrModel    s_bodyModel;

// Turns an archive file id into the coded name that the texture loader takes. The caller owns the
// returned handle and must close it.
HGrTexture LoadArt(uint32_t fileId, uint32_t flags) {
    wchar_t name[FILE_ID_MAX_PATH + 1];
    EmbedArchiveFileId(fileId, 0, name);
    name[FILE_ID_MAX_PATH] = 0;
    return GrTextureLoad(name, flags);
}

// Builds the body mesh with four transform groups, one for each corner, so that PlaceModels can
// move the corners apart to fit a card without stretching them. Its material lays the generated
// glow over the body's picture.
void CreateSharedBody() {
    static const uint32_t GROUP_TRANSFORMS[4] = {1, 1, 1, 1};
    static const uint32_t TRANSFORM_INDEX[4]  = {0, 1, 2, 3};
    HGrGeoset geoset = GrGeosetCreateGrouped(CARD_BODY_VERTEX_COUNT, FVF_BODY, CARD_BODY_MESH, CARD_BODY_INDEX_COUNT,
                                             CARD_BODY_INDICES, 4, GROUP_TRANSFORMS, 4, TRANSFORM_INDEX, 0);
    // Static storage keeps this pixel block off the stack and valid after the return. It is filled
    // again whenever the body has to be rebuilt.
    static uint32_t glow[CARD_GLOW_SIZE * CARD_GLOW_SIZE];
    CardSelectGlowPixels(glow);
    const uint32_t dims[2]     = {CARD_GLOW_SIZE, CARD_GLOW_SIZE};
    void*          levels[2]   = {glow, nullptr};
    HGrTexture     textures[2] = {LoadArt(BODY_TEXTURE, 0), GrTextureCreate(levels, GR_PIXEL_ARGB8888, dims, 1, 0)};
    const uint32_t ops[2]      = {0, 3};
    const uint32_t flags[2]    = {100, 3584};
    const int32_t  arrays[2]   = {0, -3};
    const int32_t  slots[2]    = {-1, 0};
    HGrMaterial    material    = GrMaterialCreate(2, textures, ops, flags, arrays, slots, 384, 1);
    s_bodyModel                = GrModelCreate(1, &geoset, &material);
    // Only this function's handles are dropped. The code counts on the model holding its own
    // references to the geometry, material and textures.
    HandleCloseSafe(material);
    HandleCloseSafe(textures[0]);
    HandleCloseSafe(textures[1]);
    HandleCloseSafe(geoset);
}

// The counterpart of the count raised in Add, called once by a card's destructor. The assertion
// guards the unsigned count, which would wrap from 0 to a huge number and keep the body alive for
// good.
void ReleaseSharedBody() {
    if (!s_cardCount)
        ErrAssert("s_cardCount", __FILE__, __LINE__);
    if (--s_cardCount == 0) {
        HandleCloseSafe(s_bodyModel);
        s_bodyModel = nullptr;
    }
}

// --- Models of one card -------------------------------------------------------------------

struct FlatVertex {
    float pos[3];
    float uv[2];
};
// The vertices go to the geometry call as raw memory described only by FVF_FLAT. Three floats and
// two floats make 12 + 8 = 20 bytes, and any padding would shift the vertices after the first.
static_assert(sizeof(FlatVertex) == 20, "position and one texture set");

// Builds the picture as two triangles sharing a diagonal. The rectangle has y up and the picture
// has v down, so the lower corners take uvMax[1] and the upper ones uvMin[1]. The material stays
// the caller's; only the geometry handle is closed here.
HGrModel CreateFace(const float rect[4], const float uvMin[2], const float uvMax[2], HGrMaterial material) {
    const FlatVertex vertices[4] = {
        {{rect[0], rect[1], FACE_Z}, {uvMin[0], uvMax[1]}},
        {{rect[0], rect[3], FACE_Z}, {uvMin[0], uvMin[1]}},
        {{rect[2], rect[1], FACE_Z}, {uvMax[0], uvMax[1]}},
        {{rect[2], rect[3], FACE_Z}, {uvMax[0], uvMin[1]}},
    };
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
    HGrGeoset geoset = GrGeosetCreate(4, FVF_FLAT, vertices, 6, INDICES, 0);
    HGrModel  model  = GrModelCreate(1, &geoset, &material);
    HandleCloseSafe(geoset);
    return model;
}

// The glowing border of a chosen card: two bands of an outer and an inner
// loop around the card's rectangle, their picture scrolled along u.
HGrModel CreateBorder(const float rect[4]) {
    // Vertices 0 to 4 are the outer loop and 5 to 9 the inner one. The eight triangles fill the
    // four sides between the loops, two to a side.
    static const uint16_t INDICES[24] = {0, 1, 6, 0, 6, 5, 6, 1, 2, 6, 2, 7, 8, 7, 2, 8, 2, 3, 4, 9, 8, 4, 8, 3};
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3], a = BORDER_INSET;
    // The first corner is repeated as the fifth so that u can run on to 1.0 there. With four
    // vertices the last side would have to run from 0.75 back to 0.
    const float outer[5][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}, {x0, y1}};
    const float inner[5][2] = {{x0 + a, y1 - a}, {x1 - a, y1 - a}, {x1 - a, y0 + a}, {x0 + a, y0 + a}, {x0 + a, y1 - a}};
    const float bandV[2][2] = {{0.5f, 1.0f}, {0.0f, 0.5f}};  // outer, inner
    HGrGeoset   geosets[2];
    // Both bands cover the same strip of the card; they differ in the half of the picture they
    // show and in their material flags. Along the loop u takes the values 0, 0.25, 0.5, 0.75 and
    // 1.
    for (uint32_t band = 0; band < 2; ++band) {
        FlatVertex v[10];
        for (uint32_t i = 0; i < 5; ++i) {
            v[i]     = {{outer[i][0], outer[i][1], BORDER_Z}, {0.25f * (float)i, bandV[band][0]}};
            v[i + 5] = {{inner[i][0], inner[i][1], BORDER_Z}, {0.25f * (float)i, bandV[band][1]}};
        }
        geosets[band] = GrGeosetCreate(10, FVF_FLAT, v, 24, INDICES, 0);
    }
    HGrTexture     texture = LoadArt(BORDER_TEXTURE, 32);
    const uint32_t op = 3, flagsA = 0x300, flagsB = 0xB00;
    HGrMaterial    materials[2] = {GrMaterialCreate(1, &texture, &op, &flagsA, nullptr, nullptr, 384, 15),
                                   GrMaterialCreate(1, &texture, &op, &flagsB, nullptr, nullptr, 384, 15)};
    HGrModel model = GrModelCreate(2, geosets, materials);
    for (uint32_t i = 0; i < 2; ++i) {
        HandleCloseSafe(materials[i]);
        HandleCloseSafe(geosets[i]);
    }
    HandleCloseSafe(texture);
    return model;
}

enum : uint32_t {
    TITLE_ACROSS,   // a line across the card's foot
    TITLE_TURNED,   // a line turned to run down the card
    TITLE_STACKED,  // one character under the other
};

// One card with its models, motion and title. The destructor lowers s_cardCount, so whoever
// creates a card must raise the count first, as Add does.
struct CUiCard {
    HGrModel             body   = nullptr;
    uint32_t             flags  = 0;
    HGrModel             face   = nullptr;
    // Left, bottom, right and top of the face in card space, copied from the control's m_faceRect.
    float                rect[4] = {};
    // Starts at rest at 1. OnRender sets the target to 1, 1.1 or 1.2 and eases the value towards
    // it.
    MathSmoothDamp1State scale  = {0.1f, 1.0f, 1.0f, 0.0f};
    // Scroll of the border's picture, kept within 0 to 1 picture widths.
    float                borderPhase = 0.0f;
    HGrModel             border = nullptr;
    // Two zero-terminated strings in one array. A coded text of 5 characters fills 6 places, and
    // the decoded text then starts at decodedAt = 6. Cutting the array at decodedAt leaves the
    // coded text ready to be decoded again.
    TArray<wchar_t>      title;            // the coded text, then the decoded one
    // Start of the decoded text in title, or -1 while there is none, in which case LayOutTitle
    // produces no glyphs.
    int32_t              decodedAt = -1;
    TArray<HGrModel>     glyphs;           // the laid-out title
    // Runs parallel to glyphs, with one entry for each model, and is filled for stacked titles
    // only.
    TArray<float>        glyphHeights;     // of each glyph model of a stacked title
    float                glyphFirstWidth = 0.0f;
    uint32_t             titleMode = TITLE_ACROSS;
    float                titlePos[3] = {};
    // Written by OnRender while the card is on the visible track. Hit tests and clicks read it, so
    // they work with the place the card was last given.
    float                frame[3][4] = {};  // where the card stood this frame

    // The heights and the first width describe the models, so they go together with them; stale
    // heights would misplace the next stacked title.
    void ReleaseGlyphs() {
        for (HGrModel glyph : glyphs)
            HandleCloseSafe(glyph);
        glyphs.Trim(0);
        glyphHeights.Trim(0);
        glyphFirstWidth = 0.0f;
    }

    // The clone in body is closed before the shared count drops, because the last card's release
    // closes the shared model too.
    ~CUiCard() {
        ReleaseGlyphs();
        HandleCloseSafe(border);
        HandleCloseSafe(face);
        HandleCloseSafe(body);
        ReleaseSharedBody();
    }
};

// --- The control ----------------------------------------------------------------------------

class CUiCardSelect : public CUiCtl {
public:
    // The carousel draws itself in 3D (custom rendering).
    static void GetBase(FrameGetBaseMsg* base) {
        // OnMouseMove counts on this style for the range in which mouse positions arrive.
        if (base->styles)
            *base->styles |= FRAME_STYLE_CLIP_CHILDREN;
    }
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CUiCardSelect*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }

    ~CUiCardSelect() override { Clear(); }

    void OnCreate(void* record) override;
    void OnKeyDown(void* param) override;
    void OnLanguageChanged(void*) override;
    void OnMouseDown(void* param) override;
    void OnMouseMove(void* param) override;
    void OnRender(void* param) override;
    void OnRenderCustom(void*) override;
    void OnSize(void* param) override;
    void OnTextReady(void* param) override;

private:
    bool  OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer);
    void  LayOut();
    void  Add(const CardSelectAdd& add);
    void  Clear();
    void  Choose(uint32_t index, uint32_t activate);
    void  ScrollIntoView();
    void  Project();
    void  SelectNextEnabled(int32_t from);
    // Place of a card on the visible track at the current scroll. Values from 0 to 1 are in view
    // and values outside have scrolled off an end; the result changes while the scroll is still
    // easing.
    float TrackPos(uint32_t index) const {
        return CardSelectTrackPos((int32_t)index, m_cards.Count(), m_params.visibleCards, m_scroll.value);
    }
    bool  OnScreen(uint32_t index) const {
        float t = TrackPos(index);
        return t >= 0.0f && t <= 1.0f;
    }
    // The ray must come from CardSelectMouseRay with the current field of view and size. The test
    // uses the card's last placed frame, including its scale.
    bool  Hit(const CUiCard& card, const float origin[3], const float dir[3]) const {
        return CardSelectRayHitsFace(card.frame, m_faceRect, FACE_Z, origin, dir, HIT_TOLERANCE);
    }
    void  PlaceModels(CUiCard& card);
    void  LayOutTitle(CUiCard& card);
    void  LayOutTitles();
    void  PlaceTitle(CUiCard& card, const GrMatrix& world);

    float                    m_faceRect[4] = {};
    // The control owns these cards and deletes them in Clear. A card's index here is also its
    // identity in messages, notifications and text requests.
    TArray<CUiCard*>         m_cards;
    float                    m_width = 0.0f, m_height = 0.0f;
    // Fade-in of each card, parallel to m_cards; the two lists grow and empty together.
    TArray<MathSmoothDamp1State> m_fadeIn;
    float                    m_fov = CARD_SELECT_WIDE_FOV;
    float                    m_mouse[2] = {0.0f, 0.0f};
    CardSelectParams         m_params = {};
    // Borrowed handles, gathered anew for each drawing. The cards keep ownership, so nothing is
    // closed through this list.
    TArray<HGrModel>         m_renderList;
    // Index of the selected card, or -1 for none. It is separate from CARD_CHOSEN: a focus message
    // or a double click moves it without touching that flag.
    int32_t                  m_selected = -1;
    MathSmoothDamp1State     m_scroll = {0.5f, 0.0f, 0.0f, 0.0f};
    TArray<CardTrackPoint>   m_track;
    // Counts the first two renders after a start or restart. At 1 the highlight sound is muted,
    // and the fade clock runs only from the third render on.
    uint32_t                 m_fadeState = 0;
    float                    m_fadeClock = 0.0f;
    float                    m_viewWidth = 2.0f;
    float                    m_titlePixels[2] = {0.0f, 0.0f};  // the face's size in pixels
    // Card units per title pixel across and down. A face 0.875 wide that covers 175 pixels gives
    // 0.005.
    float                    m_titleScale[3] = {1.0f, 1.0f, 1.0f};
};

void CUiCardSelect::OnCreate(void* record) {
    const CardSelectParams* params = (const CardSelectParams*)CreateParam(record);
    if (!params)
        ErrAssert("params", __FILE__, __LINE__);
    m_params = *params;
    // The track gets visibleCards - 1 points, so one visible card would leave it empty and zero
    // would wrap the unsigned count.
    if (m_params.visibleCards < 2)
        ErrAssert("m_params.visibleCards >= 2", __FILE__, __LINE__);
    const float w = m_params.cardWidth, h = m_params.cardHeight;
    m_faceRect[0] = -FACE_FRACTION * w;
    m_faceRect[1] = -FACE_FRACTION * h;
    m_faceRect[2] = FACE_FRACTION * w;
    m_faceRect[3] = FACE_FRACTION * h;
    // The track must have its room before LayOut, which writes the points through the raw pointer.
    m_track.SetCount(m_params.visibleCards - 1);
    LayOut();
    FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
    // The four key codes are consecutive, so one loop registers them all. OnKeyDown steps left for
    // 28 and 29 and right for 30 and 31.
    for (uint32_t key = KEY_LEFT_FIRST; key <= KEY_RIGHT_LAST; ++key)
        FrameRegisterKey(m_frameId, key, 4);
}

// Derives the track, view width and field of view from the parameters and the current size. It has
// to run again after a size change, before anything that uses m_fov.
void CUiCardSelect::LayOut() {
    CardSelectLayout layout = CardSelectLayOut(m_params, m_width, m_height, m_track.Ptr());
    m_viewWidth             = layout.viewWidth;
    m_fov                   = layout.fov;
}

// Replaces the current projection and view matrices without saving them; OnRenderCustom pushes
// both before the call and pops them afterwards.
void CUiCardSelect::Project() {
    float rect[4];
    CardSelectFrustum(m_fov, m_width, m_height, rect);
    const GrRect frustum = {rect[0], rect[1], rect[2], rect[3]};
    FrameProjectOntoFrame(m_frameId);
    GrTransformFrustum(GR_TRANSFORM_PROJECTION, &frustum, 100.0f);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{0.0f, 0.0f, CARD_SELECT_EYE_Z}, GrVec3{0.0f, 0.0f, 0.0f},
                      GrVec3{0.0f, 1.0f, 0.0f});
}

// Builds a card from the message and appends it. It starts invisible with its fade at 0, and
// OnRender brings it in when its turn comes. The selection is left as it is.
void CUiCardSelect::Add(const CardSelectAdd& add) {
    CUiCard* card = new CUiCard;
    if (s_cardCount++ == 0)
        CreateSharedBody();
    // PlaceModels stores this card's corner transforms in the body, so sharing one model would
    // leave all cards where the last one stood. Without a shared body the card goes on with none,
    // which the placing and drawing code checks for.
    card->body = s_bodyModel ? GrModelClone(s_bodyModel) : nullptr;
    memcpy(card->rect, m_faceRect, sizeof(card->rect));
    card->face   = CreateFace(card->rect, add.uvMin, add.uvMax, add.material);
    card->border = CreateBorder(card->rect);
    if (add.enabled)
        card->flags |= CARD_ENABLED;
    m_cards.Add(card);
    m_fadeIn.Add(MathSmoothDamp1State{0.2f, 0.0f, 1.0f, 0.0f});
}

void CUiCardSelect::Clear() {
    for (CUiCard* card : m_cards)
        delete card;
    m_cards.SetCount(0);
    m_fadeIn.SetCount(0);
    // The list still holds handles of the deleted cards' models and must not outlive them.
    m_renderList.Trim(0);
}

// Selects a card and tells the parent. With activate set, as on a double click, it stops after the
// notification; otherwise it also moves the chosen mark to this card and scrolls to it.
void CUiCardSelect::Choose(uint32_t index, uint32_t activate) {
    UiSoundPlayFile(SOUND_CHOSEN, 0);
    m_selected              = (int32_t)index;
    // Lives on the stack and is passed by address, so the parent can read it only during the
    // notification.
    CardSelectNotify notify = {activate, index};
    FrameNotifyParent(m_frameId, CARDSELECT_NOTIFY_CHOSEN, (uintptr_t)&notify, 0);
    if (activate)
        return;
    for (CUiCard* card : m_cards)
        card->flags &= ~CARD_CHOSEN;
    // The list may have changed while the parent handled the notification, so the index is tested
    // again here.
    if (index < m_cards.Count())
        m_cards[index]->flags |= CARD_CHOSEN;
    ScrollIntoView();
}

void CUiCardSelect::ScrollIntoView() {
    if (m_selected < 0 || (uint32_t)m_selected >= m_cards.Count())
        return;
    // Only the target is set. OnRender eases the scroll towards it, so the card comes into view
    // over several frames.
    m_scroll.target =
        CardSelectScrollIntoView(m_scroll.value, (uint32_t)m_selected, m_cards.Count(), m_params.visibleCards);
}

// Looks forward from the given card for an enabled one and chooses it as a single click would.
// When the step finds none it returns a negative index, and the selection stays.
void CUiCardSelect::SelectNextEnabled(int32_t from) {
    TArray<bool> enabled;
    enabled.SetCount(m_cards.Count());
    for (uint32_t i = 0; i < m_cards.Count(); ++i)
        enabled[i] = (m_cards[i]->flags & CARD_ENABLED) != 0;
    int32_t next = CardSelectStep(enabled.Ptr(), enabled.Count(), from, 1);
    if (next >= 0)
        Choose((uint32_t)next, 0);
}

// Returns true and answers 1 for the messages of this control, and false with 0 for the rest.
// Depending on the message, param is a pointer to a record or the card index itself, so a null
// param can mean card 0.
bool CUiCardSelect::OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
    *answer = 1;
    switch (msgId) {
    case CARDSELECT_MSG_ADD:
        if (param)
            Add(*(const CardSelectAdd*)param);
        return true;
    case CARDSELECT_MSG_CLEAR:
        Clear();
        return true;
    case CARDSELECT_MSG_DISABLE: {
        uint32_t index = (uint32_t)(uintptr_t)param;
        if (index >= m_cards.Count())
            return true;
        // The flag goes first: LayOutTitle takes the title's colour from it, and SelectNextEnabled
        // must no longer count this card as enabled.
        m_cards[index]->flags &= ~CARD_ENABLED;
        LayOutTitle(*m_cards[index]);
        if ((int32_t)index == m_selected)
            SelectNextEnabled((int32_t)index);
        return true;
    }
    case CARDSELECT_MSG_ENABLE: {
        uint32_t index = (uint32_t)(uintptr_t)param;
        if (index < m_cards.Count()) {
            m_cards[index]->flags |= CARD_ENABLED;
            // The colour is fixed when glyphs are laid out, so a change of state needs a new
            // layout to show.
            LayOutTitle(*m_cards[index]);
        }
        return true;
    }
    case CARDSELECT_MSG_GET_SELECTED:
        if (result)
            *(int32_t*)result = m_selected;
        return true;
    case CARDSELECT_MSG_IS_ON_SCREEN:
        if (result)
            *(uint32_t*)result = OnScreen((uint32_t)(uintptr_t)param) ? 1u : 0u;
        return true;
    case CARDSELECT_MSG_RESTART_FADE:
        if (m_fadeIn.Count() != m_cards.Count())
            ErrAssert("m_fadeIn.Count() == m_cards.Count()", __FILE__, __LINE__);
        // Sets the stagger back to its start. Clearing CARD_FADED_IN makes the fade-in sound play
        // again for each card as its turn comes.
        m_fadeState = 0;
        m_fadeClock = 0.0f;
        for (uint32_t i = 0; i < m_cards.Count(); ++i) {
            m_fadeIn[i].value  = 0.0f;
            m_fadeIn[i].target = 1.0f;
            m_cards[i]->flags &= ~CARD_FADED_IN;
        }
        return true;
    case CARDSELECT_MSG_FOCUS: {
        int32_t index = (int32_t)(intptr_t)param;
        // An index outside the list, such as -1, clears the selection. Unlike Choose, this plays
        // no sound and sends no chosen notification; OnRender reports the change of highlight
        // later.
        m_selected    = index >= 0 && (uint32_t)index < m_cards.Count() ? index : -1;
        ScrollIntoView();
        return true;
    }
    case CARDSELECT_MSG_SET_MATERIAL: {
        const CardSelectSetMaterial* msg = (const CardSelectSetMaterial*)param;
        if (!msg || msg->index >= m_cards.Count())
            ErrAssert("msg.index < m_cards.Count()", __FILE__, __LINE__);
        GrModelSetMaterial(m_cards[msg->index]->face, msg->material);
        return true;
    }
    case CARDSELECT_MSG_SET_TITLE: {
        const CardSelectSetTitle* msg = (const CardSelectSetTitle*)param;
        if (!msg || msg->index >= m_cards.Count())
            ErrAssert("msg.index < m_cards.Count()", __FILE__, __LINE__);
        CUiCard& card = *m_cards[msg->index];
        // Drops the coded and the decoded text together. A null text therefore leaves the card
        // without a title.
        card.title.Trim(0);
        if (msg->text)
            card.title.Append(msg->text, (uint32_t)wcslen(msg->text) + 1);
        card.decodedAt = -1;
        card.ReleaseGlyphs();
        card.flags     = (card.flags & ~CARD_VERTICAL) |
                     ((msg->flags & CARDSELECT_TITLE_DOWN) ? (uint32_t)CARD_VERTICAL : 0u);
        // The card's index is the key by which OnTextReady finds the card again. The request comes
        // last, so the stored text, flags and glyph lists are in order before an answer can
        // arrive.
        if (msg->text)
            FrameTextDecode(m_frameId, msg->text, msg->index);
        return true;
    }
    default:
        *answer = 0;
        return false;
    }
}

void CUiCardSelect::OnTextReady(void* param) {
    const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)param;
    // The key may name a card that has been removed since the request.
    if (!ready || ready->key >= m_cards.Count())
        return;
    CUiCard& card = *m_cards[ready->key];
    // Removes an earlier decoded text, so a repeated answer replaces it and does not pile up
    // behind it.
    if (card.decodedAt >= 0)
        card.title.Trim((uint32_t)card.decodedAt);
    card.decodedAt = -1;
    // An empty title here means that the text was taken away after the request, and the answer is
    // then ignored.
    if (ready->text && card.title.Count()) {
        card.decodedAt = (int32_t)card.title.Count();
        card.title.Append(ready->text, (uint32_t)wcslen(ready->text) + 1);
    }
    LayOutTitle(card);
}

// Cuts every title back to its coded text and requests it again under the same key. Glyphs already
// built stay in view until OnTextReady or another layout replaces them.
void CUiCardSelect::OnLanguageChanged(void*) {
    for (uint32_t i = 0; i < m_cards.Count(); ++i) {
        CUiCard& card = *m_cards[i];
        if (card.decodedAt >= 0)
            card.title.Trim((uint32_t)card.decodedAt);
        card.decodedAt = -1;
        if (card.title.Count())
            FrameTextDecode(m_frameId, card.title.Ptr(), i);
    }
}

void CUiCardSelect::OnSize(void* param) {
    const FrameSizeMsg* size = (const FrameSizeMsg*)param;
    if (!size)
        return;
    m_width  = size->contentWidth;
    m_height = size->contentHeight;
    // This order matters: the layout gives the field of view, which gives the face's pixel size,
    // which gives the title scale and the boxes the titles are laid out in.
    LayOut();
    CardSelectTitlePixels(m_fov, m_width, m_height, m_params, m_faceRect, m_titlePixels);
    // Guards the divisions below. With no pixel size the old scale stays, and LayOutTitle builds
    // nothing.
    if (m_titlePixels[0] > 0.0f && m_titlePixels[1] > 0.0f) {
        m_titleScale[0] = (m_faceRect[2] - m_faceRect[0]) / m_titlePixels[0];
        m_titleScale[1] = (m_faceRect[3] - m_faceRect[1]) / m_titlePixels[1];
    }
    LayOutTitles();
}

void CUiCardSelect::LayOutTitles() {
    for (CUiCard* card : m_cards)
        LayOutTitle(*card);
}

// The title's glyph models in the frame's text style, placed so that an
// across title is centred on the face with its top just above the face's
// foot, and a vertical one starts at the face's top left corner.
void CUiCardSelect::LayOutTitle(CUiCard& card) {
    // The old glyphs go before the checks, so a title that can't be laid out now disappears
    // instead of staying outdated.
    card.ReleaseGlyphs();
    const float pw = m_titlePixels[0], ph = m_titlePixels[1];
    if (m_width <= 0.0f || m_height <= 0.0f || pw <= 0.0f || ph <= 0.0f || card.decodedAt < 0)
        return;
    // Points into the card's own array, so title must not be changed until the layout is done.
    const wchar_t*  text   = card.title.Ptr() + card.decodedAt;
    const uint32_t  color  = (card.flags & CARD_ENABLED) ? TITLE_ENABLED : TITLE_DISABLED;
    FrameTextParams params = {};
    float           bounds[4];
    params.flags           = FRAME_TEXT_PARAM_BOUNDS;
    params.bounds          = bounds;
    if (!(card.flags & CARD_VERTICAL))
        card.titleMode = TITLE_ACROSS;
    else
        card.titleMode = UiLanguageGetShown(UI_LANGUAGE_USE_TEXT) == LANGUAGE_STACKED ? TITLE_STACKED : TITLE_TURNED;
    // Appends the models of the given characters to card.glyphs and leaves their extent in bounds
    // as left, bottom, right and top. The reset before the call keeps the extent of one character
    // out of the next.
    auto build = [&](const wchar_t* chars, int32_t count, const FrameRect& box) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
        FrameLayoutText(m_frameId, chars, count, box, TITLE_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, TITLE_FONT_FLAGS, color,
                        &params, &card.glyphs);
        if (bounds[0] > bounds[2] || bounds[1] > bounds[3])
            bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;  // nothing laid out
    };
    if (card.titleMode == TITLE_ACROSS) {
        build(text, -1, FrameRect{0.0f, 0.0f, pw, ph});
        // Moves the middle of the text to x = 0: bounds from 20 to 120 give -70.
        card.titlePos[0] = -(bounds[0] + bounds[2]) / 2.0f;
        // Brings the text's top edge to the drop line. With a top of 30 and ph = 320 this is -30 -
        // 150 = -180, so the top lands at -150 and the line hangs down over the foot at -160.
        card.titlePos[1] = -bounds[3] - TITLE_DROP * ph;
    } else if (card.titleMode == TITLE_TURNED) {
        // The box has its sides swapped, because a turned line runs along the face's height.
        build(text, -1, FrameRect{0.0f, 0.0f, ph, pw});
        // These offsets are in the line's own directions, before the turn. PlaceTitle maps text
        // right to card down, so the line's start lands 0.46875 of the face height above the
        // centre, and the text's top the same share of the width left of it.
        card.titlePos[0] = -TITLE_DROP * ph - bounds[0];
        card.titlePos[1] = -bounds[3] - TITLE_DROP * pw;
    } else {
        float sum = 0.0f;
        for (const wchar_t* c = text; *c; ++c) {
            const uint32_t before = card.glyphs.Count();
            build(c, 1, FrameRect{0.0f, 0.0f, ph, pw});
            if (c == text)
                card.glyphFirstWidth = bounds[2] - bounds[0];
            // A character may add several models or none, so the height is stored once for each
            // model added, keeping the two lists parallel.
            for (uint32_t k = before; k < card.glyphs.Count(); ++k)
                card.glyphHeights.Add(bounds[3] - bounds[1]);
            sum += bounds[3] - bounds[1];
        }
        card.titlePos[0] = -(bounds[2] + bounds[0]) / 2.0f;
        // With three characters 30 high, tops at the same height and ph = 320, sum is 90, and
        // PlaceTitle sets their tops at -90, -120 and -150. The last one stands where the top of
        // an across title would.
        card.titlePos[1] = sum - bounds[3] - TITLE_DROP * ph;
    }
    card.titlePos[2] = TITLE_Z;
}

// The frame system hands a 3D view (clipping style) its mouse position
// already in -1..1 of the frame, y up: it is taken as it comes.
void CUiCardSelect::OnMouseMove(void* param) {
    const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
    // A missing or non-finite position is ignored and the last good one kept, so the pick ray is
    // not built from NaN.
    if (!mouse || !std::isfinite(mouse->x) || !std::isfinite(mouse->y))
        return;
    m_mouse[0] = mouse->x;
    m_mouse[1] = mouse->y;
}

void CUiCardSelect::OnMouseDown(void* param) {
    // Takes the click's own position first, so the ray goes through the clicked point even if no
    // move came before it.
    OnMouseMove(param);
    const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
    if (!mouse)
        return;
    float origin[3], dir[3];
    CardSelectMouseRay(m_fov, m_width, m_height, m_mouse[0], m_mouse[1], origin, dir);
    for (uint32_t i = 0; i < m_cards.Count(); ++i) {
        // The track test is needed besides the ray: a card that has scrolled off keeps its last
        // frame and could still be hit there.
        if (!OnScreen(i) || !Hit(*m_cards[i], origin, dir))
            continue;
        if (m_cards[i]->flags & CARD_ENABLED)
            Choose(i, mouse->doubleClick & 1);
        else
            FrameNotifyParent(m_frameId, CARDSELECT_NOTIFY_DISABLED_CLICK, i, 0);
        // The first card hit by index takes the click, even when it is disabled, so a click never
        // reaches a second card behind it.
        return;
    }
}

void CUiCardSelect::OnKeyDown(void* param) {
    const FrameKeyMsg* key = (const FrameKeyMsg*)param;
    if (!key || !m_cards.Count())
        return;
    int32_t step = 0;
    if (key->key >= KEY_RIGHT_FIRST && key->key <= KEY_RIGHT_LAST)
        step = 1;
    else if (key->key >= KEY_LEFT_FIRST && key->key <= KEY_LEFT_LAST)
        step = -1;
    if (!step)
        return;
    TArray<bool> enabled;
    enabled.SetCount(m_cards.Count());
    for (uint32_t i = 0; i < m_cards.Count(); ++i)
        enabled[i] = (m_cards[i]->flags & CARD_ENABLED) != 0;
    // The step starts at the selected card and passes over disabled ones. A negative result means
    // there is nowhere to go, and the key then does nothing.
    int32_t next = CardSelectStep(enabled.Ptr(), enabled.Count(), m_selected, step);
    if (next >= 0)
        Choose((uint32_t)next, 0);
}

// Where the card's models stand: the card frame with the body's corner
// groups moved to the card's corners, the face and border on the frame, and
// the border's picture scrolled.
void CUiCardSelect::PlaceModels(CUiCard& card) {
    GrMatrix world;
    // The transform calls below store the world matrix current at that moment in the model, so
    // each model is set while its own matrix is loaded.
    GrMatrixSetRows(&world, card.frame[0], card.frame[1], card.frame[2]);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &world);
    GrModelSetTransform(card.face, 0);
    GrModelSetTransform(card.border, 0);
    // Comes after the face and border because it replaces the current world matrix. The body's
    // loop loads its own matrices and is not affected.
    PlaceTitle(card, world);
    const float x0 = card.rect[0], y0 = card.rect[1], x1 = card.rect[2], y1 = card.rect[3];
    // Pivots of body groups 0 to 3: top left, top right, bottom left and bottom right. With a left
    // edge at -0.875 the left pivots stand at -0.69464.
    const GrVec3 corners[4] = {{x0 + BODY_CORNER, y1 - BODY_CORNER, 0.0f},
                               {x1 - BODY_CORNER, y1 - BODY_CORNER, 0.0f},
                               {x0 + BODY_CORNER, y0 + BODY_CORNER, 0.0f},
                               {x1 - BODY_CORNER, y0 + BODY_CORNER, 0.0f}};
    for (uint32_t g = 0; g < 4 && card.body; ++g) {
        GrMatrix moved;
        GrMatrixTranslatePre(&moved, &world, corners[g]);
        GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &moved);
        GrModelSetTransform(card.body, g);
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);

    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, 0.5f, 0.0f});
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, -0.5f, 1.0f});
    if (card.body)
        GrModelSetTextureTransform(card.body, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{-card.borderPhase, 0.0f, 0.0f});
    GrModelSetTextureTransform(card.border, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

// Glyphs are in pixels: the card frame scaled to the face's pixel size, then
// the title position (a turned title turned a quarter clockwise first).
void CUiCardSelect::PlaceTitle(CUiCard& card, const GrMatrix& world) {
    if (!card.glyphs.Count())
        return;
    const float sx = m_titleScale[0], sy = m_titleScale[1];
    const float x = card.titlePos[0], y = card.titlePos[1], z = card.titlePos[2];
    GrMatrix    placed;
    if (card.titleMode == TITLE_TURNED) {
        // Turns by a quarter and scales in one step: card x comes from the text's y, and card y
        // from its negated x. The title position is in pixels too, so it takes the same scale.
        const float row0[4] = {0.0f, sx, 0.0f, sx * y};
        const float row1[4] = {-sy, 0.0f, 0.0f, -sy * x};
        const float row2[4] = {0.0f, 0.0f, 1.0f, z};
        GrMatrixMultiplyByRows(&placed, &world, row0, row1, row2, GR_MATRIX_ROTATION | GR_MATRIX_SCALE);
    } else {
        // With a scale of 0.005, a title position of -70 pixels becomes a shift of -0.35 in card
        // units.
        const float row0[4] = {sx, 0.0f, 0.0f, sx * x};
        const float row1[4] = {0.0f, sy, 0.0f, sy * y};
        const float row2[4] = {0.0f, 0.0f, 1.0f, z};
        GrMatrixMultiplyByRows(&placed, &world, row0, row1, row2, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE);
    }
    // These lines were laid out as a whole, so their glyph models already stand correctly to each
    // other and share one matrix.
    if (card.titleMode != TITLE_STACKED) {
        GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &placed);
        for (HGrModel glyph : card.glyphs)
            GrModelSetTransform(glyph, 0);
        return;
    }
    float down = 0.0f;
    for (uint32_t j = 0; j < card.glyphs.Count() && j < card.glyphHeights.Count(); ++j) {
        // Stacked characters were each laid out at the same origin, so each one is moved down by
        // the heights up to and including its own: 30 and 30 give shifts of -30 and -60.
        down += card.glyphHeights[j];
        GrMatrix glyph;
        GrMatrixTranslatePre(&glyph, &placed, GrVec3{card.glyphFirstWidth / 2.0f, -down, 0.0f});
        GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &glyph);
        GrModelSetTransform(card.glyphs[j], 0);
    }
}

// Advances the fades, scroll and scales by the elapsed time, places the cards on the track and
// reports highlight changes. It draws nothing; OnRenderCustom draws the cards marked CARD_DRAWN
// with the transforms set here.
void CUiCardSelect::OnRender(void* param) {
    const float dt = param ? *(const float*)param : 0.0f;
    const uint32_t n = m_cards.Count();
    if (m_fadeState < 2)
        ++m_fadeState;
    else
        m_fadeClock += dt;
    for (uint32_t i = 0; i < n && i < m_fadeIn.Count(); ++i) {
        // Cards start one by one by the fade clock; until its turn a card's fade value doesn't
        // move.
        if (!CardSelectFadeStarted(m_fadeClock, i, n))
            continue;
        MathSmoothDamp1(&m_fadeIn[i], dt);
        // The flag makes the sound play once for each card and fade, not on every frame.
        if (!(m_cards[i]->flags & CARD_FADED_IN)) {
            m_cards[i]->flags |= CARD_FADED_IN;
            UiSoundPlayFile(SOUND_FADE_IN, 0);
        }
    }
    const bool mouseOver = FrameHasMouseFocus(m_frameId) != 0;
    float      origin[3], dir[3];
    CardSelectMouseRay(m_fov, m_width, m_height, m_mouse[0], m_mouse[1], origin, dir);
    MathSmoothDamp1(&m_scroll, dt);
    CardSelectEdgeScroll(&m_scroll, mouseOver, m_mouse[0], m_params.visibleCards, dt);
    // The limit comes last, so neither the easing nor the push from the frame's edge can carry the
    // scroll past its range into this frame's placement.
    CardSelectLimitScroll(&m_scroll, n, m_params.visibleCards);

    for (uint32_t i = 0; i < n; ++i) {
        CUiCard& card = *m_cards[i];
        float    t    = TrackPos(i);
        // A card off the track is not placed, scaled or tested, so its highlight bit stays as it
        // was until it comes back into view.
        if (t < 0.0f || t > 1.0f) {
            card.flags &= ~CARD_DRAWN;
            continue;
        }
        const float fade = m_fadeIn[i].value;
        card.flags = fade > 0.0f ? card.flags | CARD_DRAWN : card.flags & ~CARD_DRAWN;
        // Chosen outranks highlighted. The highlight bit is still that of the previous frame,
        // since it is updated further down, so a newly lit card starts to grow one frame later.
        card.scale.target = (card.flags & CARD_CHOSEN) ? 1.2f : (card.flags & CARD_HIGHLIGHT) ? 1.1f : 1.0f;
        MathSmoothDamp1(&card.scale, dt);
        // Moves half a picture for each unit of dt, so a full turn takes 2. Dropping whole widths
        // shows no jump as long as the picture repeats.
        card.borderPhase = std::fmod(card.borderPhase + 0.5f * dt, 1.0f);
        float pos[3], tangent[3];
        CardSelectTrackEval(m_track.Ptr(), m_track.Count(), t, pos, tangent);
        // The frame has to be ready before PlaceModels builds the world matrix from it and before
        // Hit tests the mouse against it.
        CardSelectCardFrame(pos, tangent, fade, card.scale.value, card.frame);
        PlaceModels(card);

        const bool hit       = mouseOver && Hit(card, origin, dir);
        const bool highlight = hit || (int32_t)i == m_selected;
        // Acts only on a change. The same notification reports lighting up and going dark, and its
        // first field is 1 only if the mouse is on the card, so a card lit by selection alone
        // sends 0.
        if (highlight != ((card.flags & CARD_HIGHLIGHT) != 0)) {
            card.flags ^= CARD_HIGHLIGHT;
            CardSelectNotify notify = {hit ? 1u : 0u, i};
            FrameNotifyParent(m_frameId, CARDSELECT_NOTIFY_HIGHLIGHT, (uintptr_t)&notify, 0);
            // Mutes the first render after a start or restart, when a card that is already
            // selected lights up without any action of the user.
            if (m_fadeState != 1)
                UiSoundPlayFile(SOUND_HIGHLIGHT, 0);
        }
    }
}

void CUiCardSelect::OnRenderCustom(void*) {
    m_renderList.Trim(0);
    for (uint32_t i = 0; i < m_cards.Count(); ++i) {
        CUiCard& card = *m_cards[i];
        if (!(card.flags & CARD_DRAWN))
            continue;
        m_renderList.Add(card.face);
        for (HGrModel glyph : card.glyphs)
            if (glyph)
                m_renderList.Add(glyph);
        // The border follows m_selected, not CARD_CHOSEN, so a card selected by a focus message
        // shows it too.
        if ((int32_t)i == m_selected)
            m_renderList.Add(card.border);
        if (card.body)
            m_renderList.Add(card.body);
    }
    // Leaves before any matrix is pushed, so the stacks stay balanced.
    if (!m_renderList.Count())
        return;
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    Project();
    // Must come after Project, while the carousel's own projection and view are current.
    GrModelArrayCaptureTransforms(m_renderList.Count(), m_renderList.Ptr());
    // Clears depth alone: what was drawn before stays visible, but its depth can't hide the cards.
    GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, 0);
    GrDeviceRenderModels(nullptr, m_renderList.Count(), m_renderList.Ptr(), 0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

}  // namespace

uint32_t UiCardSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCardSelect>(hdr, param, result);
}

// Counts the cards of all carousels together. At 0 the shared body has been released or was not
// made yet.
uint32_t UiCardSelectCardCount() { return s_cardCount; }
