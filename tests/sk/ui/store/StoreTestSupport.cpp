// Fakes of the login-server client's account state and store requests, and
// the broadcast recorder of the store's tests.
#include "StoreTestSupport.h"

#include <cstdio>
#include <cstring>

#include "engine/event/Event.h"
#include "engine/frame/FrPrivate.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/store/Store.h"
#include "sk/ui/store/StoreShopCart.h"

// Shared by the fakes in both directions: content, unlock and products are set by a test and read
// by the account queries, while the other fields receive what a store request carried.
// StoreTest::SetUp replaces the whole object, so nothing set in one test reaches the next.
StoreFake g_storeFake;

uint64_t GcApiGetAccountContentFlags(uint32_t) { return g_storeFake.content; }
uint64_t GcApiGetAccountUnlockFlags(uint32_t) { return g_storeFake.unlock; }
uint32_t GcApiGetProductCount(uint32_t product) {
    // A lookup with find leaves the map unchanged; a product without an entry counts as 0.
    auto it = g_storeFake.products.find(product);
    return it == g_storeFake.products.end() ? 0 : it->second;
}

// The store requests: noted by name ("GcApiStoreGetPrices 7"), their
// contents kept in g_storeFake.
void GcApiStoreGetPrices(uint32_t a) { UiNoteCall("GcApiStoreGetPrices " + std::to_string(a)); }
void GcApiStoreGetCatalogue() { UiNoteCall("GcApiStoreGetCatalogue"); }
void GcApiStoreGetCatalogue2() { UiNoteCall("GcApiStoreGetCatalogue2"); }
void GcApiStoreAddPaymentMethod(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                                const wchar_t* const texts[16]) {
    g_storeFake.accountValues = {a, b, c, d, e};
    // Null texts become empty strings instead of being skipped, so index i here is still slot i of
    // the request. A test cannot tell a null from an empty text.
    g_storeFake.accountTexts.clear();
    for (uint32_t i = 0; i < 16; ++i)
        g_storeFake.accountTexts.push_back(texts[i] ? texts[i] : L"");
    UiNoteCall("GcApiStoreAddPaymentMethod");
}
void GcApiStoreCheckPaymentMethod(const wchar_t* name, const wchar_t* password) {
    g_storeFake.linkName     = name ? name : L"";
    g_storeFake.linkPassword = password ? password : L"";
    UiNoteCall("GcApiStoreCheckPaymentMethod");
}
void GcApiStorePurchase(uint32_t count, const uint32_t* ids, const uint32_t* quantities, const uint32_t values[5],
                        const wchar_t* const texts[14]) {
    g_storeFake.purchaseValues.assign(values, values + 5);
    g_storeFake.purchaseTexts.clear();
    for (uint32_t i = 0; i < 14; ++i)
        g_storeFake.purchaseTexts.push_back(texts[i] ? texts[i] : L"");
    // Each item is appended as id x quantity: ids 18 and 3 with quantities 1 and 2 give
    // "GcApiStorePurchase 18x1 3x2". A count of 0 leaves the bare name.
    std::string items;
    for (uint32_t i = 0; i < count; ++i)
        items += " " + std::to_string(ids[i]) + "x" + std::to_string(quantities[i]);
    UiNoteCall("GcApiStorePurchase" + items);
}
void GcApiStorePhonePay(uint32_t a, uint32_t b, uint32_t c, const wchar_t* code) {
    g_storeFake.phoneCode = code ? code : L"";
    UiNoteCall("GcApiStorePhonePay " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}
void GcApiStorePhoneQuote(uint32_t a, uint32_t b) {
    UiNoteCall("GcApiStorePhoneQuote " + std::to_string(a) + " " + std::to_string(b));
}
void GcApiStoreCheckout(uint32_t count, const uint32_t* ids, const uint32_t* quantities) {
    // Only the ids are kept as numbers; the quantities appear just in the noted text.
    g_storeFake.checkoutIds.assign(ids, ids + count);
    std::string items;
    for (uint32_t i = 0; i < count; ++i)
        items += " " + std::to_string(ids[i]) + "x" + std::to_string(quantities[i]);
    UiNoteCall("GcApiStoreCheckout" + items);
}
void GcApiStoreGetBalance() { UiNoteCall("GcApiStoreGetBalance"); }

namespace {

// File-wide because RecorderProc is a plain function without a recorder object. Two recorders
// alive at once would share these lines.
std::vector<std::string> s_lines;

std::string Line(uint32_t msg, const void* param) {
    uint32_t word = StoreWordOf(param);
    switch (msg) {
    case STORE_MSG_ITEM_ADDED: return "ADDED " + std::to_string(word);
    // The signed cast prints the word 0xFFFFFFFF as -1, which gives the "REMOVED -1" line that
    // ends a cart's Clear.
    case STORE_MSG_ITEM_REMOVED: return "REMOVED " + std::to_string((int32_t)word);
    case STORE_MSG_ITEM_COUNT: {
        const StoreRowCount* rc = (const StoreRowCount*)param;
        return "COUNT " + std::to_string(rc->row) + " " + std::to_string(rc->count);
    }
    case STORE_MSG_ITEM_REPLACED: {
        const StoreRowPair* pair = (const StoreRowPair*)param;
        return "REPLACED " + std::to_string(pair->oldRow) + " " + std::to_string(pair->newRow);
    }
    case STORE_MSG_ITEMS_RETARGETED: return "RETARGETED";
    case STORE_MSG_BUY_ITEM: return "BUY " + std::to_string(word);
    // Other messages are named by their distance from STORE_MSG_ITEM_ADDED, so the text does not
    // depend on the absolute id.
    default: return "MSG " + std::to_string(msg - STORE_MSG_ITEM_ADDED) + " " + std::to_string(word);
    }
}

uint32_t RecorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Only ids whose top four bits are 2 are recorded, which leaves out other frame messages. The
    // two GET messages are excluded here and in the constructor's registration. Every message
    // still goes on to FrameDefProc.
    if ((hdr->msgId & 0xF0000000) == 0x20000000 && hdr->msgId != STORE_MSG_GET_CART &&
        hdr->msgId != STORE_MSG_GET_PAGE)
        s_lines.push_back(Line(hdr->msgId, param));
    return FrameDefProc(hdr, param, result);
}

}  // namespace

