// Gadget views: a gadget's model at its agent, its idle, action and launch
// animations, the projectiles it launches at map points, the items it drops
// when its action animation reaches its trigger, and its team colours; the
// gadget drop list; the session table.
//
// When a gadget view goes, its pending action triggers fire at once (the
// items it dropped show, impacts complete) and its pending launches are
// cancelled (no projectile leaves a gadget that is gone).
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvProj.h"
#include "base/rtl/File.h"

#include <cmath>
#include <vector>

using namespace IAgentView;

namespace {

// The initialisers are positional and must follow the member order of AvSessionProcs. Neighbours
// with the same signature, such as itemSecondLine and charName or link and unlink, would compile
// silently if exchanged.
const AvSessionProcs s_noSession = {
    [](uint32_t) -> const AvGadgetRecord* { return nullptr; },
    [](uint32_t) -> CodedString { return nullptr; },
    [](uint32_t, AvItemData*) { return false; },
    [](uint32_t, uint32_t) -> CodedString { return nullptr; },
    [](uint32_t) -> CodedString { return nullptr; },
    [](uint32_t) -> CodedString { return nullptr; },
    [](uint32_t, const MathVec3&) -> HModel { return nullptr; },
    [](HModel, uint32_t) {},
    [](HModel, uint32_t, uint32_t) { return false; },
    [](uint32_t, uint32_t*, const void**) { return false; },
    [](HModel, uint32_t, const void*, uint32_t) {},
    [](uint32_t) { return 0u; },
    [](uint32_t, int32_t*, int32_t*) { return false; },
    [](const void*, uint32_t, const uint32_t*, const uint32_t*, const uint32_t*, const MathVec3&,
       HModel* model) -> AvCompositeWord {
        *model = nullptr;
        return 0;
    },
    [](AvCompositeWord) {},
    [](HModel, uint32_t, HModel) {},
    [](HModel, uint32_t, HModel) {},
    [](uint32_t) { return 0u; },
};
// Never null, so AvSession dereferences it without a test.
const AvSessionProcs* s_session = &s_noSession;

// Items waiting for their gadget's action trigger.
struct DropPair {
    // Agent ids rather than pointers, so an entry stays valid when either view goes. It leaves the
    // list when the gadget's action trigger fires, or at AvGadgetDropShutdown.
    uint32_t item, gadget;
};
std::vector<DropPair> s_drops;

constexpr uint32_t ACTION_LAUNCH = 11;
constexpr uint32_t ACTION_IMPACT = 12;
// Play modes are sums of these two: 4 + 3 = 7 is the mode the constructor passes for the idle
// sequence.
constexpr uint32_t PLAY_LOOP = 4;
constexpr uint32_t PLAY_RESTART = 3;

// The time of the sequence's trigger key 1; 0 without one.
float ExecuteTime(HModel model, uint32_t sequence) {
    // A non-finite time means that the key is missing; 0 keeps the trigger's time a finite number.
    float t = AvSeqTriggerTime(model, sequence, 1);
    return std::isfinite(t) ? t : 0.0f;
}

}  // namespace

void AvSetSessionProcs(const AvSessionProcs* procs) {
    // The pointer is kept, not a copy, so the caller's table has to live as long as it is set.
    s_session = procs ? procs : &s_noSession;
}

const AvSessionProcs& AvSession() {
    return *s_session;
}

void AvGadgetDropAdd(uint32_t itemAgentId, uint32_t gadgetAgentId) {
    s_drops.push_back({ itemAgentId, gadgetAgentId });
}

uint32_t AvGadgetDropCount() {
    return (uint32_t)s_drops.size();
}

void AvGadgetDropShutdown() {
    // Swapping with an empty temporary gives the storage back, which clear() need not do.
    std::vector<DropPair>().swap(s_drops);
}

// --- The view ------------------------------------------------------------------------

