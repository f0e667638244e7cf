// Keyboard focus, key and character registrations, the held-key record, the
// key remap table and the modal stack.
//
// A key-down goes to the focus frame unless a registration for the key (or
// for the code the remap table makes of it) is preferred; the receivers of a
// key-down are kept on the key's entry until its key-up, which reaches exactly
// them with the codes they got, wherever the focus is by then. Walks over the
// registration lists keep a marker node in the list, so handlers may add and
// remove registrations meanwhile.
#include "engine/frame/FrPrivate.h"

#include "base/os/win32/OsInput.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Log.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t CHAR_KEY = 0xFFFFFFFF;
constexpr uint32_t KEY_F1_FIRST = 32, KEY_F12_LAST = 43;

// One key's nodes, oldest first.
struct KeyEntry {
    uint32_t            key;
    THashLink<KeyEntry> m_hashLink;
    TList<KeyRegNode>   m_list;

    uint32_t GetValue() const { return key; }
    bool     operator==(uint32_t other) const { return key == other; }
};

typedef THashTable<KeyEntry, uint32_t> KeyTable;

// The remap table starts as the identity.
struct RemapTable {
    int32_t codes[KEYS];
    RemapTable() {
        for (uint32_t k = 0; k < KEYS; ++k)
            codes[k] = (int32_t)k;
    }
};

// A receiver and the flags it competes with (0 for the focus frame).
struct Receiver {
    Frame*   frame;
    uint32_t flags;
};

}  // namespace

// Process lifetime: registrations by key, the held keys, the character
// registrations and the remap table.
static KeyTable          s_keyRegTable(HASH_OFFSET(KeyEntry, m_hashLink), 8);
static KeyTable          s_keyDownTable(HASH_OFFSET(KeyEntry, m_hashLink), 8);
static TList<KeyRegNode> s_charRegList(LIST_OFFSET(KeyRegNode, m_keyLink));
static RemapTable        s_remapTable;
// Frame-tree lifetime: the focus and the modal stack with the focus each
// modal frame took away.
static Frame*            s_focus;
static TArray<Frame*>    s_modalStack;
static TArray<Frame*>    s_modalFocusStack;
static uint32_t          s_imeStatus;

// --- Nodes and entries -------------------------------------------------------------

static KeyRegNode* NodeNew(uint32_t key, uint32_t flags, Frame* frame) {
    KeyRegNode* node = new (MEMALLOC(sizeof(KeyRegNode), 0)) KeyRegNode();
    node->key        = key;
    node->flags      = flags;
    node->frame      = frame;
    return node;
}

static void NodeFree(KeyRegNode* node) {
    node->m_frameLink.Unlink();
    node->m_keyLink.Unlink();
    node->~KeyRegNode();
    MemFree(node);
}

static KeyEntry* EntryFind(KeyTable& table, uint32_t key) { return table.Find(key); }

static KeyEntry* EntryMake(KeyTable& table, uint32_t key) {
    if (KeyEntry* entry = table.Find(key))
        return entry;
    KeyEntry* entry = new (MEMALLOC(sizeof(KeyEntry), 0)) KeyEntry();
    entry->key      = key;
    entry->m_list.SetLinkOffset(LIST_OFFSET(KeyRegNode, m_keyLink));
    table.Add(entry, HashKeyU32(key));
    return entry;
}

static void EntryFree(KeyTable& table, KeyEntry* entry) {
    table.Unlink(entry);
    entry->~KeyEntry();
    MemFree(entry);
}

// Walks a key list oldest first; the marker keeps its place while nodes are
// added or removed around it.
class KeyWalk {
public:
    explicit KeyWalk(TList<KeyRegNode>* list) : m_list(list) {
        m_marker.frame = nullptr;
        m_list->Link(&m_marker, LIST_LINK_AFTER, nullptr);
    }
    ~KeyWalk() { m_marker.m_keyLink.Unlink(); }
    KeyRegNode* Next() {
        for (KeyRegNode* node = m_list->Next(&m_marker); node; node = m_list->Next(node)) {
            if (!node->frame)
                continue;
            m_list->Link(&m_marker, LIST_LINK_AFTER, node);
            return node;
        }
        return nullptr;
    }

private:
    TList<KeyRegNode>* m_list;
    KeyRegNode         m_marker{};
};

