// The card pages of character creation (chapter, profession, sex), the
// chapter advertisement, the name page, the camera help and the state strip.
#include "sk/ui/char/create/CrPages.h"
#include "sk/ui/char/create/CrPageRules.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/msg/UiMsgPregame.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlUrl.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Builds the pages of character creation as frame controls around a CCrContext taken from the
// create record. A click becomes a call on the context, and the pages registered for the context's
// broadcasts refresh themselves from its fields, not from the click. The card pages each hold one
// carousel child; a chosen card with a non-zero value is also reported to the parent as
// CRPAGE_NOTIFY_CHOSEN. The state strip keeps its subclassed buttons informed by message and asks
// the pregame frame for the matching camera. The procs at the end connect the classes to the frame
// system.
enum : uint32_t {
    PAGE_CHILD_CAROUSEL = 0,
    PAGE_CHILD_ADVERT   = 1,
};

// Indexed by chapter - 1, which is also the card's index in the carousel.
constexpr uint32_t CHAPTER_ART[3] = {164475, 164478, 164479};
constexpr uint32_t PROFESSION_ART = 164481;  // professions 1..10 follow, one id apart
// Indexed by sex; used for the cards only when the live previews have no render targets.
constexpr uint32_t SEX_ART[2]     = {164493, 164495};
constexpr uint32_t ADVERT_ART     = 164497;  // chapter 1; chapters 2 and 3 follow
constexpr uint32_t HELP_ART       = 164501;

// The fixed child code is how a page finds its carousel again and how CardOf recognises its
// notifications. Answers 0 when the frame could not be made.
uint32_t MakeCarousel(uint32_t page, const CardSelectParams& params) {
    uint32_t carousel = FrameCreate(page, 0x80, PAGE_CHILD_CAROUSEL, UiCardSelectProc, &params, nullptr);
    if (carousel) {
        FrameSetLayer(carousel, -1);
        FrameSetTextStyle(carousel, 9);
    }
    return carousel;
}

// Reads the notification's param as a pointer, which holds for CARDSELECT_NOTIFY_CHOSEN. A
// disabled click carries a plain card index in the same field, so check notifyId before following
// the result.
const CardSelectNotify* CardOf(const FrameNotifyMsg* n) {
    return n && n->childCode == PAGE_CHILD_CAROUSEL ? (const CardSelectNotify*)n->param : nullptr;
}

// --- Chapter page ----------------------------------------------------------------------------------

class CChapterPage : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        if (hdr->msgId != UI_MSG_ACCOUNT_ACCESS_CHANGED)
            return false;
        // A change of the account's access replaces the user's earlier choice too, since Rebuild
        // ends by setting the chapter again.
        static_cast<CChapterPage*>(self)->Rebuild();
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        static const CardSelectParams CAROUSEL = {0.5f, 0.5f, 0.0f, 0.5f, 1.0f, 5};
        // The carousel has to exist before Rebuild, which returns at once without it.
        MakeCarousel(m_frameId, CAROUSEL);
        Rebuild();
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_ACCESS_CHANGED);
        FrameApplyForm(m_frameId, L"CharCreate-Chapter");
    }
    void OnShow(void* param) override {
        if ((uintptr_t)param)
            FrameSendMsg(FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL), CARDSELECT_MSG_RESTART_FADE, nullptr, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        const CardSelectNotify* card = CardOf(n);
        // Tested before the null check on card: here param is the index itself, so a click on
        // disabled card 0 makes card null and would otherwise be dropped.
        if (n && n->childCode == PAGE_CHILD_CAROUSEL && n->notifyId == CARDSELECT_NOTIFY_DISABLED_CLICK) {
            OpenAdvert((uint32_t)n->param);
            return;
        }
        if (!card || n->notifyId != CARDSELECT_NOTIFY_CHOSEN)
            return;
        if (card->index >= 3)
            ErrAssert("index != -1", __FILE__, __LINE__);
        // Cards count from 0 and chapters from 1: card 2 sets chapter 3.
        CrContextSetChapter(m_context, card->index + 1);
        // With a zero value the context has changed but the parent is not told.
        if (card->value)
            FrameNotifyParent(m_frameId, CRPAGE_NOTIFY_CHOSEN, 0, 0);
    }