CGadget::CGadget(uint32_t agentId, uint32_t gadgetIndex) : CAgent(agentId, AV_TYPE_GADGET), m_gadgetIndex(gadgetIndex) {
    m_flags &= ~(AV_GADGET_FLAG_ACTION | 0x10000u);
    const AvGadgetRecord* record = AvSession().gadget(gadgetIndex);
    // The view exists even without a row. It then has no model and kind 0, so Render and
    // FilterTest turn it down and the animation and colour methods have to test m_model.
    if (!record) {
        AvLog(2, "Gadget %u: no row %u in the gadget client", agentId, gadgetIndex);
        return;
    }
    m_kind = record->kind;
    wchar_t name[32];
    EmbedArchiveFileId(record->modelFileId, 0, name);
    HModel model = AvModel().create(name, m_position, 0);
    if (model) {
        SetModel(model);
        AvModel().setRenderLayer(m_model, 3);
        // Gives up the handle that create returned; from here on the view works through m_model,
        // which SetModel set.
        AvModel().close(model);
    }
    // 100 is the model's own size and needs no call; 150 gives a scale of 1.5.
    if (record->scalePercent != 100)
        SetScale((float)record->scalePercent * 0.01f, true);
    if (m_model)
        AvModel().playSequence(m_model, AV_GADGET_SEQ_IDLE, 7);
}

CGadget::~CGadget() {
    // Only takes the triggers off the list. Firing and cancelling them is the work of ReleaseHook,
    // which needs a whole view because TriggerFired is virtual.
    while (CTrigger* trigger = m_triggers.Head())
        m_triggers.Unlink(trigger);
    while (CGadgetAction* record = m_pending.Head())
        FreeRecord(record);
}

void CGadget::SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) {
    // Kind 1 gets the full green, any other kind the same green with 0x60 in the top byte.
    look->artIndex = 1;
    look->color = kind == 1 ? 0xff00ff00 : 0x6000ff00;
}

void CGadget::NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) {
    // Either pointer may be null. Only the first tag has content; the second is blanked.
    if (a)
        *a = { AvSession().gadgetName(m_agentId), 0, 0xffffff00, 0xc0ffff00, 0 };
    if (b)
        *b = {};
}

void CGadget::ReleaseHook() {
    // The walk stops at the trigger that was last on entry, so triggers linked by the firing
    // itself are not fired in turn; the loop at the end cancels them.
    CTrigger* last = m_triggers.Tail();
    for (CTrigger* t = m_triggers.Head(); t;) {
        // Taken before the call, since firing or cancelling may take t off the list.
        CTrigger* next = t == last ? nullptr : m_triggers.Next(t);
        if (t->GetType() == AV_TRIGGER_GADGET_LAUNCH)
            AvTriggerCancel(t);
        else
            AvTriggerFire(t);
        t = next;
    }
    // Records of the cancelled launches are still here, because only a trigger that fires
    // completes its records. They are freed without creating a projectile.
    while (CGadgetAction* record = m_pending.Head())
        FreeRecord(record);
    // Ends only because AvTriggerCancel takes the trigger off m_triggers.
    while (CTrigger* t = m_triggers.Head())
        AvTriggerCancel(t);
}

bool CGadget::Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) {
    // A culled frame moves neither the fade nor the model's animation.
    if (culled)
        return false;
    // Has to come before the test of m_alpha: a view at 0 that returned first could never fade in.
    UpdateFade();
    if (!m_alpha || !m_model)
        return false;
    AvModel().prepareRender(m_model, elapsedSeconds, rayModels, 0);
    if (!(m_flags & AV_FLAG_RENDERED))
        SetFlag(AV_FLAG_RENDERED, true);
    return true;
}

uint32_t CGadget::FilterTest(uint32_t mask, float* priority) {
    if (priority)
        *priority = 0.0f;
    // Yields 1 or 0, not the matching bits. A kind passes with either targetable bit: kind 4
    // passes (4 & 6 = 4), kind 1 does not.
    return (mask & m_type) && (m_kind & AV_GADGET_KIND_TARGETABLE) && !(m_flags & AV_GADGET_FLAG_UNTARGETABLE);
}

void CGadget::PlayAction(uint32_t flags) {
    if (!m_model)
        return;
    uint32_t sequence = ModelFindSequence(m_model, AV_GADGET_SEQ_ACTION, 0);
    // Without an action sequence no trigger is created and the action flag is left alone.
    if (sequence == SEQ_NONE)
        return;
    // Flags 0 give 4 + 3 = 7, 0x8 gives 3, 0x2 gives 4 and 0xa gives 0. EndAction reads 0x4 where
    // this reads 0x2.
    uint32_t mode = (flags & 0x8 ? 0 : PLAY_LOOP) + (flags & 0x2 ? 0 : PLAY_RESTART);
    AvModel().playSequenceIndex(m_model, sequence, mode);
    // Linked, so that the items waiting for it show when the view goes first.
    m_triggers.Link(AvTriggerCreate(AV_TRIGGER_GADGET_ACTION, ExecuteTime(m_model, sequence), AV_GADGET_SEQ_ACTION,
                                    nullptr, m_agentId),
                    LIST_LINK_BEFORE, nullptr);
    m_flags |= AV_GADGET_FLAG_ACTION;
}

