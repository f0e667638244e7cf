// The message box: its children, the button rules, placement and closing.
#include "engine/dialog/DlgMsg.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <algorithm>

namespace {

enum : uint32_t {
    CODE_ICON = 0, CODE_VIEW = 1, CODE_BTN2 = 2, CODE_CHECK = 3, CODE_BTN4 = 4, CODE_BTN5 = 5, CODE_BTN6 = 6,
};
constexpr uint32_t DLG_MSG_ICON_STYLES = DLG_MSG_STYLE_ICON_0 | DLG_MSG_STYLE_ICON_1 | DLG_MSG_STYLE_ICON_2;
constexpr float    MIN_BUTTON_WIDTH = 120;
constexpr float    ICON_SIZE = 56;
constexpr float    MIN_WIDTH = 330, MIN_HEIGHT = 130;
// Buttons in the order they are placed, right to left.
constexpr uint32_t PLACE_ORDER[] = {CODE_BTN2, CODE_BTN5, CODE_BTN4, CODE_BTN6};

HFrameImageList s_imageList;

struct ButtonRule {
    uint32_t code, style;
};

// The buttons a style makes, in creation order (at most three).
uint32_t Buttons(uint32_t styles, ButtonRule out[3]) {
    bool ok = styles & DLG_MSG_STYLE_BTN_OK, cancel = styles & DLG_MSG_STYLE_BTN_CANCEL;
    bool yesNo = (styles & DLG_MSG_STYLE_BTN_YES) && (styles & DLG_MSG_STYLE_BTN_NO);
    if (ok && cancel) {
        out[0] = {CODE_BTN5, 0x224300};
        out[1] = {CODE_BTN2, 0x222300};
        return 2;
    }
    if (yesNo) {
        out[0] = {CODE_BTN6, 0x224300};
        if (cancel) {
            out[1] = {CODE_BTN4, 0x220300};
            out[2] = {CODE_BTN2, 0x222300};
            return 3;
        }
        out[1] = {CODE_BTN4, 0x222300};
        return 2;
    }
    out[0] = {ok ? CODE_BTN5 : CODE_BTN2, 0x226300};
    return 1;
}

uint32_t IconIndex(uint32_t styles) {
    return (styles & DLG_MSG_STYLE_ICON_2) ? 2 : (styles & DLG_MSG_STYLE_ICON_1) ? 1 : 0;
}

void Create(const FrameMsgHdr* hdr, const wchar_t* coded) {
    uint32_t frameId = hdr->frameId;
    if (hdr->styles & DLG_MSG_ICON_STYLES) {
        uint32_t icon = FrameCreate(frameId, 0x300, CODE_ICON, CtlImgProc, nullptr, nullptr);
        if (s_imageList) {
            float       texDims[2], texPos[2];
            HGrMaterial material = FrameImageListGetMaterial(s_imageList, IconIndex(hdr->styles), texDims, texPos);
            FrameSize   dims = FrameImageListGetImageDims(s_imageList);
            CtlImgImage image = {material, {texDims[0], texDims[1]}, {texPos[0], texPos[1]}, {dims.width, dims.height}};
            CtlImgSetImage(icon, image);
            HandleCloseSafe(material);
        }
    }
    CtlViewChild page = {0, CtlTextMlProc, nullptr};
    FrameCreate(frameId, 0x20300, CODE_VIEW, CtlViewProc, &page, nullptr);
    ButtonRule buttons[3];
    for (uint32_t i = 0, n = Buttons(hdr->styles, buttons); i < n; ++i)
        FrameCreate(frameId, buttons[i].style, buttons[i].code, CtlBtnProc, nullptr, nullptr);
    if (hdr->styles & DLG_MSG_STYLE_BTN_CHECK)
        FrameCreate(frameId, 0x8300, CODE_CHECK, CtlBtnProc, nullptr, nullptr);
    if (coded)
        DlgMsgSetText(frameId, coded);
}

void ApplySkin(uint32_t frameId) {
    DlgMsgSkin skin = {nullptr, nullptr};
    FrameSendMsg(frameId, DLG_MSG_MSG_SKIN, nullptr, &skin);
    for (uint32_t code = CODE_BTN2; code <= CODE_BTN6; ++code) {
        uint32_t child = FrameGetChild(frameId, code);
        if (child && skin.buttonProc)
            FrameSubclass(child, skin.buttonProc, 0);
    }
    if (uint32_t view = FrameGetChild(frameId, CODE_VIEW); view && skin.messageProc)
        FrameSubclass(view, skin.messageProc, 0);
}

// The notification a child's notification makes, or 0.
uint32_t Translate(const FrameNotifyMsg* n, uintptr_t* param) {
    *param = 0;
    switch (n->childCode) {
    case CODE_VIEW:
        *param = n->param;
        return n->notifyId == CTL_TEXTML_NOTIFY_LINK ? (uint32_t)DLG_MSG_NOTIFY_LINK : 0u;
    case CODE_CHECK:
        if (n->notifyId != CTLBTN_NOTIFY_CHECKED && n->notifyId != CTLBTN_NOTIFY_UNCHECKED)
            return 0;
        *param = n->notifyId == CTLBTN_NOTIFY_CHECKED;
        return DLG_MSG_NOTIFY_CHECK;
    case CODE_BTN2: return n->notifyId == CTLBTN_NOTIFY_CLICKED ? (uint32_t)DLG_MSG_NOTIFY_BUTTON2 : 0u;
    case CODE_BTN4: return n->notifyId == CTLBTN_NOTIFY_CLICKED ? (uint32_t)DLG_MSG_NOTIFY_BUTTON4 : 0u;
    case CODE_BTN5: return n->notifyId == CTLBTN_NOTIFY_CLICKED ? (uint32_t)DLG_MSG_NOTIFY_BUTTON5 : 0u;
    case CODE_BTN6: return n->notifyId == CTLBTN_NOTIFY_CLICKED ? (uint32_t)DLG_MSG_NOTIFY_BUTTON6 : 0u;
    default: return 0;
    }
}

void Notify(const FrameMsgHdr* hdr, const FrameNotifyMsg* n) {
    uintptr_t param;
    uint32_t  id = Translate(n, &param);
    if (!id)
        return;
    uint32_t frameId = hdr->frameId;
    FrameNotifyParent(frameId, id, param, 0);
    // The parent may have destroyed the dialog already.
    if (id != DLG_MSG_NOTIFY_CHECK && FrameIsValid(frameId) && !FrameIsDestroying(frameId) &&
        !(hdr->styles & DLG_MSG_STYLE_KEEP_OPEN))
        FrameDestroy(frameId);
}

FrameMarginsParams MinWidth(float width) {
    FrameMarginsParams params = {};
    params.inputMask = FRAME_MARGINS_MIN_WIDTH;
    params.width = width;
    return params;
}

FrameMarginsParams Fixed(float width, float height) {
    FrameMarginsParams params = {};
    params.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
    params.width = width;
    params.height = height;
    return params;
}

void Arrange(const FrameMsgHdr* hdr, const FrameSizeMsg* size) {
    uint32_t  frameId = hdr->frameId;
    FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
    // The buttons fill a row of their own from the right; above it the
    // message has the whole width, as the measure reckons.
    FrameRect row = m;
    float     tallest = 0;
    for (uint32_t code : PLACE_ORDER) {
        if (uint32_t btn = FrameGetChild(frameId, code)) {
            FrameMarginsParams params = MinWidth(MIN_BUTTON_WIDTH);
            FramePlaceInMargins(btn, 137, &row, &params);
            tallest = std::max(tallest, params.placedHeight);
        }
    }
    FrameMarginsShrink(tallest, FRAME_EDGE_BOTTOM, &m);
    uint32_t icon = FrameGetChild(frameId, CODE_ICON);
    if (icon) {
        FrameMarginsParams params = Fixed(ICON_SIZE, ICON_SIZE);
        FramePlaceInMargins(icon, 148, &m, &params);
        FrameMarginsShrink(10, FRAME_EDGE_LEFT, &m);
    }
    uint32_t check = FrameGetChild(frameId, CODE_CHECK);
    if (check) {
        FrameMarginsShrink(10, FRAME_EDGE_BOTTOM, &m);
        FramePlaceInMargins(check, 261, &m, nullptr);
    }
    FrameMarginsShrink(check ? 16.0f : 14.0f, FRAME_EDGE_BOTTOM, &m);
    FrameMarginsShrink(10, FRAME_EDGE_TOP, &m);
    if (icon)
        FrameMarginsShrink(20, FRAME_EDGE_RIGHT, &m);
    if (uint32_t view = FrameGetChild(frameId, CODE_VIEW))
        FramePlaceInMargins(view, 276, &m, nullptr);
}

void Measure(const FrameMsgHdr* hdr, FrameMeasureMsg* measure) {
    uint32_t frameId = hdr->frameId;
    uint32_t icon = FrameGetChild(frameId, CODE_ICON), check = FrameGetChild(frameId, CODE_CHECK);
    float    width = ((hdr->styles & DLG_MSG_STYLE_WIDE) ? 560.0f : 360.0f) + (icon ? 40.0f : 0);
    float    rowWidth = 0, rowHeight = 0;
    for (uint32_t code : PLACE_ORDER) {
        if (uint32_t btn = FrameGetChild(frameId, code)) {
            FrameSize size = FrameMeasureSize(btn, {width, 0});
            rowWidth += std::max(MIN_BUTTON_WIDTH, size.width);
            rowHeight = std::max(rowHeight, size.height);
        }
    }
    float side = icon ? ICON_SIZE + 10 + 20 : 0;
    FrameSize checkSize = check ? FrameMeasureSize(check, {width, 0}) : FrameSize{0, 0};
    float     below = check ? 10 + checkSize.height + 16 : 14;
    float     offered = measure->height > 0 ? measure->height - rowHeight - below - 10 : 100000.0f;
    FrameSize message = {0, 0};
    if (uint32_t view = FrameGetChild(frameId, CODE_VIEW))
        message = FrameMeasureSize(view, {std::max(0.0f, width - side), std::max(0.0f, offered)});
    float w = std::max({message.width + side, rowWidth, checkSize.width});
    float h = std::max(icon ? ICON_SIZE : 0.0f, message.height + 10) + below + rowHeight;
    *measure->wanted = {std::max(MIN_WIDTH, w), std::max(MIN_HEIGHT, h)};
}

void SetChildText(uint32_t frameId, uint32_t code, const wchar_t* coded) {
    if (uint32_t child = FrameGetChild(frameId, code))
        CtlBtnSetCodedText(child, coded);
}

uint32_t ClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t frameId = hdr->frameId;
    const wchar_t* coded = (const wchar_t*)param;
    switch (hdr->msgId) {
    case DLG_MSG_MSG_SKIN: return 0;
    case DLG_MSG_MSG_IS_CHECKED: {
        uint32_t* isChecked = (uint32_t*)result;
        ASSERT(isChecked);
        ASSERT(FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK));
        *isChecked = CtlBtnGetChecked(FrameGetChild(frameId, CODE_CHECK));
        return 1;
    }
    case DLG_MSG_MSG_SET_TEXT:
        if (uint32_t view = FrameGetChild(frameId, CODE_VIEW))
            FrameSendMsg(view, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)coded, nullptr);
        FrameClearContent(frameId);
        return 1;
    case DLG_MSG_MSG_SET_BUTTON2_TEXT: SetChildText(frameId, CODE_BTN2, coded); return 1;
    case DLG_MSG_MSG_SET_CHECKED:
        ASSERT(FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK));
        CtlBtnSetChecked(FrameGetChild(frameId, CODE_CHECK), (uint32_t)(uintptr_t)param);
        return 1;
    case DLG_MSG_MSG_SET_CHECK_TEXT: SetChildText(frameId, CODE_CHECK, coded); return 1;
    case DLG_MSG_MSG_SET_BUTTON4_TEXT: SetChildText(frameId, CODE_BTN4, coded); return 1;
    case DLG_MSG_MSG_SET_BUTTON5_TEXT: SetChildText(frameId, CODE_BTN5, coded); return 1;
    case DLG_MSG_MSG_SET_BUTTON6_TEXT: SetChildText(frameId, CODE_BTN6, coded); return 1;
    case DLG_MSG_MSG_SET_IMAGE:
        if (uint32_t icon = FrameGetChild(frameId, CODE_ICON))
            CtlImgSetImage(icon, *(const CtlImgImage*)param);
        FrameClearContent(frameId);
        return 1;
    default: return 0;
    }
}

}  // namespace