private:
    // Refills the carousel in place, so it serves both the creation of the page and later access
    // changes. Closed chapters are listed as well, as disabled cards, because a click on one opens
    // its advertisement.
    void Rebuild() {
        uint32_t carousel = FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL);
        if (!carousel)
            return;
        FrameSendMsg(carousel, CARDSELECT_MSG_CLEAR, nullptr, nullptr);
        // PvP characters have an access mask of their own, so the same account can see different
        // chapters open.
        const uint32_t mask = (m_context->flags & CR_FLAG_PVP) ? MissionCliGetPvpAccess() : MissionCliGetPvmAccess();
        for (uint32_t chapter = 1; chapter <= 3; ++chapter) {
            const bool enabled = CrChapterEnabled(mask, chapter);
            UiCardSelectAddCard(carousel, chapter - 1, enabled,
                                UiCardSelectPicture(CHAPTER_ART[chapter - 1], 64, !enabled), 1.0f, 1.0f,
                                TextEncodeId(ConstChapterGetName(chapter)), 0);
        }
        const uint32_t selected = CrChapterSelected(mask);
        // The focus takes a card index, the context a chapter number: mask 0x6 selects chapter 2,
        // so card 1 gets the focus and chapter 2 is set.
        FrameSendMsg(carousel, CARDSELECT_MSG_FOCUS, (void*)(intptr_t)(selected - 1), nullptr);
        CrContextSetChapter(m_context, selected);
    }
    void OpenAdvert(uint32_t index) {
        // The child code doubles as the "already open" mark. The advertisement destroys its own
        // frame on Ok, after which a new click can open another.
        if (FrameGetChild(m_frameId, PAGE_CHILD_ADVERT))
            return;
        // A modal pop-up over the screen: it keeps the page from the input until Ok.
        FrameCreate(m_frameId, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP, PAGE_CHILD_ADVERT, CrAdvertProc,
                    (const void*)(uintptr_t)index, L"Advert");
        // OnCreate applied the form before this child existed, so it is applied again with the
        // advertisement in place.
        FrameApplyForm(m_frameId, L"CharCreate-Chapter");
    }

    // Borrowed from the create record; the page does not destroy it.
    CCrContext* m_context = nullptr;
};

// --- Profession page -------------------------------------------------------------------------------