// Goes back to the idle sequence, or to sequence key 0 when the model has no idle. A pending
// action trigger is left to run, so its items still show at their time.
void CGadget::EndAction(uint32_t flags) {
    uint32_t sequence = SEQ_NONE;
    if (m_model) {
        sequence = ModelFindSequence(m_model, AV_GADGET_SEQ_IDLE, 0);
        if (sequence == SEQ_NONE)
            sequence = ModelFindSequence(m_model, 0, 0);
    }
    if (sequence != SEQ_NONE)
        AvModel().playSequenceIndex(m_model, sequence, (flags & 0x8 ? 0 : PLAY_LOOP) + (flags & 0x4 ? 0 : PLAY_RESTART));
    m_flags &= ~AV_GADGET_FLAG_ACTION;
}

// Starts the launch animation and links a new launch trigger at its execute time. LaunchAt calls
// that follow attach their targets to the first launch trigger not yet fired, so calling LaunchAt
// first puts its record on a trigger of time 0 instead of the animation's.
void CGadget::Launch() {
    uint32_t sequence = m_model ? ModelFindSequence(m_model, AV_GADGET_SEQ_LAUNCH, 0) : SEQ_NONE;
    float    t = 0.0f;
    if (sequence == SEQ_NONE) {
        AvLog(2, "Gadget lacks launch animation");
        // The trigger below is linked in this case too, with time 0, so that launches attached to
        // it still leave.
        if (m_model)
            AvModel().playSequenceIndex(m_model, 0, PLAY_LOOP);
    } else {
        AvModel().playSequenceIndex(m_model, sequence, PLAY_LOOP);
        // Asked directly rather than through ExecuteTime, which would hide the missing key that is
        // logged here.
        t = AvSeqTriggerTime(m_model, sequence, 1);
        if (!std::isfinite(t)) {
            AvLog(2, "Gadget launch animation lacks execute trigger");
            t = 0.0f;
        }
    }
    m_triggers.Link(AvTriggerCreate(AV_TRIGGER_GADGET_LAUNCH, t, 0, nullptr, m_agentId), LIST_LINK_BEFORE, nullptr);
}

// Finds the first trigger of the type that has not fired, or links a new one with time 0. Skipping
// fired ones matters because a record attached to one would never be completed.
CTrigger* CGadget::TriggerOfType(uint32_t type) {
    for (CTrigger* t = m_triggers.Head(); t; t = m_triggers.Next(t)) {
        if (t->GetType() == type && !t->m_fired)
            return t;
    }
    CTrigger* trigger = AvTriggerCreate(type, 0.0f, 0, nullptr, m_agentId);
    m_triggers.Link(trigger, LIST_LINK_BEFORE, nullptr);
    return trigger;
}

// Copies the record to the heap and ties it to the trigger. The list owns the copy until
// FreeRecord; callers pass an empty m_link and a null trigger.
void CGadget::Attach(CTrigger* trigger, const CGadgetAction& record) {
    CGadgetAction* r = new CGadgetAction(record);
    r->trigger = trigger;
    m_pending.Link(r, LIST_LINK_BEFORE, nullptr);
}

void CGadget::FreeRecord(CGadgetAction* record) {
    m_pending.Unlink(record);
    delete record;
}

// Calls made before the trigger fires share it, each with a record of its own: three calls give
// three projectiles at the same moment.
void CGadget::LaunchAt(const AgentPoint& target, float flightSeconds, uint32_t effectId, uint32_t extra) {
    Attach(TriggerOfType(AV_TRIGGER_GADGET_LAUNCH),
           CGadgetAction{ {}, nullptr, ACTION_LAUNCH, extra, flightSeconds, effectId, target });
}