// --- Focus ----------------------------------------------------------------------------

static bool IsModalOrInside(const Frame* frame) {
    const Frame* top = s_modalStack[s_modalStack.Count() - 1];
    for (; frame; frame = FrameRelGetParent(frame)) {
        if (frame == top)
            return true;
    }
    return false;
}

bool FrameCanTakeKeys(const Frame* frame) {
    if (!frame || !FrameIsVisibleRec(frame) || !FrameIsEnabledInTree(frame->msg.id))
        return false;
    if (frame == s_focus)
        return true;
    return !s_modalStack.Count() || IsModalOrInside(frame);
}

// The focus goes to nobody; the frame that had it hears so.
static void FocusClear() {
    Frame* old = s_focus;
    if (!old)
        return;
    s_focus = nullptr;
    FrameStateChange(old, 0, FRAME_STATE_KEY_FOCUS, 0);
    FrameMsgDispatch(old, FRAME_MSG_KEY_FOCUS, (void*)(uintptr_t)0, nullptr);
}

uint32_t FrameKeySetFocus(Frame* frame) {
    if (frame == s_focus)
        return 0;
    if (frame && !FrameIsVisibleRec(frame))
        return 0;
    Frame*   old = s_focus;
    uint32_t id  = frame ? frame->msg.id : 0;
    if (old) {
        FocusClear();
        // The lost-focus handler may have moved the focus itself (that focus
        // stays, even when the call was to clear it) or destroyed the frame.
        if (s_focus)
            return 0;
        if (frame && !FrameIdValidate(id))
            return 0;
    }
    s_focus = frame;
    if (!frame)
        return 1;
    FrameStateChange(frame, FRAME_STATE_KEY_FOCUS, 0, 0);
    return FrameMsgDispatch(frame, FRAME_MSG_KEY_FOCUS, (void*)(uintptr_t)1, nullptr);
}

// --- Frame hooks --------------------------------------------------------------------

void FrameKeyInit(Frame* frame) {
    frame->key.m_dispatchList.SetLinkOffset(LIST_OFFSET(KeyRegNode, m_frameLink));
    frame->key.m_registerList.SetLinkOffset(LIST_OFFSET(KeyRegNode, m_frameLink));
}

void FrameKeyOnCreate(Frame* frame) {
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    s_modalStack.Add(frame);
    s_modalFocusStack.Add(s_focus);
    FocusClear();
}

// Key-ups for every key the frame holds, {key, 0, 0}, oldest first; stops
// when the frame dies.
static void ReleaseHeldKeys(Frame* frame) {
    uint32_t id = frame->msg.id;
    while (KeyRegNode* node = frame->key.m_dispatchList.Head()) {
        ASSERT(node->frame == frame);
        FrameKeyMsg msg = {node->key, 0, 0};
        NodeFree(node);
        FrameMsgDispatch(frame, FRAME_MSG_KEY_UP, &msg, nullptr);
        if (!FrameIdValidate(id))
            return;
    }
}

void FrameKeyOnStateChange(Frame* frame, uint32_t newState, uint32_t changed) {
    if ((changed & FRAME_STATE_INVISIBLE) && s_focus && !FrameIsVisibleRec(s_focus))
        FocusClear();
    if ((changed & FRAME_STATE_DISABLED) && (newState & FRAME_STATE_DISABLED) && FrameIdValidate(frame->msg.id))
        ReleaseHeldKeys(frame);
}

static uint32_t ModalIndex(const Frame* frame) {
    for (uint32_t i = s_modalStack.Count(); i-- > 0;) {
        if (s_modalStack[i] == frame)
            return i;
    }
    return (unsigned)-1;
}