class CProfessionPage : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        CProfessionPage* page = static_cast<CProfessionPage*>(self);
        *answer               = 0;
        switch (hdr->msgId) {
        // The chapter decides which professions are listed, so the cards themselves have to be
        // made again.
        case CREATE_MSG_CHAPTER_CHANGED:
            page->Rebuild();
            return true;
        case CREATE_MSG_SEX_CHANGED:
            page->Rebuild();
            page->SetTexts();
            return true;
        // Only the texts follow a profession change. A Rebuild here would put the focus back on
        // card 0, away from the card just chosen.
        case CREATE_MSG_PROFESSION_CHANGED:
            page->SetTexts();
            return true;
        default:
            return false;
        }
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        // Child 1 is the description and child 2 the profession's name; code 0 is taken by the
        // carousel.
        for (uint32_t code : {1u, 2u}) {
            uint32_t text = FrameCreate(m_frameId, 0, code, CtlTextProc, nullptr, code == 2 ? L"Name" : L"Description");
            if (text)
                FrameSubclass(text, UiCtlTipProc, 0);
        }
        FrameSetTextStyle(FrameGetChild(m_frameId, 2), 8);
        const CardSelectParams carousel = {0.333f, 1.3f, 0.0f, 0.989f, 1.0f, m_context->chapter == 1 ? 8u : 10u};
        m_params                        = carousel;
        MakeCarousel(m_frameId, m_params);
        Rebuild();
        SetTexts();
        for (uint32_t msg : std::initializer_list<uint32_t>{CREATE_MSG_CHAPTER_CHANGED, CREATE_MSG_SEX_CHANGED,
                                                            CREATE_MSG_PROFESSION_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        FrameApplyForm(m_frameId, L"CharCreate-Profession");
        uint32_t language = TextGetLanguage();
        // Sets the name's visibility for the language in use now; the children must already exist.
        OnLanguageChanged(&language);
    }
    void OnLanguageChanged(void* param) override {
        // A null param means the current language. Language 6 shows the name child, language 2
        // hides it.
        const uint32_t language = param ? *(const uint32_t*)param : TextGetLanguage();
        FrameShow(FrameGetChild(m_frameId, 2), CrProfessionNameShown(language) ? 1 : 0);
    }
    void OnShow(void* param) override {
        if ((uintptr_t)param)
            FrameSendMsg(FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL), CARDSELECT_MSG_RESTART_FADE, nullptr, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        const CardSelectNotify* card = CardOf(n);
        // Entries of m_cards from m_count on may be left over from a chapter with more cards, so
        // an index beyond the count must not be looked up.
        if (!card || n->notifyId != CARDSELECT_NOTIFY_CHOSEN || card->index >= m_count)
            return;
        // The card index is a position in the list, not a profession number, hence the lookup. The
        // texts are left alone here; they change when the context broadcasts the new profession.
        CrContextRequestProfession(m_context, m_cards[card->index]);
        if (card->value)
            FrameNotifyParent(m_frameId, CRPAGE_NOTIFY_CHOSEN, 0, 0);
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        uint32_t            text = FrameGetChild(m_frameId, 1);
        if (!size || !text)
            return;
        // Measured within the content size, then centred across it: a text 300 wide in a content
        // 800 wide starts at x = 250.
        FrameSize s = FrameMeasureSize(text, {size->contentWidth, size->contentHeight});
        FrameSetRect(text, FramePoint{(size->contentWidth - s.width) / 2, 68.0f}, s);
    }

private:
    void Rebuild() {
        uint32_t carousel = FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL);
        if (!carousel)
            return;
        FrameSendMsg(carousel, CARDSELECT_MSG_CLEAR, nullptr, nullptr);
        // The table and the cards must be refilled together, because OnNotify translates a card
        // index through m_cards.
        m_count = CrProfessionCards(m_context->chapter, m_cards);
        // The cards stand tall and narrow: their names run down them.
        for (uint32_t i = 0; i < m_count; ++i)
            UiCardSelectAddCard(carousel, i, true, UiCardSelectPicture(PROFESSION_ART + m_cards[i], 32, false),
                                0.8984375f, 0.876953125f, TextEncodeId(ConstCharGetProfessionCardText(m_cards[i])),
                                CARDSELECT_TITLE_DOWN);
        FrameSendMsg(carousel, CARDSELECT_MSG_FOCUS, (void*)(intptr_t)0, nullptr);
    }
    // The encoded name serves twice, as the text of child 2 and as a parameter of the description.
    // The description therefore receives it even in languages where child 2 is hidden.
    void SetTexts() {
        const uint32_t profession = m_context->profession;
        const wchar_t* name       = TextEncodeId(ConstCharGetProfessionName(profession));
        CtlTextSetCodedText(FrameGetChild(m_frameId, 2), name);
        CtlTextSetCodedText(FrameGetChild(m_frameId, 1),
                            TextEncode(CrProfessionDescriptionText(profession), {TextParam(TEXT_PARAM_CODED1, name)}));
    }

    CCrContext*      m_context               = nullptr;
    CardSelectParams m_params                = {};
    // Card index to profession; only the first m_count entries belong to the present chapter.
    uint32_t         m_cards[CR_PROFESSIONS] = {};
    uint32_t         m_count                 = 0;
};

// --- Sex page --------------------------------------------------------------------------------------

constexpr uint32_t PREVIEW_WIDTH       = 256;  // the previews' render-target size
constexpr uint32_t PREVIEW_HEIGHT      = 512;
constexpr uint32_t LINK_MARKER         = 0x9A20;
// In radians, measured from the view axis to the left or right edge; a little under 9 degrees.
constexpr float    PREVIEW_HALF_ANGLE  = 0.1563035f;

