// The store frame's controller, shared by the frame's source files: the
// state machine, cart and login-server conversation (Store.cpp) and the 3D
// backdrop (StoreBackdrop.cpp). Game thread.
#pragma once
#include "base/rtl/Math.h"
#include "engine/model/Model.h"
#include "sk/ui/shared/UiInterfaceState.h"
#include "base/rtl/MathSmoothDamp.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/store/StoreShopCart.h"

constexpr uint32_t STORE_BACKDROP_MODELS = 5;

class CStoreFrame : public CUiCtl {
public:
    CStoreFrame();
    // Closes the backdrop and the content files, tells the login server the
    // store closed and gives the music back.
    ~CStoreFrame() override;

    void OnTime(void* record) override;
    void OnPaint(void* record) override;
    void OnCreate(void* record) override;
    void OnDestroy() override;
    void OnLanguageChanged(void* record) override;
    void OnPosted(void* record) override;
    void OnNotify(const FrameNotifyMsg* n) override;
    // The render hooks answer 0 themselves: the lower classes never see them.
    void OnRender(void* record) override;
    void OnRenderCustom(void* record) override;

    // The frame takes the style 0x80 when it is made.
    static void GetBase(FrameGetBaseMsg* base);
    // The store's messages (0x20000000 up) and UI_MSG_LEAVE_GAME go to StoreMsg.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);
    uint32_t    StoreMsg(uint32_t msgId, void* param, void* result);

    // The state machine (re-apply = ApplyState).
    void ApplyState();
    void ChangeState(uint32_t state);
    void SetNext(int32_t state);
    void ClearNext() { SetNext(-1); }
    void Back();
    void LeavePromo();
    void UpdateNav();
    void Close();
    void SetTheme();

    // Requests.
    void SubmitCard();
    void SubmitCreate();
    void SubmitLink();
    void RequestAccount();
    void RequestPrices();

    // Backdrop (StoreBackdrop.cpp).
    void CreateBackdrop();
    void CloseBackdrop();

    HModel               m_models[STORE_BACKDROP_MODELS];
    MathSmoothDamp3State m_color;
    CStoreShopCart       m_cart;
    uint32_t             m_accountArgument;
    MathSmoothDamp1State m_alpha[STORE_BACKDROP_MODELS];
    uint32_t             m_themeRow;
    uint32_t             m_accountMode;
    uint32_t             m_linkFilled;
    HGrModel             m_overlay;
    uint32_t             m_phoneCheckout;
    uint32_t             m_showPromotion;
    CUiInterfaceState    m_state;
    bool                 m_closing;

private:
    void OnChildNotify(const FrameNotifyMsg* n);
    void OnAccountResult(const FramePostedMsg* posted);
    void OnPricesResult(const FramePostedMsg* posted);
    void OnPurchaseResult(const FramePostedMsg* posted);
    void CreateWaitText(uint32_t code, uint32_t styles);
    void Destroy(uint32_t code);
    void ErrorBox(uint32_t code, uint32_t kind, uint32_t result);
    void ToCheckoutOrLink();
};