void FrameKeyRelease(Frame* frame) {
    if (frame->styles & FRAME_STYLE_MODAL) {
        ASSERT(s_modalStack.Count());
        uint32_t index = ModalIndex(frame);
        ASSERT(index != (unsigned)-1);
        FrameKeySetFocus(s_modalFocusStack[index]);
        // The handlers may have changed the stack below this frame.
        index = ModalIndex(frame);
        ASSERT(index != (unsigned)-1);
        s_modalStack.RemoveAt(index);
        s_modalFocusStack.RemoveAt(index);
    }
    // A frame going away never keeps the focus, also when the focus it gives
    // back cannot be taken.
    if (frame == s_focus)
        FocusClear();
    for (uint32_t i = 0; i < s_modalFocusStack.Count(); ++i) {
        if (s_modalFocusStack[i] == frame)
            s_modalFocusStack[i] = nullptr;
    }
    while (KeyRegNode* node = frame->key.m_registerList.Head())
        NodeFree(node);
    ReleaseHeldKeys(frame);
}

void FrameKeyDestroy(Frame* frame) {
    ASSERT(frame != s_focus);
    ASSERT(!frame->key.m_dispatchList.Head());
    ASSERT(!frame->key.m_registerList.Head());
}

// --- Choosing the receiver ---------------------------------------------------------

// Whether the candidate replaces the best receiver.
static bool FrameKeyPrefer(const Receiver& best, const Receiver& cand, uint32_t key) {
    if (!FrameCanTakeKeys(cand.frame))
        return false;
    if (!best.frame || !FrameCanTakeKeys(best.frame))
        return true;
    uint32_t differ = best.flags ^ cand.flags;
    if (key >= KEY_F1_FIRST && key <= KEY_F12_LAST && (differ & KEY_REG_REGISTERED))
        return (cand.flags & KEY_REG_REGISTERED) != 0;
    if (differ & KEY_REG_PRIORITY)
        return (cand.flags & KEY_REG_PRIORITY) != 0;
    if (best.frame == s_focus)
        return false;
    if (cand.frame == s_focus)
        return true;
    if (differ & KEY_REG_ANY_MODIFIERS)
        return !(cand.flags & KEY_REG_ANY_MODIFIERS);
    return FrCacheGetDepth(cand.frame) > FrCacheGetDepth(best.frame);
}

// The modifiers a registration needs; a modifier key counts its own.
static uint32_t RequiredModifiers(uint32_t flags, uint32_t key) {
    uint32_t need = 0;
    if ((flags & KEY_REG_ALT) || key == KEY_ALT)
        need |= EVENT_MODIFIER_ALT;
    if ((flags & KEY_REG_CTRL) || key == KEY_CTRL)
        need |= EVENT_MODIFIER_CTRL;
    if ((flags & KEY_REG_SHIFT) || key == KEY_SHIFT)
        need |= EVENT_MODIFIER_SHIFT;
    return need;
}

// The preferred registration of key for these modifiers (frame none: none).
static Receiver FindRegistration(uint32_t key, uint32_t modifiers, uint32_t decisiveKey) {
    Receiver  best  = {nullptr, 0};
    KeyEntry* entry = EntryFind(s_keyRegTable, key);
    if (!entry)
        return best;
    KeyWalk walk(&entry->m_list);
    while (KeyRegNode* node = walk.Next()) {
        ASSERT(node->key == key);
        if (!(node->flags & KEY_REG_ANY_MODIFIERS) && RequiredModifiers(node->flags, key) != modifiers)
            continue;
        Receiver cand = {node->frame, node->flags};
        if (FrameKeyPrefer(best, cand, decisiveKey))
            best = cand;
    }
    return best;
}

// --- Events ---------------------------------------------------------------------------