// The two candidate bodies as cards: live renders of both sexes in the
// current race and profession where the device has render targets (remade
// whenever the device was reset), else their pictures.
class CSexPage : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        if (hdr->msgId != CREATE_MSG_PROFESSION_CHANGED)
            return false;
        // The profession is part of the appearance word and of the starter items, so both bodies
        // are dressed again.
        static_cast<CSexPage*>(self)->UpdatePreviews();
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        // The order matters: the capabilities are asked only of a device that exists, and the
        // targets are made only when it supports them. A false result leaves the page on still
        // pictures for its whole life.
        m_targets = GrDeviceHasDefault() && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_RENDER_TARGETS) &&
                    MakeTargets();
        // OnRender compares against this count and remakes the targets when it differs.
        if (m_targets)
            m_frameCount = GrDeviceGetFrameCount(nullptr);
        // The previews are 512 / 256 = 2 times as tall as wide, so the second size becomes 0.8;
        // the pictures keep 0.4 by 0.4.
        const float            aspect   = m_targets ? (float)PREVIEW_HEIGHT / PREVIEW_WIDTH : 1.0f;
        const CardSelectParams carousel = {0.4f, 0.4f * aspect, -0.2f, 0.0f, 1.0f, 4};
        uint32_t               cards    = MakeCarousel(m_frameId, carousel);
        if (!cards)
            return;
        // Indexed by sex, so the text ids run downwards: sex 0 has 421 and sex 1 has 420.
        static const uint32_t LABEL[2] = {421, 420};
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
            m_models[sex]        = UiCharModelCreate();
            // The card gets a duplicate handle, so DropTargets can close the page's own one
            // independently of the card.
            HGrMaterial material = m_targets ? (HGrMaterial)HandleDuplicate(m_materials[sex])
                                             : UiCardSelectPicture(SEX_ART[sex], 64, false);
            UiCardSelectAddCard(cards, sex, true, material, 1.0f, 1.0f, TextEncodeId(LABEL[sex]), 0);
        }
        FrameSendMsg(cards, CARDSELECT_MSG_FOCUS, (void*)(intptr_t)m_context->sex, nullptr);
        // Has to follow the loop above: it skips bodies that have no model yet and addresses the
        // cards by sex.
        UpdatePreviews();
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        FrameRegisterMsg(m_frameId, CREATE_MSG_PROFESSION_CHANGED);
        FrameApplyForm(m_frameId, L"CharCreate-Sex");
    }
    // The models and the targets were made by this page and are given back here. DropTargets also
    // runs when none were made, its handles then being null.
    void OnDestroy() override {
        DropTargets();
        for (CCharModel*& model : m_models) {
            if (model)
                UiCharModelRelease(model);
            model = nullptr;
        }
    }
    void OnShow(void* param) override {
        if ((uintptr_t)param)
            FrameSendMsg(FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL), CARDSELECT_MSG_RESTART_FADE, nullptr, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        const CardSelectNotify* card = CardOf(n);
        if (!card || n->notifyId != CARDSELECT_NOTIFY_CHOSEN || card->index >= CR_SEXES)
            return;
        // The cards were added with the sex as index, so no translation is needed.
        CrContextSetSex(m_context, card->index);
        if (card->value)
            FrameNotifyParent(m_frameId, CRPAGE_NOTIFY_CHOSEN, 0, 0);
    }
    void OnRender(void* param) override {
        // A hidden page neither advances nor draws its bodies, so their animation stands still
        // meanwhile.
        if (!m_targets || !FrameIsVisible(m_frameId))
            return;
        // The param points to the elapsed seconds; null advances by 0.
        const float seconds = param ? *(const float*)param : 0.0f;
        const uint32_t frames = GrDeviceGetFrameCount(nullptr);
        if (frames != m_frameCount) {
            // Stored before the attempt, so a failed remake is not repeated every frame but waits
            // for the next change of the count. Until then the texture handles are null and
            // RenderPreview returns early.
            m_frameCount = frames;
            DropTargets();
            if (!MakeTargets())
                return;
            uint32_t cards = FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL);
            for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
                // The cards still show materials made from the dropped textures and have to be
                // handed the new ones.
                const CardSelectSetMaterial set = {sex, m_materials[sex]};
                FrameSendMsg(cards, CARDSELECT_MSG_SET_MATERIAL, (void*)&set, nullptr);
            }
        }
        // The previews are this page's own: nothing else advances them and
        // gathers their draw lists.
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
            if (m_models[sex])
                UiCharModelUpdate(m_models[sex], seconds, nullptr);
            RenderPreview(sex);
        }
    }

