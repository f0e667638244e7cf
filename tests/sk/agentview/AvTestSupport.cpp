// The agent view tests' fake models, message recording and neighbours
// (AvTestSupport.h).
#include "AvTestSupport.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvSound.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Supplies the agent view tests with a game, models and a message channel that they can set and
// inspect. Answers come from the globals here or from the CFakeModels model behind a handle, while
// calls are kept as text lines, sound files or copied messages. The function tables cannot carry
// an object, so each recorder publishes itself in s_current, and its table may be used only
// between install and uninstall.
uint32_t g_avTestMapKind = AV_MAP_NONE;
// CONST_MISSIONS is one past the last valid mission, so by default the client data lookup below
// answers null.
uint32_t g_avTestMission = CONST_MISSIONS;
uint32_t g_avTestControlled = 0;
uint32_t g_avTestLocalPlayer = 0;
// An agent that a test has not set up reads as flags 0, allegiance 1, property 0 and profession 0.
// Looking up the flags also adds a zero entry to this map; the other lookups add nothing.
std::map<uint32_t, uint32_t> g_avTestCharFlags;
std::map<uint32_t, uint32_t> g_avTestAllegiance;
std::map<std::pair<uint32_t, uint32_t>, uint32_t> g_avTestCharProperty;
std::map<uint32_t, uint32_t> g_avTestCharProfession;

const AvGameProcs g_avTestGame = {
    [] { return g_avTestControlled; },
    [] { return g_avTestMapKind; },
    [] { return g_avTestMission; },
    [](uint32_t mission) -> const uint32_t* {
        return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    },
    [] { return false; },
    [](uint32_t agentId) { return g_avTestCharFlags[agentId]; },
    [](uint32_t agentId) { return g_avTestAllegiance.count(agentId) ? g_avTestAllegiance[agentId] : 1u; },
    [](uint32_t) { return 20u; },
    [] { return g_avTestLocalPlayer; },
    [](uint32_t agentId, uint32_t property) {
        auto found = g_avTestCharProperty.find({ agentId, property });
        return found == g_avTestCharProperty.end() ? 0u : found->second;
    },
    [](uint32_t agentId) { return g_avTestCharProfession.count(agentId) ? g_avTestCharProfession[agentId] : 0u; },
};

// Creation answers null, so the remaining functions must put up with a null object; they ignore
// it.
const AvStreakGraphics g_avNoStreakGraphics = {
    [](uint32_t, const int8_t*) -> void* { return nullptr; },
    [](void*, const AvStreakVertex*, uint32_t, const MathVec3&, const MathVec3&) {},
    [](void*) -> HGrModel { return nullptr; },
    [](void*) {},
};