void FrameKeyOnKeyDown(const EventKeyPayload& evt) {
    if (evt.key == KEY_ESCAPE && FrameMouseOfferEscape())
        return;
    KeyEntry* held = nullptr;
    if (!evt.repeat) {
        // A second key-down without a key-up is ignored.
        if (EntryFind(s_keyDownTable, evt.key))
            return;
        held = EntryMake(s_keyDownTable, evt.key);
    }
    Receiver receiver  = {s_focus, 0};
    uint32_t delivered = evt.key;
    Receiver reg       = FindRegistration(evt.key, evt.modifiers, evt.key);
    if (FrameKeyPrefer(receiver, reg, evt.key))
        receiver = reg;
    uint32_t remapped = evt.key < KEYS ? (uint32_t)s_remapTable.codes[evt.key] : evt.key;
    if (remapped != evt.key) {
        Receiver alias = FindRegistration(remapped, evt.modifiers, evt.key);
        if (FrameKeyPrefer(receiver, alias, evt.key)) {
            receiver  = alias;
            delivered = remapped;
        }
    }
    if (!receiver.frame)
        return;
    if (evt.repeat && receiver.frame != s_focus && !(receiver.flags & KEY_REG_REPEAT))
        return;
    if (held) {
        KeyRegNode* node = NodeNew(delivered, receiver.flags, receiver.frame);
        receiver.frame->key.m_dispatchList.Link(node, LIST_LINK_BEFORE, nullptr);
        held->m_list.Link(node, LIST_LINK_BEFORE, nullptr);
    }
    FrameKeyMsg msg = {delivered, evt.repeat, evt.modifiers};
    FrameMsgDispatch(receiver.frame, FRAME_MSG_KEY_DOWN, &msg, nullptr);
}

void FrameKeyOnKeyUp(const EventKeyPayload& evt) {
    KeyEntry* entry = EntryFind(s_keyDownTable, evt.key);
    if (!entry)
        return;
    // Handlers may release other frames' nodes of this entry meanwhile.
    while (KeyRegNode* node = entry->m_list.Head()) {
        Frame*      frame = node->frame;
        FrameKeyMsg msg   = {node->key, evt.repeat, evt.modifiers};
        NodeFree(node);
        FrameMsgDispatch(frame, FRAME_MSG_KEY_UP, &msg, nullptr);
    }
    EntryFree(s_keyDownTable, entry);
}

void FrameKeyOnChar(const EventKeyPayload& evt) {
    Receiver best = {nullptr, 0};
    {
        KeyWalk walk(&s_charRegList);
        while (KeyRegNode* node = walk.Next()) {
            ASSERT(node->key == CHAR_KEY);
            Receiver cand = {node->frame, node->flags};
            if (FrameKeyPrefer(best, cand, CHAR_KEY))
                best = cand;
        }
    }
    FrameKeyMsg msg = {evt.key & 0xFFFF, evt.repeat, evt.modifiers};
    if (best.frame) {
        if (!evt.repeat || (best.flags & KEY_REG_REPEAT))
            FrameMsgDispatch(best.frame, FRAME_MSG_CHAR, &msg, nullptr);
        return;
    }
    // The focus gets characters only of keys whose key-down it received.
    if (FrameCanTakeKeys(s_focus) && s_focus->key.m_dispatchList.Head())
        FrameMsgDispatch(s_focus, FRAME_MSG_CHAR, &msg, nullptr);
}

// --- Input method ------------------------------------------------------------------------

static uint32_t Word(const void* payload, uint32_t index) {
    uint32_t w;
    memcpy(&w, (const uint8_t*)payload + 4 * index, 4);
    return w;
}

static void Words(const void* payload, uint32_t* out, uint32_t count) { memcpy(out, payload, 4 * count); }