private:
    // All or nothing: if the second sex fails, the first one's texture and material are dropped
    // too, so the cards never mix a live render with a picture.
    bool MakeTargets() {
        const uint32_t dims[2] = {PREVIEW_WIDTH, PREVIEW_HEIGHT};
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
            m_rt[sex]         = GrTextureCreateRenderTarget(dims, 1);
            const uint32_t op = 0;
            m_materials[sex] =
                m_rt[sex] ? GrMaterialCreate(1, &m_rt[sex], &op, nullptr, nullptr, nullptr, 384, 15) : nullptr;
            if (!m_rt[sex] || !m_materials[sex]) {
                LogMsg(1, "Character creation: no render target for the sex previews; the cards show pictures");
                DropTargets();
                return false;
            }
        }
        return true;
    }
    // Closes the material before the texture it was made from. Nulling the handles lets this run
    // again, as it does when OnDestroy follows a failed MakeTargets.
    void DropTargets() {
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
            HandleCloseSafe(m_materials[sex]);
            HandleCloseSafe(m_rt[sex]);
            m_materials[sex] = nullptr;
            m_rt[sex]        = nullptr;
        }
    }
    // Each body in the context's word for its sex, dressed in its starter
    // items: the chapter of the race for a PvP character, else the context's
    // (1 when none yet), in equipment slot 0's colour.
    void UpdatePreviews() {
        const CCrContext* c       = m_context;
        // Races count from 0 and chapters from 1: a PvP character of race 2 wears chapter 3's
        // items, whatever chapter the context holds.
        uint32_t          chapter = (c->flags & CR_FLAG_PVP) ? c->race + 1 : c->chapter;
        if (!chapter)
            chapter = 1;
        uint32_t cards = FrameGetChild(m_frameId, PAGE_CHILD_CAROUSEL);
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex) {
            if (!m_models[sex])
                continue;
            UiCharModelSetAppearance(m_models[sex], CrContextGetWordOf(c, sex, c->profession));
            UiCharModelEquipStarterItems(m_models[sex], chapter, CrContextGetColor(c, 0));
            // The sex doubles as the card index. A body without a model was skipped above, so its
            // card gets no such message.
            FrameSendMsg(cards, CARDSELECT_MSG_ENABLE, (void*)(uintptr_t)sex, nullptr);
        }
    }
    // Draws one body into its own texture, with a camera aimed at the body's link point. The
    // device's target and both transforms are put back at the end, so that later drawing does not
    // inherit them.
    void RenderPreview(uint32_t sex) {
        if (!m_models[sex] || !m_rt[sex])
            return;
        // One list serves both bodies; without emptying it, the second preview would also draw the
        // first body's models.
        m_list.Trim(0);
        UiCharModelCollectModels(m_models[sex], &m_list);
        TArray<GrVec3> positions, directions;
        UiCharModelGetLinkPoints(m_models[sex], LINK_MARKER, &positions, &directions);
        // The first link point is the anchor of the camera; a model without one gets a fixed
        // point. The up vector below is -z, so z = -60 lies 60 units above the origin.
        const GrVec3 point  = positions.Count() ? positions[0] : GrVec3{0.0f, 0.0f, -60.0f};
        // The eye stands about 67 units from the anchor along y. The target's z offset, 0.700701,
        // is half of the eye's, so the view is tilted very slightly.
        const GrVec3 eye    = {point.x, point.y + 67.06707f, point.z + 1.401402f};
        const GrVec3 target = {point.x, point.y, point.z + 0.700701f};
        // Half extents of the view at distance 1000: tan(0.1563035) * 1000 is about 157.6 across,
        // and dividing by 256 / 512 gives about 315.2 in height. The proportions must match the
        // texture's or the body comes out stretched.
        const float  halfW  = std::tan(PREVIEW_HALF_ANGLE) * 1000.0f;
        const float  halfH  = halfW / ((float)PREVIEW_WIDTH / PREVIEW_HEIGHT);
        const GrRect frust  = {-halfW, -halfH, halfW, halfH};
        // Each push needs its pop below, in reverse order; an early return between them would
        // leave the stacks unbalanced.
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        GrTransformPush(GR_TRANSFORM_VIEW);
        GrDeviceSetRenderTarget(nullptr, m_rt[sex], 1);
        const uint32_t clear = 0;
        GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, clear);
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformFrustum(GR_TRANSFORM_PROJECTION, &frust, 1000.0f);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, GrVec3{0.0f, 0.0f, -1.0f});
        // With nothing to draw the render is skipped, but the target and the transforms are still
        // restored.
        if (m_list.Count()) {
            GrModelArrayCaptureTransforms(m_list.Count(), m_list.Ptr());
            GrDeviceRenderModels(nullptr, m_list.Count(), m_list.Ptr(), 0);
        }
        GrDeviceSetRenderTarget(nullptr, nullptr, 1);
        GrTransformPop(GR_TRANSFORM_VIEW, 1);
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    }

    CCrContext*      m_context = nullptr;
    bool             m_targets = false;
    uint32_t         m_frameCount = 0;
    HGrTexture       m_rt[CR_SEXES]        = {};
    HGrMaterial      m_materials[CR_SEXES] = {};
    CCharModel*      m_models[CR_SEXES]    = {};
    // Scratch space of RenderPreview, emptied at the start of each use; its contents mean nothing
    // between calls.
    TArray<HGrModel> m_list;
};

// --- Chapter advertisement -------------------------------------------------------------------------

constexpr float ADVERT_TEX_WIDTH = 0.78027f;

