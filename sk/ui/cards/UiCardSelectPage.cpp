// The page on which the player chooses the kind of a new character: two
// cards of the carousel, PvE and PvP, a kind the account may not create
// dimmed and disabled with its reason shown while the mouse is over it.
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Builds the page from a title, Back and Next buttons and a two-card carousel, and turns their
// notifications into the page's own. Account access is read first, since it decides each card's
// picture, whether it is enabled and which one gets the focus. Highlighting a barred card fades
// its reason in or out, while a double-click or Next asks the carousel for its selection and
// passes that on. The two functions at the end load a card's picture and hand a card to a
// carousel, which the page uses for both of its cards.
enum : uint32_t {
    KIND_CHILD_TITLE        = 1,
    KIND_CHILD_CAROUSEL     = 2,
    KIND_CHILD_BACK         = 3,
    KIND_CHILD_NEXT         = 4,
    KIND_CHILD_PVM_RESTRICT = 5,
    KIND_CHILD_PVP_RESTRICT = 6,
};
constexpr uint32_t KIND_CARDS       = 2;
// These tables, the restriction names and m_allowed share the card index, 0 PvE and 1 PvP, which
// is also the value sent to the parent. Their order must change together.
constexpr uint32_t KIND_ART[2]      = {164471, 164473};
constexpr uint32_t KIND_TITLE[2]    = {380, 382};
constexpr uint32_t KIND_RESTRICT[2] = {384, 85988};
constexpr uint32_t KIND_SOUND_CLICK = 175328;
constexpr float    KIND_TEXT_FADE   = 0.5f;
const wchar_t      KIND_FORM[]      = L"CharCreate-PvpPvm";
const wchar_t*     KIND_RESTRICT_NAME[2] = {L"TxtPvmRestrict", L"TxtPvpRestrict"};

class CPvpPvmPage : public CUiCtl {
public:
    void OnCreate(void*) override {
        // Read once, at creation: a later change of access does not reach a page that already
        // exists.
        m_allowed[0] = MissionCliGetPvmAccess() != 0;
        m_allowed[1] = MissionCliGetPvpAccess() != 0;
        FrameCreate(m_frameId, 0x22000, KIND_CHILD_BACK, UiCtlBtnProc, TextEncodeId(27), L"Back");
        FrameCreate(m_frameId, 0x24000, KIND_CHILD_NEXT, UiCtlBtnProc, TextEncodeId(28), L"Next");
        if (uint32_t title = FrameCreate(m_frameId, 0x24000, KIND_CHILD_TITLE, UiCtlTitleTextProc, TextEncodeId(379),
                                         L"Title"))
            FrameSetLayer(title, 1);
        // Two cards on four places sit at 1/3 and 2/3 of the track, and CardSelectLimitScroll
        // holds such a row at 0, so it does not scroll.
        static const CardSelectParams CAROUSEL = {0.6f, 0.6f, -0.2f, 0.0f, 1.0f, 4};
        uint32_t carousel = FrameCreate(m_frameId, 0x80, KIND_CHILD_CAROUSEL, UiCardSelectProc, &CAROUSEL, nullptr);
        if (carousel) {
            FrameSetLayer(carousel, -1);
            FrameSetTextStyle(carousel, 9);
            for (uint32_t i = 0; i < KIND_CARDS; ++i)
                AddCard(carousel, i);
            // Sent after the cards exist, as it names one by index. The first permitted kind gets
            // the focus, and -1 is sent when neither is permitted.
            int32_t focus = m_allowed[0] ? 0 : (m_allowed[1] ? 1 : -1);
            FrameSendMsg(carousel, CARDSELECT_MSG_FOCUS, (void*)(intptr_t)focus, nullptr);
        }
        // Applied once the children have been made; ShowRestriction applies it again for the text
        // it adds later.
        FrameApplyForm(m_frameId, KIND_FORM);
    }

    void OnPaint(void* param) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 1u))
            UiArtAddHeader(m_frameId, paint->frame.right - paint->frame.left, 0);
    }

    // The shown state comes as the value itself.
    void OnShow(void* param) override {
        if ((uintptr_t)param)
            FrameSendMsg(FrameGetChild(m_frameId, KIND_CHILD_CAROUSEL), CARDSELECT_MSG_RESTART_FADE, nullptr,
                         nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case KIND_CHILD_CAROUSEL: {
            const CardSelectNotify* card = (const CardSelectNotify*)note->param;
            if (!card)
                break;
            // The id is tested before card is read, because a disabled-card click carries a bare
            // index instead of a pointer. A choice counts only with the double-click flag set; a
            // single click leaves the page open, and Next can take up the selection later.
            if (note->notifyId == CARDSELECT_NOTIFY_HIGHLIGHT && card->index < KIND_CARDS && !m_allowed[card->index])
                ShowRestriction(card->index, card->value != 0);
            else if (note->notifyId == CARDSELECT_NOTIFY_CHOSEN && card->value)
                Choose();
            break;
        }
        case KIND_CHILD_BACK:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                // Disabled before the parent is told, so that the page takes no further clicks
                // while the parent goes back.
                FrameEnable(m_frameId, 0);
                FrameNotifyParent(m_frameId, PVPPVM_NOTIFY_BACK, 0, 0);
                // No member is used after the notification, which matters if the parent destroys
                // the page inside that call. The Next case keeps to the same order.
                UiSoundPlayFile(KIND_SOUND_CLICK, 0);
            }
            break;
        case KIND_CHILD_NEXT:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                Choose();
                UiSoundPlayFile(KIND_SOUND_CLICK, 0);
            }
            break;
        default:
            break;
        }
    }