// The lengths inside an input-method record also come from record files:
// each message is built only when they fit the event, else it is dropped.
static bool ImeFits(uint32_t eventId, const void* payload, uint32_t bytes, uint32_t head) {
    if (bytes < head) {
        LogMsg(1, "Frame: dropped input-method event %u of %u bytes", eventId, bytes);
        return false;
    }
    uint64_t data = bytes - head;
    bool     fits = true;
    switch (eventId) {
    case EVENT_IME_0:
    case EVENT_IME_2: fits = Word(payload, 7) <= data; break;
    case EVENT_IME_5: fits = Word(payload, 3) <= data && Word(payload, 1) <= Word(payload, 3) / 4; break;
    case EVENT_IME_8: {
        uint64_t text = Word(payload, 6), runs = Word(payload, 7);
        fits = text + runs == Word(payload, 8) && text + runs <= data && (uint64_t)Word(payload, 5) * 12 <= runs;
        break;
    }
    default: break;
    }
    if (!fits)
        LogMsg(1, "Frame: dropped input-method event %u: its lengths do not fit %u bytes", eventId, bytes);
    return fits;
}

static uint32_t ImeHeadBytes(uint32_t eventId) {
    switch (eventId) {
    case EVENT_IME_0:
    case EVENT_IME_2: return 32;
    case EVENT_IME_3:
    case EVENT_IME_7: return 12;
    case EVENT_IME_5: return 16;
    case EVENT_IME_8: return 36;
    default: return 0;
    }
}

void FrameKeyOnIme(uint32_t eventId, const void* payload, uint32_t bytes) {
    if (!FrameCanTakeKeys(s_focus))
        return;
    if (!ImeFits(eventId, payload, bytes, ImeHeadBytes(eventId)))
        return;
    const uint8_t* data = (const uint8_t*)payload;
    switch (eventId) {
    case EVENT_IME_0:
    case EVENT_IME_2: {
        FrameImeListMsg msg;
        Words(payload, msg.head, 8);
        msg.data = data + 32;
        FrameMsgDispatch(s_focus, eventId == EVENT_IME_0 ? 22 : 24, &msg, nullptr);
        break;
    }
    case EVENT_IME_1: FrameMsgDispatch(s_focus, 23, nullptr, nullptr); break;
    case EVENT_IME_3: {
        FrameKeyMsg msg = {Word(payload, 0) & 0xFFFF, Word(payload, 1), Word(payload, 2)};
        FrameMsgDispatch(s_focus, FRAME_MSG_CHAR, &msg, nullptr);
        break;
    }
    case EVENT_IME_5: {
        if (!Word(payload, 1)) {
            FrameMsgDispatch(s_focus, 26, nullptr, nullptr);
            break;
        }
        FrameImeReadingMsg msg;
        Words(payload, msg.head, 4);
        msg.data = data + 16;
        FrameMsgDispatch(s_focus, 27, &msg, nullptr);
        break;
    }
    case EVENT_IME_6: FrameMsgDispatch(s_focus, 26, nullptr, nullptr); break;
    case EVENT_IME_7: {
        FrameImeWordsMsg msg;
        Words(payload, msg.words, 3);
        FrameMsgDispatch(s_focus, 28, &msg, nullptr);
        break;
    }
    case EVENT_IME_8: {
        FrameImeCompositionMsg msg;
        Words(payload, msg.head, 5);
        uint32_t textBytes = Word(payload, 6);
        msg.text           = (const wchar_t*)(data + 36);
        msg.textChars      = textBytes / 2;
        msg.runCount       = Word(payload, 5);
        msg.runs           = msg.runCount ? data + 36 + textBytes : nullptr;
        FrameMsgDispatch(s_focus, 29, &msg, nullptr);
        break;
    }
    default: break;
    }
}

void FrameImeStatusRelay(uint32_t type, uint32_t status) {
    s_imeStatus = status;
    if (!FrameCanTakeKeys(s_focus))
        return;
    FrameImeStatusRelayMsg msg = {type, status};
    FrameMsgDispatch(s_focus, 25, &msg, nullptr);
}

uint32_t FrameImeGetStatus() { return s_imeStatus; }

// --- Calls ------------------------------------------------------------------------------

static Frame* FrameOf(uint32_t frameId) {
    ASSERT(frameId);
    return FrameFromId(frameId);
}

uint32_t FrameSetKeyFocus(uint32_t frameId) { return FrameKeySetFocus(frameId ? FrameFromId(frameId) : nullptr); }