// An image child showing an archive picture: the part (0, 0)-(u, v) of its
// texture at the art size w x h (an empty image when the picture cannot be
// had).
uint32_t CrPicture(uint32_t parent, uint32_t code, const wchar_t* name, uint32_t fileId, float u, float v, float w,
                   float h) {
    CtlImgImage image = {UiCardSelectPicture(fileId, 0, false), {u, v}, {0.0f, 0.0f}, {w, h}};
    uint32_t    frame = FrameCreate(parent, 0, code, CtlImgProc, &image, name);
    // The picture handle belongs to this function and is closed whether or not the frame was made.
    HandleCloseSafe(image.material);
    return frame;
}

class CAdvert : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // OpenAdvert passes the card index itself in place of a pointer: 0 for chapter 1.
        const uint32_t index = (uint32_t)(uintptr_t)CreateParam(record);
        if (uint32_t coming = FrameCreate(m_frameId, 0, 0, CtlTextProc, TextEncodeId(181), L"ComingSoon")) {
            FrameSetTextStyle(coming, 8);
            FrameSetLayer(coming, 1);
        }
        FrameCreate(m_frameId, 0x26000, 2, UiCtlBtnProc, TextEncodeId(23), L"Ok");
        if (uint32_t url = FrameCreate(m_frameId, 0, 3, UiCtlUrlProc, (const void*)(uintptr_t)11, L"Url")) {
            FrameSetTextStyle(url, 8);
            FrameSetLayer(url, 1);
        }
        // An index outside 0..2 falls back to the first picture. Index 2 shows 164497 + 2 =
        // 164499.
        m_index = index < 3 ? index : 0;
        CrPicture(m_frameId, 1, L"Picture", ADVERT_ART + m_index, ADVERT_TEX_WIDTH, 1.0f, 1024.0f, 512.0f);
        FrameApplyForm(m_frameId, L"CharCreate-Advert");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Child 2 is the Ok button. Destroying the frame is the last step, and no member is
        // touched after it; it also frees the child code that OpenAdvert checks.
        if (n && n->childCode == 2 && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameDestroy(m_frameId);
    }

private:
    uint32_t m_index = 0;
};

// --- Name page -------------------------------------------------------------------------------------

class CNamePage : public CUiCtl {
public:
    // The page passes the key focus on to its name entry (which gives it to
    // its edit box).
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        *answer = 0;
        // Only a non-zero param passes the focus on; without an entry child the message counts as
        // unhandled.
        if (hdr->msgId == FRAME_MSG_KEY_FOCUS && (uintptr_t)param) {
            if (uint32_t entry = FrameGetChild(self->m_frameId, 1)) {
                FrameSetKeyFocus(entry);
                return true;
            }
            return false;
        }
        if (hdr->msgId != CRNAME_MSG_GET_NAME)
            return false;
        const CrNameGet* get = (const CrNameGet*)param;
        // The caller supplies the buffer and its size in characters. A missing request, a null
        // buffer or a zero size leaves everything unwritten, yet the message still counts as
        // handled.
        if (get && get->dest && get->chars)
            NameCreatorGet(FrameGetChild(self->m_frameId, 1), get->dest, get->chars);
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        if (uint32_t prompt = FrameCreate(m_frameId, 0, 0, UiCtlLabelProc, TextEncodeId(359), L"Prompt"))
            FrameSetTextStyle(prompt, 7);
        uint32_t entry = FrameCreate(m_frameId, 768, 1, NameCreatorProc,
                                     (const void*)(uintptr_t)NAME_CREATOR_TYPE_CHARACTER, L"NameEntry");
        // Gives the entry the focus at once, so the user can type without clicking it first.
        if (entry)
            FrameSetKeyFocus(entry);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != 1 || n->notifyId != NAMECREATOR_NOTIFY_CHANGED)
            return;
        UiSoundPlayFile(CR_SOUND_TYPE, 0);
        // The verdict is taken anew at each change of the text, so the context does not keep a
        // stale one from an earlier name.
        CrContextSetNameValid(m_context, NameCreatorIsValid(FrameGetChild(m_frameId, 1)));
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (!size)
            return;
        uint32_t  prompt = FrameGetChild(m_frameId, 0), entry = FrameGetChild(m_frameId, 1);
        FrameSize p = FrameMeasureSize(prompt, {size->contentWidth, size->contentHeight});
        FrameSetRect(prompt, FramePoint{0.0f, size->contentHeight - p.height}, FrameSize{size->contentWidth, p.height});
        // The prompt takes its measured height and the entry the rest, less a gap of 16. With a
        // content height of 200 and a prompt of 24, the prompt starts at y = 176 and the entry is
        // 160 high. A content too low for both gives the entry height 0 rather than a negative
        // one.
        float rest = size->contentHeight - p.height - 16.0f;
        FrameSetRect(entry, FramePoint{0.0f, 0.0f}, FrameSize{size->contentWidth, rest > 0 ? rest : 0.0f});
    }