namespace {

template <class... A>
void Log(const char* format, A... args) {
    CFakeModels::s_current->Log(format, args...);
}

// at() throws for a handle that no fake model has, so a wrong handle fails the test at once
// instead of creating an empty model.
CFakeModels::Model& Of(HModel model) {
    return CFakeModels::s_current->models.at(model);
}

const AvModelProcs s_fakeProcs = {
    [](HModel model, uint32_t chars, wchar_t* name) { wcsncpy(name, Of(model).name.c_str(), chars); },
    [](HModel model, TArray<uint32_t>* ids) {
        for (uint32_t id : Of(model).sequenceIds)
            ids->Add(id);
    },
    [](HModel model, TArray<uint32_t>* ids) {
        for (uint32_t id : Of(model).recordIds)
            ids->Add(id);
    },
    [](HModel model, uint32_t, uint32_t* count, uint32_t* start) {
        *count = Of(model).rangeCount;
        *start = Of(model).rangeStart;
    },
    // A sequence the model lacks answers nothing, as the model layer does.
    [](HModel model, uint32_t index, AvSeqInfo* info) {
        *info = index < Of(model).infos.size() ? Of(model).infos[index] : AvSeqInfo{};
    },
    [](HModel model, uint32_t, uint32_t* count) -> const AvSeqTrigger* {
        *count = (uint32_t)Of(model).triggers.size();
        // Points straight into the model's own vector, so the result holds only until the test
        // changes the triggers.
        return Of(model).triggers.data();
    },
    [](HModel model, uint32_t, TArray<MathVec3>* points) {
        for (const MathVec3& p : Of(model).linkPoints)
            points->Add(p);
    },
    [](uint32_t count, const uint32_t (*pairs)[2]) {
        // Flattens the pairs into one list of numbers: a count of 2 is recorded as four values, in
        // the order a0, b0, a1, b1.
        CFakeModels::s_current->fallbackCalls.emplace_back(&pairs[0][0], &pairs[0][0] + 2 * count);
    },
    [](HModel model, uint32_t, float* radius, float* top, float* bottom) {
        *radius = Of(model).cylinder[0];
        *top = Of(model).cylinder[1];
        *bottom = Of(model).cylinder[2];
    },
    [](HModel) -> uint32_t { return 0; },
    [](HModel model, const MathVec3& p, const MathVec3& f, const MathVec3& u) {
        Of(model).position = p;
        Of(model).forward = f;
        Of(model).up = u;
    },
    [](HModel, uint8_t) {},
    [](HModel, float scale) { Log("scale %g", scale); },
    [](HModel, uint32_t) {},
    [](HModel, uint32_t) {},
    [](HGrModel, const MathVec3&, const MathVec3&, float, float*) { return false; },
    [](const wchar_t* fileName) {
        for (const std::wstring& n : CFakeModels::s_current->notReady)
            if (n == fileName)
                return false;
        return true;
    },
    [](const wchar_t* fileName, const MathVec3& at, uint32_t flags) {
        // A new model starts as a copy of made, so a test sets up made beforehand to decide what
        // later created models will answer.
        CFakeModels::Model m = CFakeModels::s_current->made;
        m.name = fileName;
        m.position = at;
        HModel model = CFakeModels::s_current->Add(m);
        Log("create %ls %u", fileName, flags);
        return model;
    },
    [](HModel model) {
        Log("duplicate %p", (void*)model);
        // The duplicate is the same handle, so both names share one set of fake data and a close
        // of either logs the same pointer.
        return model;
    },
    [](HModel model) { Log("close %p", (void*)model); },
    [](HModel, uint32_t layer) { Log("layer %u", layer); },
    [](HModel model, const MathVec3& p) { Of(model).position = p; },
    [](HModel model, const MathVec3& p, const MathVec3& f) {
        Of(model).position = p;
        Log("place %g %g %g facing %g %g", p.x, p.y, p.z, f.x, f.y);
    },
    [](HModel model) { return Of(model).linkKey; },
    [](HModel model) { return Of(model).scale; },
    [](HModel, uint32_t id, uint32_t mode) { Log("play %#x %u", id, mode); },
    [](HModel, uint32_t index, uint32_t mode) { Log("play index %u %u", index, mode); },
    [](HModel model, uint32_t) {
        Log("stop emitters");
        return Of(model).emitterLife;
    },
    [](HModel, uint32_t index, const MathVec3& p) { Log("end %u %g %g %g", index, p.x, p.y, p.z); },
    [](HModel, float, TArray<HGrModel>* list, uint32_t flags) {
        // Adds one null entry per prepared model, which lets a test count the entries without real
        // graphics models.
        if (list)
            list->Add(nullptr);
        Log("prepare %u", flags);
    },
    [](HModel model, uint32_t key, TArray<const wchar_t*>* files) {
        // An unknown key adds nothing to the list. The added pointers belong to strings in the
        // model, so they last only as long as its sounds stay unchanged.
        auto found = Of(model).sounds.find(key);
        if (found != Of(model).sounds.end())
            for (const std::wstring& file : found->second)
                files->Add(file.c_str());
    },
    [](HModel parent, uint32_t key, HModel child) { Log("link %p %#x %p", (void*)parent, key, (void*)child); },
    [](HModel parent, uint32_t key, HModel child) { Log("unlink %p %#x %p", (void*)parent, key, (void*)child); },
    [](HModel, uint32_t index, const float v[4]) { Log("param %u %g %g %g %g", index, v[0], v[1], v[2], v[3]); },
    [](HModel, uint32_t hash, uint32_t flags) { Log("start sequence %#x %u", hash, flags); },
    [](HModel, uint32_t hash, float value) { Log("sequence value %#x %g", hash, value); },
    [](HModel, uint32_t hash) { Log("stop sequence %#x", hash); },
};

void Record(uint32_t msgId, const void* record) {
    CBroadcasts::Sent sent = {};
    sent.msgId = msgId;
    // Reads the agent id from the first four bytes of the record, so a message sent through here
    // must begin with it. The record is copied because the sender's data may be gone when the test
    // looks at it.
    memcpy(&sent.agentId, record, 4);
    if (msgId == UI_MSG_AGENT_NAME_SHOW || msgId == UI_MSG_AGENT_NAME_UPDATE)
        sent.nameTag = *(const AvNameTagMsg*)record;
    // These two messages differ in length, 24 and 20 bytes, or six and five words. Copying 24 from
    // the shorter one would read past its end.
    if (msgId == UI_MSG_AGENT_SELECTION_CHANGED || msgId == UI_MSG_AGENT_INIT_REPORTING)
        memcpy(sent.words, record, msgId == UI_MSG_AGENT_SELECTION_CHANGED ? 24 : 20);
    CBroadcasts::s_current->sent.push_back(sent);
}

}  // namespace