private:
    void AddCard(uint32_t carousel, uint32_t index) {
        // The material passes on to UiCardSelectAddCard, which closes it, so it must not be closed
        // here. A null picture still adds the card.
        HGrMaterial picture = UiCardSelectPicture(KIND_ART[index], 64, !m_allowed[index]);
        UiCardSelectAddCard(carousel, index, m_allowed[index], picture, 1.0f, 1.0f, TextEncodeId(KIND_TITLE[index]), 0);
    }

    // The reason a kind is greyed out, faded in while its card is under the
    // mouse; once made it stays and is only faded.
    void ShowRestriction(uint32_t index, bool hit) {
        uint32_t code = index ? KIND_CHILD_PVP_RESTRICT : KIND_CHILD_PVM_RESTRICT;
        uint32_t text = FrameGetChild(m_frameId, code);
        // Leaving a card whose reason was never shown has nothing to fade.
        if (!hit) {
            if (text)
                FrameFade(text, 1.0f, 0.0f, KIND_TEXT_FADE, 0);
            return;
        }
        // Only a text made just now gets the extra flag; one that already exists may still be
        // part-way through an earlier fade.
        uint32_t flags = 0;
        if (!text) {
            text = FrameCreate(m_frameId, 0x24000, code, CtlTextProc, TextEncodeId(KIND_RESTRICT[index]),
                               KIND_RESTRICT_NAME[index]);
            if (!text)
                return;
            FrameSubclass(text, UiCtlTipProc, 0);
            FrameApplyForm(m_frameId, KIND_FORM);
            flags = FRAME_FADE_FROM_SOURCE;
        }
        FrameFade(text, 0.0f, 1.0f, KIND_TEXT_FADE, flags);
    }

    void Choose() {
        // Stays -1 if the carousel does not answer, and the parent receives that -1 sign-extended,
        // so it has to expect a value other than 0 and 1.
        int32_t selected = -1;
        FrameSendMsg(FrameGetChild(m_frameId, KIND_CHILD_CAROUSEL), CARDSELECT_MSG_GET_SELECTED, nullptr, &selected);
        FrameNotifyParent(m_frameId, PVPPVM_NOTIFY_CHOSEN, (uintptr_t)(intptr_t)selected, 0);
    }

    bool m_allowed[KIND_CARDS] = {};
};

}  // namespace

// Card pictures share the carousel's sort order of card faces.
HGrMaterial UiCardSelectPicture(uint32_t fileId, uint32_t loadFlags, bool dim) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    HGrTexture texture = GrTextureLoad(path, loadFlags);
    if (!texture) {
        LOG_MSG_ONCE(2, "Cards: card art %u is missing", fileId);
        return nullptr;
    }
    // The grey goes into the texture before the material is built, so enabling the card later does
    // not by itself bring the colours back; that takes a new picture.
    if (dim)
        GrTextureAdjustColor(texture, 0.0f, 1.0f, 0.0f, 0.3f, 0.8f);
    const uint32_t op       = 0;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 384, 15);
    // Gives up the local texture handle, leaving the material as the one thing the caller has to
    // close.
    HandleCloseSafe(texture);
    return material;
}

// The add message carries no index, so cards must be added in index order for the title to reach
// the card just added.
void UiCardSelectAddCard(uint32_t carousel, uint32_t index, bool enabled, HGrMaterial material, float u, float v,
                         const wchar_t* title, uint32_t titleFlags) {
    const CardSelectAdd add = {enabled ? 1u : 0u, material, {0.0f, 0.0f}, {u, v}};
    FrameSendMsg(carousel, CARDSELECT_MSG_ADD, (void*)&add, nullptr);
    // Closed only after the add message has been handled, as the record refers to it. Both records
    // live on this stack, so the carousel cannot keep pointers to them.
    HandleCloseSafe(material);
    const CardSelectSetTitle t = {index, titleFlags, carousel, title};
    FrameSendMsg(carousel, CARDSELECT_MSG_SET_TITLE, (void*)&t, nullptr);
}

uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpPvmPage>(hdr, param, result);
}