private:
    CCrContext* m_context = nullptr;
};

// --- Camera help -----------------------------------------------------------------------------------

class CCameraHelp : public CUiCtl {
public:
    // Ignores the create record: this control shows fixed help and needs no context.
    void OnCreate(void*) override {
        if (uint32_t text = FrameCreate(m_frameId, 256, 0, CtlTextProc, TextEncodeId(438), L"TxtHelp"))
            FrameSetTextStyle(text, 8);
        CrPicture(m_frameId, 1, L"ImgHelp", HELP_ART, 1.0f, 1.0f, 64.0f, 128.0f);
        FrameApplyForm(m_frameId, L"CharCreate-CameraHelp");
    }
};

// --- State strip -----------------------------------------------------------------------------------

constexpr uint32_t STRIP_ART       = 2990204;  // 128 x 32: the bar, the done mark, the dot
// Cell numbers in the strip picture, which is cut into cells of 32 x 32.
constexpr uint32_t STRIP_BAR       = 0;
constexpr uint32_t STRIP_DONE      = 1;
constexpr uint32_t STRIP_DOT       = 2;
// Shared by all strip buttons: loaded by the first one that draws, closed and nulled when the
// strip is destroyed, so the next strip loads it afresh.
HFrameImageList    s_stripImages   = nullptr;

// A strip button (a game button subclassed): it keeps its state and the
// current one (message 70). The current state's button draws the bar behind
// its label, 16 wider than the label; the others a dot, and those of earlier
// states the done mark above it, without their label.
class CStripButton : public CUiCtl {
public:
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        // Before the first state message the button draws as an ordinary one, and rectangles of
        // another kind are left to it as well.
        if (!m_known || !add || add->kind != 0)
            return;
        // Answered before the images are loaded, so a failed load does not bring the ordinary
        // button drawing back. The load is tried again at the next draw.
        Answer(1);
        if (!s_stripImages)
            s_stripImages = UiArtImageList(0, 32, 32, 128, 32, STRIP_ART, 4);
        if (!s_stripImages)
            return;
        if (m_state == m_current) {
            // Inset by 8 on both sides. Layout makes the current button 32 wider than its label,
            // so a label of 60 gives a button of 92 and a bar of 76.
            FrameRect bar = {add->rect.left + 8.0f, add->rect.bottom, add->rect.right - 8.0f, add->rect.top};
            FrameAddImage(m_frameId, bar, s_stripImages, STRIP_BAR, add->layer, add->model);
        } else {
            FrameAddImage(m_frameId, add->rect, s_stripImages, STRIP_DOT, add->layer, add->model);
            // Added after the dot so that the mark lands on top of it. With state 3 current,
            // buttons 0 to 2 carry the mark and 4 and 5 only the dot.
            if (m_state < m_current)
                FrameAddImage(m_frameId, add->rect, s_stripImages, STRIP_DONE, add->layer, nullptr);
        }
    }
    // The label is swallowed while the button's state is not the current one.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStripButton* button = static_cast<CStripButton*>(self);
        switch (hdr->msgId) {
        case CRSTRIP_MSG_SET_STATE: {
            // Two numbers, the button's own state and the current one, of which the low byte is
            // kept. A null param turns the button back into an ordinary one.
            const uint32_t* p = (const uint32_t*)param;
            button->m_known   = p != nullptr;
            button->m_state   = p ? p[0] & 0xFF : 0;
            button->m_current = p ? p[1] & 0xFF : 0;
            // The new state changes what is drawn, so the old content has to go.
            FrameClearContent(self->m_frameId);
            *answer = 1;
            return true;
        }
        case CTLBTN_MSG_DRAW_LABEL:
            // Unhandled here means the button draws its label as usual.
            if (!button->m_known || button->m_state == button->m_current)
                return false;
            *answer = 1;
            return true;
        default: return false;
        }
    }

private:
    // False until a state has been received; m_state and m_current mean nothing before that.
    bool     m_known   = false;
    uint32_t m_state   = 0;
    uint32_t m_current = 0;
};

uint32_t StripButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStripButton>(hdr, param, result);
}