void AvTestCreateCharView(uint32_t id, uint32_t allegiance, uint32_t player) {
    // Set before the character is created, so that whatever asks for the allegiance during
    // creation already gets this value.
    g_avTestAllegiance[id] = allegiance;
    if (player)
        AvCreatePlayerChar(id, 0, player);
    else
        AvCreateChar(id, 0);
}

void CFakeModels::Log(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // Cuts a longer line to 255 characters and still ends it with a zero, so a long file name
    // gives a shortened entry.
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    calls.push_back(line);
}

void CFakeModels::Install() {
    s_current = this;
    AvModelSetProcs(&s_fakeProcs);
}

void CFakeModels::Uninstall() {
    // The functions go first and s_current after them, since the functions use s_current without
    // checking it.
    AvModelSetProcs(nullptr);
    s_current = nullptr;
}

void CBroadcasts::Install() {
    s_current = this;
    AvSetBroadcastForTest(Record);
}

void CBroadcasts::Uninstall() {
    AvSetBroadcastForTest(nullptr);
    s_current = nullptr;
}

CStepRecorder::CStepRecorder() {
    // Both tables are static because the modules are handed their addresses. The null sound handle
    // means that nothing is playing; the file name is what gets recorded.
    static const AvSoundPlayer player = {
        [](const wchar_t* file, uint32_t, const MathVec3&, float) {
            s_current->sounds.push_back(file);
            return (HSound) nullptr;
        },
        [](HSound, uint32_t, int32_t) {},
        [](HSound) {},
        [] { return (int32_t)2; },
    };
    static const AvFootprintGraphics prints = {
        [](bool) { return true; },
        [] {},
        [](bool) -> void* { return nullptr; },
        [](void*, const void*, uint32_t, uint32_t, const uint16_t*, uint32_t, const MathVec3&, const MathVec3&) {},
        [](void*) -> HGrModel { return nullptr; },
        [](void*) {},
    };
    s_current = this;
    AvSoundSetPlayerForTest(&player);
    // Shuts the footprints down with the graphics they were using, then starts them again on the
    // fake ones. Swapping the table while they run would hand objects from one set of functions to
    // the other.
    AvFootprintShutdown();
    AvFootprintSetGraphicsForTest(&prints, false);
    AvFootprintStartup();
}

// Undoes the constructor while the fake functions are still in place, and clears s_current last
// because the sound function writes through it. The footprints stay shut down afterwards.
CStepRecorder::~CStepRecorder() {
    AvFootprintShutdown();
    AvFootprintSetGraphicsForTest(nullptr, false);
    AvSoundSetPlayerForTest(nullptr);
    s_current = nullptr;
}