uint32_t DlgMsgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        *base->baseProc = CtlDefDlgProc;
        *base->baseFlags |= 0x30;
        return 0;
    }
    case FRAME_MSG_CREATE: Create(hdr, param ? *(const wchar_t* const*)param : nullptr); break;
    case FRAME_MSG_CREATED: ApplySkin(hdr->frameId); break;
    case FRAME_MSG_NOTIFY: Notify(hdr, (const FrameNotifyMsg*)param); return 1;
    case FRAME_MSG_SIZE: Arrange(hdr, (const FrameSizeMsg*)param); return 1;
    case FRAME_MSG_MEASURE: Measure(hdr, (FrameMeasureMsg*)param); return 0;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId <= DLG_MSG_MSG_SET_IMAGE)
            return ClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t DlgMsgIsChecked(uint32_t frameId) {
    uint32_t isChecked = 0;
    FrameSendMsg(frameId, DLG_MSG_MSG_IS_CHECKED, nullptr, &isChecked);
    return isChecked;
}

void DlgMsgSetText(uint32_t frameId, const wchar_t* codedText) {
    FrameSendMsg(frameId, DLG_MSG_MSG_SET_TEXT, (void*)codedText, nullptr);
}

void DlgMsgSetImageList(HFrameImageList imageList) {
    ASSERT(imageList);
    HandleCloseSafe(s_imageList);
    s_imageList = (HFrameImageList)HandleDuplicate(imageList);
}