// Attaches to the impact trigger that a fired launch created with its flight time, or to a new one
// with time 0 when none is pending. A launch with 1.5 seconds of flight thus holds back an impact
// posted during the flight until the 1.5 seconds are over.
void CGadget::Trigger(uint32_t a, uint32_t b) {
    Attach(TriggerOfType(AV_TRIGGER_GADGET_IMPACT), CGadgetAction{ {}, nullptr, ACTION_IMPACT, a, 0.0f, 0, {} });
    // The stand-alone character view waits for the impact in the action
    // sequence, so that what is posted after it shows after the impact.
    if (CChar* standAlone = AvCharGetStandAlone()) {
        // p[0] is the value the record keeps in extra, which TriggerFired hands to
        // AvCharReleaseProjectileWait when the impact completes.
        ActionChar* wait = standAlone->QueueAction(CHAR_ACTION_PROJECTILE_WAIT);
        wait->p[0] = a;
        wait->p[1] = b;
    }
}

void CGadget::SetTeamColor(uint32_t colorId) {
    if (!m_model)
        return;
    // Blit texture 2 is preferred; texture 1 is coloured only when the model has no texture 2.
    if (!AvSession().teamColor(m_model, 2, colorId))
        AvSession().teamColor(m_model, 1, colorId);
}

void CGadget::SetParty(uint32_t partyIndex) {
    uint32_t    team = 0;
    const void* cape = nullptr;
    if (!AvSession().party(partyIndex, &team, &cape)) {
        AvLog(2, "Gadget %u: no party %u", m_agentId, partyIndex);
        return;
    }
    if (!m_model)
        return;
    // Colour 0 serves as a probe: it makes texture 2 the model's own without colouring it, and
    // false tells that there is none. Texture 1 then takes the plain team colour, never the cape.
    if (!AvSession().teamColor(m_model, 2, 0)) {
        AvSession().teamColor(m_model, 1, team);
        return;
    }
    if (cape)
        AvSession().paintCape(m_model, 2, cape, team);
    else
        AvSession().teamColor(m_model, 2, team);
}

// Switching it on also drops the selection and the mark; switching it off does not bring them
// back.
void CGadget::SetUntargetable(bool on) {
    if (!on) {
        m_flags &= ~AV_GADGET_FLAG_UNTARGETABLE;
        return;
    }
    m_flags |= AV_GADGET_FLAG_UNTARGETABLE;
    SetSelected(false);
    SetMarked(false);
}

void CGadget::TriggerFired(const void* trigger) {
    const CTrigger* t = (const CTrigger*)trigger;
    switch (t->GetType()) {
    case AV_TRIGGER_GADGET_ACTION: {
        if (t->m_value != AV_GADGET_SEQ_ACTION)
            break;
        // The items are collected and removed from s_drops before any is shown, so the walk does
        // not depend on what AvItemShowDropped does to the list.
        std::vector<uint32_t> shown;
        for (size_t i = 0; i < s_drops.size();) {
            if (s_drops[i].gadget == m_agentId) {
                shown.push_back(s_drops[i].item);
                // The last entry fills the gap and i stays, so that the moved entry is tested too.
                // For gadget 7 and entries of gadgets 7, 9, 7, slot 0 is taken twice and the entry
                // of 9 remains; order is not kept.
                s_drops[i] = s_drops.back();
                s_drops.pop_back();
            } else {
                ++i;
            }
        }
        for (uint32_t item : shown)
            AvItemShowDropped(item, true);
        break;
    }
    case AV_TRIGGER_GADGET_IMPACT:
    case AV_TRIGGER_GADGET_LAUNCH:
        for (CGadgetAction* r = m_pending.Head(); r;) {
            // Taken first, because r is freed at the end of the pass.
            CGadgetAction* next = m_pending.Next(r);
            // Launches and impacts share m_pending; only the records tied to this very trigger are
            // completed.
            if (r->trigger != t) {
                r = next;
                continue;
            }
            if (r->code == ACTION_LAUNCH) {
                uint32_t fileId = AvSession().effectFile(r->effectId);
                if (fileId) {
                    wchar_t name[32];
                    EmbedArchiveFileId(fileId, 0, name);
                    MathVec3 start;
                    GetCenter(AV_GADGET_LAUNCH_POINT, &start);
                    // The target is a map point without a height, so the end is put on the ground
                    // there.
                    MathVec3 end = { r->target.x, r->target.y, AvGround().altitude(r->target) };
                    AvProjCreate(name, start, end, r->flightSeconds, 0);
                } else {
                    AvLog(2, "Gadget %u: effect %u has no model", m_agentId, r->effectId);
                }
                // Created even when the effect has no model, so that the impact keeps its timing
                // without a visible projectile.
                CTrigger* impact = AvTriggerCreate(AV_TRIGGER_GADGET_IMPACT, r->flightSeconds, 0, nullptr, m_agentId);
                m_triggers.Link(impact, LIST_LINK_BEFORE, nullptr);
            }
            // An impact's record completes here and releases the
            // stand-alone character view's wait for it.
            if (r->code == ACTION_IMPACT)
                AvCharReleaseProjectileWait(r->extra);
            FreeRecord(r);
            r = next;
        }
        break;
    default:
        break;
    }
}