uint32_t FrameGetKeyFocus() { return s_focus ? s_focus->msg.id : 0; }

void FrameRegisterKey(uint32_t frameId, uint32_t key, uint32_t flags) {
    Frame*    frame = FrameOf(frameId);
    KeyEntry* entry = EntryMake(s_keyRegTable, key);
    KeyWalk   walk(&entry->m_list);
    while (KeyRegNode* node = walk.Next()) {
        if (node->frame != frame)
            continue;
        if (node->flags == (flags | KEY_REG_REGISTERED) || (node->flags & KEY_REG_ANY_MODIFIERS))
            return;
        // An any-modifier registration replaces the frame's specific ones.
        if (flags & KEY_REG_ANY_MODIFIERS)
            NodeFree(node);
    }
    KeyRegNode* node = NodeNew(key, flags | KEY_REG_REGISTERED, frame);
    frame->key.m_registerList.Link(node, LIST_LINK_BEFORE, nullptr);
    entry->m_list.Link(node, LIST_LINK_BEFORE, nullptr);
}

static KeyRegNode* CharNodeOf(const Frame* frame) {
    for (KeyRegNode* node = s_charRegList.Head(); node; node = s_charRegList.Next(node)) {
        if (node->frame == frame)
            return node;
    }
    return nullptr;
}

void FrameRegisterChars(uint32_t frameId, uint32_t flags) {
    Frame* frame = FrameOf(frameId);
    if (KeyRegNode* old = CharNodeOf(frame))
        NodeFree(old);
    KeyRegNode* node = NodeNew(CHAR_KEY, flags, frame);
    frame->key.m_registerList.Link(node, LIST_LINK_BEFORE, nullptr);
    s_charRegList.Link(node, LIST_LINK_BEFORE, nullptr);
}

void FrameUnregisterChars(uint32_t frameId) {
    if (KeyRegNode* node = CharNodeOf(FrameOf(frameId)))
        NodeFree(node);
}

void FrameUnregisterKey(uint32_t frameId, uint32_t key, uint32_t flags) {
    Frame* frame = FrameOf(frameId);
    for (KeyRegNode* node = frame->key.m_registerList.Head(); node;) {
        KeyRegNode* next = frame->key.m_registerList.Next(node);
        if (node->key == key && (node->flags & ~KEY_REG_REGISTERED) == flags)
            NodeFree(node);
        node = next;
    }
}

void FrameUnregisterAllKeys(uint32_t frameId) {
    Frame* frame = FrameOf(frameId);
    while (KeyRegNode* node = frame->key.m_registerList.Head())
        NodeFree(node);
}

void FrameSetKeyRemapTable(uint32_t count, const int32_t* table) {
    ASSERT(count == KEYS);
    ASSERT(table);
    memcpy(s_remapTable.codes, table, sizeof(s_remapTable.codes));
    FrameMsgBroadcast(FRAME_MSG_KEY_REMAP, nullptr, nullptr);
}

void FrameGetKeyRemapTable(uint32_t count, int32_t* table) {
    ASSERT(count == KEYS);
    ASSERT(table);
    memcpy(table, s_remapTable.codes, sizeof(s_remapTable.codes));
}

uint32_t FrameEnumKeys(uint32_t key, uint32_t* enumIndex, uint32_t* osKey) {
    ASSERT(enumIndex);
    ASSERT(osKey);
    for (uint32_t k = *enumIndex; k < KEYS; ++k) {
        *osKey     = k;
        *enumIndex = k + 1;
        if ((uint32_t)s_remapTable.codes[k] == key)
            return 1;
    }
    *enumIndex = KEYS;
    return 0;
}

uint32_t FrameIsKeyDown(uint32_t key) { return EventIsKeyDown(key); }
uint32_t FrameIsKeyToggled(uint32_t key) { return EventIsKeyToggled(key); }
uint32_t FrameIsButtonDown(uint32_t button) { return EventIsButtonDown(button); }