StoreRecorder::StoreRecorder() {
    // Lines left by an earlier recorder are dropped before the new frame can receive anything.
    s_lines.clear();
    m_frame = FrameCreate(0, 0, 0x7777, RecorderProc, nullptr, nullptr);
    for (uint32_t n = 0; n <= 16; ++n) {
        if (STORE_MSG_ITEM_ADDED + n != STORE_MSG_GET_CART && STORE_MSG_ITEM_ADDED + n != STORE_MSG_GET_PAGE)
            FrameRegisterMsg(m_frame, STORE_MSG_ITEM_ADDED + n);
    }
}

StoreRecorder::~StoreRecorder() { FrameDestroy(m_frame); }

std::vector<std::string> StoreRecorder::Take() {
    std::vector<std::string> lines;
    // The swap empties the shared list, so the next Take returns only what arrived since this one.
    lines.swap(s_lines);
    return lines;
}

void StoreTest::SetUp() {
    UiTest::SetUp();
    g_storeFake = StoreFake();
    // Prices are read through free functions, not through a cart, so they would otherwise outlive
    // the test that set them.
    StorePricesReset();
}

// The graphics stand-in has no colour adjustment: each one is noted with its
// five values ("GrTextureAdjustColor 0 1 0 0 1" for a grey picture).
void GrTextureAdjustColor(HGrTexture, float brightness, float contrast, float hue, float saturation, float value) {
    char text[128];
    snprintf(text, sizeof(text), "GrTextureAdjustColor %g %g %g %g %g", brightness, contrast, hue, saturation, value);
    UiNoteCall(text);
}

void StoreType(const wchar_t* text) {
    for (; *text; ++text) {
        for (uint32_t eventId : {(uint32_t)EVENT_KEY_DOWN, (uint32_t)EVENT_CHAR, (uint32_t)EVENT_KEY_UP}) {
            // Only the EVENT_CHAR payload carries the character; key down and key up send the same
            // fixed code whatever the text.
            EventKeyPayload payload = {eventId == EVENT_CHAR ? (uint32_t)*text : 75u, 0, 0};
            uint32_t        stop    = 0;
            EventMsg        msg     = {0, eventId, sizeof(payload), &stop, nullptr};
            FrameInputOnEvent(&msg, &payload);
        }
    }
}

// Skill icons: one development picture for every skill.
uint32_t UiSkillGetIconFileId(uint32_t) { return 391003; }

// The backdrop's device calls the graphics stand-in lacks.
void GrDeviceSetRenderTarget(HGrDevice, HGrTexture texture, uint32_t depth) {
    // The texture is reduced to 1 or 0, so the noted line does not vary with the handle's value.
    UiNoteCall("GrDeviceSetRenderTarget " + std::to_string(texture ? 1 : 0) + " " + std::to_string(depth));
}
HGrGeoset GrBuildQuadGeoset(const float rect[4], float z, uint32_t) {
    // Four vertices of x, y, z, u, v. The v coordinate is 1 at rect[1] and 0 at rect[3].
    const float    v[20]   = {rect[0], rect[1], z, 0, 1, rect[0], rect[3], z, 0, 0,
                              rect[2], rect[1], z, 1, 1, rect[2], rect[3], z, 1, 0};
    // Two triangles share the diagonal from vertex 0 to vertex 3 and wind the same way; reordering
    // one alone would turn it to face the other side.
    const uint16_t idx[6]  = {0, 3, 1, 0, 2, 3};
    return GrGeosetCreate(4, 0x105, v, 6, idx, 0);
}