// --- Entry points --------------------------------------------------------------------

namespace {

// A null what keeps a missing view out of the log; the launch and trigger entry points use that.
CGadget* Gadget(uint32_t agentId, const char* what) {
    CGadget* view = (CGadget*)AvFindGadget(agentId);
    if (!view && what)
        AvLog(2, "%s: agent %u has no gadget view", what, agentId);
    return view;
}

}  // namespace

void AvCreateGadget(uint32_t agentId, uint32_t gadgetIndex) {
    // Gadget views are created here only while a stand-alone character view exists. Id 0 and ids
    // from AGENT_ID_LIMIT up are refused.
    if (!agentId || agentId >= AGENT_ID_LIMIT || !AvCharGetStandAlone()) {
        AvLog(2, "AvCreateGadget: agent %u refused", agentId);
        return;
    }
    if (ManagerFindAgent(agentId)) {
        AvLog(2, "AvCreateGadget: agent %u already has a view", agentId);
        return;
    }
    uint32_t def = 0;
    void*    data = nullptr;
    // Asked only to learn whether the agent exists; def and data are not used.
    if (!AgentGetDef(agentId, &def, &data)) {
        AvLog(2, "AvCreateGadget: agent %u does not exist", agentId);
        return;
    }
    ManagerAddAgent(new CGadget(agentId, gadgetIndex));
}

void AvDestroyGadget(uint32_t agentId) {
    if (CGadget* view = Gadget(agentId, "AvDestroyGadget"))
        ManagerDestroyAgent(view);
}

void AvGadgetPlayAction(uint32_t agentId, uint32_t flags) {
    if (CGadget* view = Gadget(agentId, "AvGadgetPlayAction"))
        view->PlayAction(flags);
}

void AvGadgetEndAction(uint32_t agentId, uint32_t flags) {
    if (CGadget* view = Gadget(agentId, "AvGadgetEndAction"))
        view->EndAction(flags);
}

// 0 stands for a missing view as well as for a gadget without a row.
uint32_t AvGetGadgetKind(uint32_t agentId) {
    CGadget* view = Gadget(agentId, "AvGetGadgetKind");
    return view ? view->GetKind() : 0;
}

void AvGadgetLaunchAt(uint32_t agentId, const AgentPoint& target, float flightSeconds, uint32_t effectId,
                      uint32_t extra) {
    // Written as a negated range so that NaN is refused too. A flight of 0 seconds passes, 60 does
    // not.
    if (!(flightSeconds >= 0.0f && flightSeconds < 60.0f) || !std::isfinite(target.x) || !std::isfinite(target.y)) {
        AvLog(2, "AvGadgetLaunchAt: agent %u, flight %g refused", agentId, (double)flightSeconds);
        return;
    }
    if (CGadget* view = Gadget(agentId, nullptr))
        view->LaunchAt(target, flightSeconds, effectId, extra);
}

void AvGadgetTrigger(uint32_t agentId, uint32_t a, uint32_t b) {
    if (CGadget* view = Gadget(agentId, nullptr))
        view->Trigger(a, b);
}

void AvGadgetLaunch(uint32_t agentId) {
    if (CGadget* view = Gadget(agentId, nullptr))
        view->Launch();
}

void AvSetGadgetColor(uint32_t agentId, uint32_t teamColorId) {
    if (CGadget* view = Gadget(agentId, "AvSetGadgetColor"))
        view->SetTeamColor(teamColorId);
}

void AvSetGadgetParty(uint32_t agentId, uint32_t partyIndex) {
    if (CGadget* view = Gadget(agentId, "AvSetGadgetParty"))
        view->SetParty(partyIndex);
}

void AvSetGadgetUntargetable(uint32_t agentId, bool on) {
    if (CGadget* view = Gadget(agentId, "AvSetGadgetUntargetable"))
        view->SetUntargetable(on);
}