class CStateStrip : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        if (hdr->msgId != CREATE_MSG_STATE_CHANGED && hdr->msgId != CREATE_MSG_PROFESSION_CHANGED)
            return false;
        // A profession change takes the same path, so the layout is redone and the camera preset
        // is sent again.
        static_cast<CStateStrip*>(self)->Update();
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        for (uint32_t state = 0; state < CREATE_STATES; ++state) {
            // The child code is the state number, which lets OnNotify pass it straight to the
            // context.
            uint32_t button =
                FrameCreate(m_frameId, 0, state, UiCtlBtnProc, TextEncodeId(CrStateLabelText(state)), nullptr);
            if (button) {
                FrameSetTextStyle(button, 8);
                FrameSubclass(button, StripButtonProc, 0);
            }
        }
        FrameRegisterMsg(m_frameId, CREATE_MSG_STATE_CHANGED);
        FrameRegisterMsg(m_frameId, CREATE_MSG_PROFESSION_CHANGED);
        // Needs the buttons in place: it sends each its first state, and until then they draw as
        // ordinary buttons.
        Update();
    }
    void OnPaint(void* param) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        // The header belongs to layer 0 alone; paint requests without that bit add nothing.
        if (paint && (paint->layers & 1u))
            UiArtAddHeader(m_frameId, paint->frame.right - paint->frame.left, 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode >= CREATE_STATES || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        UiSoundPlayFile(CR_SOUND_CLICK, 0);
        // The buttons are not updated here; that happens when the context broadcasts the state
        // change.
        CrContextSetState(m_context, n->childCode);
    }
    void OnDestroy() override {
        HandleCloseSafe(s_stripImages);
        s_stripImages = nullptr;
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (size)
            Layout(size->contentWidth, size->contentHeight);
    }

private:
    void Update() {
        // CREATE_STATE_NONE is 6, outside the strip, and is shown as state 0.
        const uint32_t state = m_context->state < CREATE_STATES ? m_context->state : 0;
        // Stays set once state 3 or later has been shown. The camera preset depends on it, so a
        // return to state 1 is told apart from the first visit.
        if (state >= 3)
            m_laterShown = true;
        for (uint32_t i = 0; i < CREATE_STATES; ++i) {
            uint32_t pair[2] = {i, state};
            if (uint32_t button = FrameGetChild(m_frameId, i))
                FrameSendMsg(button, CRSTRIP_MSG_SET_STATE, pair, nullptr);
        }
        FrameRect r = FrameGetContentRect(m_frameId);
        // The widths depend on which button is current, so a state change needs a new layout even
        // when the strip's size is the same.
        Layout(r.right - r.left, r.top - r.bottom);
        FrameSendMsg(m_context->pregameFrame, UI_PREGAME_CAMERA_PRESET,
                     (void*)(uintptr_t)CrStateCameraPreset(state, m_laterShown), nullptr);
    }
    // Side by side, centred: 32 x 32 each, the current one as wide as its label too.
    void Layout(float width, float height) {
        const uint32_t state = m_context->state < CREATE_STATES ? m_context->state : 0;
        float          w[CREATE_STATES], total = 0;
        for (uint32_t i = 0; i < CREATE_STATES; ++i) {
            uint32_t button = FrameGetChild(m_frameId, i);
            w[i]            = 32.0f;
            if (i == state && button)
                w[i] += FrameMeasureSize(button, {width, height}).width;
            total += w[i];
        }
        // Example with width 800, state 1 and a label of 60: the total is 6 * 32 + 60 = 252, so
        // the row starts at 274, button 1 at 306 and button 2 at 398.
        float x = (width - total) / 2;
        for (uint32_t i = 0; i < CREATE_STATES; ++i) {
            if (uint32_t button = FrameGetChild(m_frameId, i))
                FrameSetRect(button, FramePoint{x, (height - 32.0f) / 2}, FrameSize{w[i], 32.0f});
            // Advances for a missing button too, so the others keep their places.
            x += w[i];
        }
    }

    CCrContext* m_context    = nullptr;
    bool        m_laterShown = false;
};

}  // namespace

// The page classes are local to this file; these procs are the way to create them from outside,
// handed to FrameCreate as CrAdvertProc is in OpenAdvert.
uint32_t CrChapterPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CChapterPage>(hdr, param, result);
}
uint32_t CrProfessionPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CProfessionPage>(hdr, param, result);
}
uint32_t CrSexPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CSexPage>(hdr, param, result);
}
uint32_t CrAdvertProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAdvert>(hdr, param, result);
}
uint32_t CrNamePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CNamePage>(hdr, param, result);
}
uint32_t CrCameraHelpProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCameraHelp>(hdr, param, result);
}
uint32_t CrStateStripProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStateStrip>(hdr, param, result);
}
