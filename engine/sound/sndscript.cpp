// Sound-script machine: compiled scripts that play child sounds, wait, loop,
// pick at random, control music and the music globals, fade sound types and
// the environment, and call the game's callbacks.
//
// Script file: a chunk container of type 8 with chunk 1, the string table
// (zero-terminated UTF-16 child names, indexed from 0), and chunk 2, the byte
// code. Each instruction is one opcode byte (0..47) and its operand: opcodes 0
// and 1 one unsigned byte (a local index), opcode 2 a signed 32-bit
// little-endian immediate, opcodes 7, 8 and 9 a 16-bit little-endian code
// offset. Fractions travel as integers (value / 100).
//
// A failure (a value out of range, the stack over- or underflowing, a bad
// local index, a child name that leaves the script's folder) ends the script
// quietly; children already playing go on and the scripted sound lives until
// they end. All game thread.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/sndmusic.h"

#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Str.h"
#include "base/services/Riff.h"

#include <new>

namespace {

// Keys pair creation with lookup: HandleGetObject must be given the same key that HandleCreate got
// for that kind of object.
constexpr uint32_t SCRIPT_KEY_CODE      = HandleKey("scod");
constexpr uint32_t SCRIPT_KEY_CONTEXT   = HandleKey("sctx");
constexpr uint32_t SCRIPT_CHUNK_STRINGS = 1;
constexpr uint32_t SCRIPT_CHUNK_CODE    = 2;
constexpr uint32_t SCRIPT_STACK         = 32;
constexpr uint32_t SCRIPT_LOCALS        = 32;
// Counted afresh for each run. Steps 0 to 498 execute; a script that still wants a 500th
// instruction is ended, so a loop without a wait cannot hold the game thread. A loop that contains
// OP_WAIT may go on for any number of runs.
constexpr uint32_t SCRIPT_MAX_STEPS     = 499;
constexpr uint32_t SCRIPT_CHILD_WAIT    = 500;
constexpr uint32_t SCRIPT_LINGER        = 100;
// The caller's flags that survive into a context's template; SndScriptCreateContext drops the
// rest. Bit 31 is among them, and OP_LOOP tests it later as the sign of m_savedFlags.
constexpr uint32_t SCRIPT_TEMPLATE_KEEP = 0x8001a000;
// Not a mode that Flags3dOfMode knows: it marks the mode as still to be taken from the category
// when the first child plays.
constexpr uint32_t SCRIPT_3D_UNSET      = 3;
constexpr uint32_t SCRIPT_PATH_CHARS    = 260;

// The values are the opcode bytes stored in script files, so the order is fixed. An opcode with an
// operand also needs a case in OperandBytes.
enum ScriptOp : uint8_t {
    OP_LOAD,
    OP_STORE,
    OP_PUSH,
    OP_POP,
    OP_ADD,
    OP_SUB,
    OP_LESS,
    OP_JUMP_ZERO,
    OP_JUMP_NONZERO,
    OP_JUMP,
    OP_END,
    OP_WAIT,
    OP_RANDOM,
    OP_PLAY,
    OP_PAN,
    OP_VOLUME,
    OP_FREQUENCY,
    OP_3D_MODE,
    OP_UNUSED_18,
    OP_LOOP,
    OP_VOLUME_KEY,
    OP_PAN_KEY,
    OP_PITCH_KEY,
    OP_VOLUME_MB,
    OP_CATEGORY,
    OP_MUSIC_STATE,
    OP_MUSIC,
    OP_WAIT_CHILDREN,
    OP_EQUAL,
    OP_ENVIRONMENT,
    OP_MUSIC_PLAYING,
    OP_MUSIC_STOP,
    OP_SET_MUSIC_STATE,
    OP_IMPORTANT,
    OP_TRACK,
    OP_TRACK_BIT,
    OP_ANALYSE,
    OP_CALLBACK,
    OP_MUSIC_STOP_ALL,
    OP_RANDOM_NEW,
    OP_NOT_EQUAL,
    OP_TYPE_FADE,
    OP_ENV_FADE,
    OP_DISTANCE,
    OP_SET_VAR,
    OP_GET_VAR,
    OP_SET_GLOBAL,
    OP_GET_GLOBAL,
    OP_COUNT,
};
static_assert(OP_COUNT == 48, "opcode table");

CRandom s_random;

// SndScriptRun uses this size both to check that the operand lies inside the code and to find the
// next instruction. A wrong size would make operand bytes run as opcodes.
uint32_t OperandBytes(uint8_t op) {
    switch (op) {
    case OP_LOAD:
    case OP_STORE: return 1;
    case OP_PUSH: return 4;
    case OP_JUMP_ZERO:
    case OP_JUMP_NONZERO:
    case OP_JUMP: return 2;
    default: return 0;
    }
}

// Modes other than 1 and 2 give no flags, so the child plays without a position.
uint32_t Flags3dOfMode(int32_t mode) {
    if (mode == 1)
        return SND_FLAG_3D | SND_FLAG_DISTANCE;
    if (mode == 2)
        return SND_FLAG_3D | SND_FLAG_DISTANCE | SND_FLAG_MOVING;
    return 0;
}

// A child name stays inside the script's folder: relative, without a ".."
// part; archive file ids are always allowed.
bool ChildNameAllowed(const wchar_t* name) {
    if (ExtractArchiveFileId(name, nullptr))
        return true;
    if (name[0] == L'\\' || name[0] == L'/')
        return false;
    // A colon is refused anywhere in the name, which keeps out drive forms such as "c:x" that have
    // no leading slash.
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L':')
            return false;
    }
    const wchar_t* part = name;
    // The terminator closes a part just as a separator does, so the last part is tested too:
    // "a\.." is refused at its end, while "..a" passes because the part has three characters.
    for (const wchar_t* p = name;; ++p) {
        if (*p == L'\\' || *p == L'/' || !*p) {
            if (p - part == 2 && part[0] == L'.' && part[1] == L'.')
                return false;
            if (!*p)
                return true;
            part = p + 1;
        }
    }
}

}  // namespace

// Filled once by SndScriptCreateCode and then shared by the contexts that run it. Each context
// holds a reference, so the code outlives the closing of its handle while a script still runs.
class SndScriptCode final : public CRefObject {
public:
    TArray<uint8_t>  m_code;
    TArray<wchar_t>  m_text;
    TArray<uint32_t> m_strings;  // offsets into m_text
    // Ends with its separator, so a child name can be appended directly. It is empty for an
    // archive file id or a name without a folder.
    wchar_t          m_folder[SCRIPT_PATH_CHARS] = {};

    // The index comes straight from the script's stack, so it may be negative or too large; both
    // give null. The pointer lies inside m_text and lasts as long as this object.
    const wchar_t* String(int32_t index) const {
        if (index < 0 || (uint32_t)index >= m_strings.Count())
            return nullptr;
        return &m_text[m_strings[index]];
    }
};

struct ScriptVar {
    uint32_t key;
    int32_t  value;
};

// The state of one running script, kept between runs. Setting opcodes fill m_template, OP_PLAY
// starts a child from it, and m_children and m_music hold the handles that SndScriptRun polls. A
// negative m_pc means that the code has ended, though children may still be playing.
class SndScriptContext final : public CRefObject {
public:
    SndScriptCode*    m_code = nullptr;
    SndPlayInfo       m_template;
    TArray<HSound>    m_children;
    HMusic            m_music                 = nullptr;
    bool              m_envRequest            = false;
    int32_t           m_envValue              = 0;
    // The flags that m_template returns to after an OP_PLAY. PlayString adds the 3D flags here
    // once they are known.
    uint32_t          m_savedFlags            = 0;
    uint32_t          m_3dMode                = SCRIPT_3D_UNSET;
    int32_t           m_pc                    = 0;
    uint32_t          m_stackCount            = 0;
    int32_t           m_stack[SCRIPT_STACK]   = {};
    int32_t           m_locals[SCRIPT_LOCALS] = {};
    // Set by the script and by SndScriptSetValue alike. SndScriptReset leaves them in place,
    // unlike the stack and the locals.
    TArray<ScriptVar> m_vars;

    ~SndScriptContext() override;
    void     CloseChildren();
    // Serves the normal end as well as errors. It does not leave the current opcode: that one
    // finishes with substitute values, and the loop in SndScriptRun stops when it next tests m_pc.
    void     Fail() { m_pc = -1; }
    void     Push(int32_t v);
    int32_t  Pop();
    int32_t& Top();
    int32_t  PopInt(int32_t lo, int32_t hi);
    float    PopFloat(float lo, float hi);
    bool     HasChildren() const { return m_children.Count() || m_music; }
    void     PlayString(int32_t index, bool music);
    void     ResetTemplate();
    bool     Execute(uint8_t op, const uint8_t* operand, int32_t next, uint32_t* delay);
    void     SetVar(uint32_t key, int32_t value);
    int32_t  GetVar(uint32_t key) const;
};

namespace {

// The handle must not be null. No reference is taken, so the pointer is good while the handle
// stays open.
SndScriptContext* ContextOf(HSndScriptContext handle) {
    ASSERT(handle);
    return (SndScriptContext*)HandleGetObject(handle, SCRIPT_KEY_CONTEXT);
}

}  // namespace

SndScriptContext::~SndScriptContext() {
    CloseChildren();
    if (m_code)
        m_code->Release();
}

// Closing a handle is not a plain stop: by CSoundHandle's destructor a looping or scripted child
// ends at once, while a one-shot child plays to its end without an owner. The music stops with its
// handle.
void SndScriptContext::CloseChildren() {
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        HandleClose(m_children[i]);
    m_children.SetCount(0);
    HandleCloseSafe(m_music);
    m_music = nullptr;
}

void SndScriptContext::Push(int32_t v) {
    if (m_stackCount >= SCRIPT_STACK) {
        Fail();
        return;
    }
    m_stack[m_stackCount++] = v;
}

// On an empty stack the script ends, but slot 0 is still returned so that the opcode in progress
// has a value to finish with.
int32_t SndScriptContext::Pop() {
    if (!m_stackCount) {
        Fail();
        return m_stack[0];
    }
    return m_stack[--m_stackCount];
}

// Returns a reference so that two-operand opcodes can pop the right operand and overwrite the left
// one in place: with 7 then 3 pushed, OP_SUB pops 3 and turns the 7 into 4.
int32_t& SndScriptContext::Top() {
    if (!m_stackCount) {
        Fail();
        return m_stack[0];
    }
    return m_stack[m_stackCount - 1];
}

// An out-of-range value ends the script and yields lo, so the caller still goes on with a number
// inside its range.
int32_t SndScriptContext::PopInt(int32_t lo, int32_t hi) {
    int32_t v = Pop();
    if (v < lo || v > hi) {
        Fail();
        return lo;
    }
    return v;
}

// The limits apply after the division. With limits 0.2 and 2.0, a popped 150 gives 1.5, while 250
// gives 2.5, ends the script and returns 0.2.
float SndScriptContext::PopFloat(float lo, float hi) {
    float v = (float)Pop() / 100.0f;
    if (v < lo || v > hi) {
        Fail();
        return lo;
    }
    return v;
}

// Makes the settings of one OP_PLAY end with it. Volume, pan, frequency and duration keep their
// numbers but lose the flags that put them in force; distanceScale has no such flag and carries
// over to later children.
void SndScriptContext::ResetTemplate() {
    m_template.flags = m_savedFlags;
    m_template.volumeEnvelope.m_keys.SetCount(0);
    m_template.frequencyEnvelope.m_keys.SetCount(0);
    m_template.panEnvelope.m_keys.SetCount(0);
}

void SndScriptContext::SetVar(uint32_t key, int32_t value) {
    for (uint32_t i = 0; i < m_vars.Count(); ++i) {
        if (m_vars[i].key == key) {
            m_vars[i].value = value;
            return;
        }
    }
    m_vars.Add(ScriptVar{key, value});
}

// A key that was never set reads as 0, the same as one set to 0.
int32_t SndScriptContext::GetVar(uint32_t key) const {
    for (uint32_t i = 0; i < m_vars.Count(); ++i) {
        if (m_vars[i].key == key)
            return m_vars[i].value;
    }
    return 0;
}

// Plays string index as a child sound, or as the script's music.
void SndScriptContext::PlayString(int32_t index, bool music) {
    const wchar_t* child = m_code->String(index);
    if (!child) {
        // A bad index ends the script for a child sound. For music it is passed over, and the
        // music already playing goes on.
        if (!music)
            Fail();
        return;
    }
    if (!ChildNameAllowed(child)) {
        LogMsg(2, L"Sound script: child '%s' outside its folder", child);
        Fail();
        return;
    }
    wchar_t name[SCRIPT_PATH_CHARS];
    StrCopy(name, m_code->m_folder, SCRIPT_PATH_CHARS);
    StrAppend(name, child, SCRIPT_PATH_CHARS);
    // Resolved once, from the category in force when the first child plays, and then kept for
    // later children whatever their category. The flags go into m_savedFlags too, or ResetTemplate
    // would strip them after this child. Mode 1, for example, gives later children SND_FLAG_3D and
    // SND_FLAG_DISTANCE as well.
    if (m_3dMode == SCRIPT_3D_UNSET) {
        uint32_t category = (m_template.flags & SND_FLAG_CATEGORY) ? m_template.category : SND_CATEGORY_DEFAULT;
        m_3dMode          = (uint32_t)SndCategoryGet(category)->Get3dMode();
        m_template.flags |= Flags3dOfMode((int32_t)m_3dMode);
        m_savedFlags |= Flags3dOfMode((int32_t)m_3dMode);
    }
    // An ordinary play becomes music when its type is music, for example through OP_CATEGORY. The
    // plug-in values are zeroed because this opcode, unlike OP_MUSIC, brings none.
    if ((m_template.flags & SND_FLAG_TYPE_MASK) == SND_TYPE_MUSIC && !music) {
        m_template.flags |= SND_FLAG_SCRIPT_MUSIC;
        SndMusicSetPluginValues(0, 0, 0);
        music = true;
    }
    if (music) {
        // A script holds one music handle at a time; closing the old one stops that music before
        // the new one is queued.
        HandleCloseSafe(m_music);
        SndPlayInfo info = m_template;
        info.flags &= ~SND_FLAG_NO_HANDLE_INTERNAL;
        m_music = SndMusicPlay(name, info);
        return;
    }
    // A child that does not start is left out and the script goes on.
    if (HSound sound = SndPlayEx(name, m_template))
        m_children.Add(sound);
}

// One instruction; false when the run returns now with *delay.
bool SndScriptContext::Execute(uint8_t op, const uint8_t* operand, int32_t next, uint32_t* delay) {
    SndPlayInfo& t = m_template;
    // Set before the switch so that jumps, Fail and OP_WAIT_CHILDREN can overwrite it. Set
    // afterwards, it would undo them.
    m_pc           = next;
    switch (op) {
    case OP_LOAD:
    case OP_STORE: {
        uint8_t i = operand[0];
        if (i >= SCRIPT_LOCALS) {
            Fail();
            break;
        }
        // OP_STORE copies the top value without removing it; a script that is done with the value
        // needs an OP_POP after it.
        if (op == OP_LOAD)
            Push(m_locals[i]);
        else
            m_locals[i] = Top();
        break;
    }
    case OP_PUSH:
        // Built byte by byte because the operand can lie at any address, and in unsigned
        // arithmetic so that the top byte may reach the sign bit.
        Push((int32_t)((uint32_t)operand[0] | (uint32_t)operand[1] << 8 | (uint32_t)operand[2] << 16 |
                       (uint32_t)operand[3] << 24));
        break;
    case OP_POP: Pop(); break;
    case OP_ADD: {
        int32_t a = Pop();
        // Added as unsigned so that overflow wraps in a defined way: 2147483647 plus 1 becomes
        // -2147483648.
        Top()     = (int32_t)((uint32_t)Top() + (uint32_t)a);
        break;
    }
    case OP_SUB: {
        int32_t a = Pop();
        Top()     = (int32_t)((uint32_t)Top() - (uint32_t)a);
        break;
    }
    case OP_LESS: {
        int32_t a = Pop();
        Top()     = Top() < a;
        break;
    }
    case OP_EQUAL: {
        int32_t a = Pop();
        Top()     = Top() == a;
        break;
    }
    case OP_NOT_EQUAL: {
        int32_t a = Pop();
        Top()     = Top() != a;
        break;
    }
    case OP_JUMP_ZERO:
    case OP_JUMP_NONZERO:
    case OP_JUMP: {
        int32_t target = operand[0] | operand[1] << 8;
        bool    jump   = true;
        if (op != OP_JUMP) {
            int32_t a = Pop();
            // Both sides agree when the jump is due: OP_JUMP_ZERO with 0 compares true with true,
            // OP_JUMP_NONZERO with 5 compares false with false.
            jump      = (op == OP_JUMP_ZERO) == (a == 0);
        }
        // The target counts from the start of the code. The test of m_pc keeps a jump from
        // reviving a script that the Pop above has just ended; a target beyond the code ends the
        // run loop.
        if (jump && m_pc >= 0)
            m_pc = target;
        break;
    }
    case OP_END: Fail(); break;
    // A time outside 1 to 300000 ends the script but still returns a delay of 1, so the next run
    // finds m_pc at -1 and handles the ending.
    case OP_WAIT: *delay = (uint32_t)PopInt(1, 300000); return false;
    case OP_RANDOM: {
        int32_t a = Pop(), b = Pop();
        int32_t lo = a < b ? a : b, hi = a < b ? b : a;
        Push((int32_t)s_random.NextRange((uint32_t)lo, (uint32_t)hi));
        break;
    }
    case OP_RANDOM_NEW: {
        // In unsigned steps from lo, as the arithmetic opcodes: a step past hi
        // comes round from lo, at any bounds.
        int32_t  a = Pop(), b = Pop(), last = Pop();
        // With bounds 1 and 4 and last 3, range is 3 and from is 2. A drawn 3 is moved by a step
        // of 1 or 2: 1 gives 4, while 2 reaches 4, past the range, and comes round to 0, which is
        // the value 1. With equal bounds there is no other value, so last is returned again.
        int32_t  lo = a < b ? a : b, hi = a < b ? b : a;
        uint32_t range = (uint32_t)hi - (uint32_t)lo;
        int32_t  r     = (int32_t)s_random.NextRange((uint32_t)lo, (uint32_t)hi);
        if (r == last) {
            uint32_t from = (uint32_t)last - (uint32_t)lo;
            uint32_t step = s_random.NextRange(1, range > 2 ? range - 1 : 1);
            uint32_t at   = from + step;
            if (at > range)
                at -= range + 1;
            r = (int32_t)((uint32_t)lo + at);
        }
        Push(r);
        break;
    }
    case OP_PLAY:
        PlayString(Pop(), false);
        ResetTemplate();
        break;
    case OP_PAN:
        t.pan = PopFloat(-1.0f, 1.0f);
        t.flags |= SND_FLAG_PAN;
        break;
    case OP_VOLUME:
        t.volume = ToMillibels(PopFloat(0.0f, 1.0f));
        t.flags |= SND_FLAG_VOLUME;
        break;
    case OP_FREQUENCY:
        t.frequencyScale = PopFloat(0.2f, 2.0f);
        t.flags |= SND_FLAG_FREQUENCY;
        break;
    case OP_3D_MODE: {
        int32_t m = Pop();
        // A pan set for this child rules out the 3D flags. Mode 0 adds nothing, but it does not
        // remove flags already in the template either.
        if (!(t.flags & SND_FLAG_PAN))
            t.flags |= Flags3dOfMode(m);
        break;
    }
    // The value has no effect, but it must still be popped to keep the stack level, and one
    // outside 0 to 4 ends the script.
    case OP_UNUSED_18: PopInt(0, 4); break;
    case OP_LOOP: {
        int32_t d  = Pop();
        t.duration = (uint32_t)d;
        // Zero asks for an endless loop, anything else for a duration. The sign test reads bit 31
        // of the caller's flags; with that bit set, zero leaves the child unlooped.
        if (d)
            t.flags |= SND_FLAG_DURATION;
        else if ((int32_t)m_savedFlags >= 0)
            t.flags |= SND_FLAG_LOOPING;
        break;
    }
    case OP_VOLUME_KEY: {
        t.flags |= SND_FLAG_VOLUME | SND_FLAG_VOLUME_ENVELOPE;
        // The value is popped in its own statement because the order of evaluation of call
        // arguments is not fixed; the script pushes AddKey's second number first and the value
        // last.
        int32_t v = PopInt(SND_MIN_MILLIBELS, 0);
        t.volumeEnvelope.AddKey(v, (uint32_t)Pop());
        break;
    }
    case OP_PAN_KEY: {
        t.flags |= SND_FLAG_PAN | SND_FLAG_PAN_ENVELOPE;
        float v = PopFloat(-1.0f, 1.0f);
        t.panEnvelope.AddKey(v, (uint32_t)Pop());
        break;
    }
    case OP_PITCH_KEY: {
        t.flags |= SND_FLAG_FREQUENCY | SND_FLAG_FREQUENCY_ENVELOPE;
        float v = PopFloat(0.2f, 2.0f);
        t.frequencyEnvelope.AddKey(v, (uint32_t)Pop());
        break;
    }
    case OP_VOLUME_MB:
        t.volume = PopInt(SND_MIN_MILLIBELS, 0);
        t.flags |= SND_FLAG_VOLUME;
        break;
    case OP_CATEGORY: {
        // The old type is cleared first, so the category's type replaces it instead of mixing with
        // its bits.
        t.flags    = (t.flags & ~SND_FLAG_TYPE_MASK) | SND_FLAG_CATEGORY;
        t.category = (uint32_t)Pop();
        t.flags |= (uint32_t)SndCategoryGet(t.category)->GetSoundType() & SND_FLAG_TYPE_MASK;
        break;
    }
    case OP_MUSIC_STATE: Push(SndGetMusicState()); break;
    case OP_MUSIC: {
        // The declarators run from left to right, so a, the string index, is the value pushed
        // last.
        int32_t a = Pop(), b = Pop(), c = Pop(), d = Pop();
        SndMusicSetPluginValues(b, c, d);
        t.flags = (t.flags & ~SND_FLAG_TYPE_MASK) | SND_TYPE_MUSIC;
        PlayString(a, true);
        break;
    }
    case OP_WAIT_CHILDREN:
        if (HasChildren()) {
            // The opcode has no operand, so next - 1 is its own position: it runs again every 500
            // ms until SndScriptRun has dropped the last ended child and the music.
            m_pc   = next - 1;
            *delay = SCRIPT_CHILD_WAIT;
            return false;
        }
        break;
    case OP_ENVIRONMENT: {
        int32_t v = Pop();
        if (v < 0 || (uint32_t)v >= SndEnvPresetCount()) {
            Fail();
            break;
        }
        // Only recorded here. SndScriptRun reports the request to its caller, and
        // SndScriptGetEnvValue reads the index.
        m_envValue   = v;
        m_envRequest = true;
        break;
    }
    case OP_MUSIC_PLAYING: Push(m_music && SndMusicIsPlaying(m_music)); break;
    case OP_MUSIC_STOP: SndMusicStopAll(); break;
    case OP_SET_MUSIC_STATE: SndSetMusicState(Pop(), 0); break;
    case OP_IMPORTANT: Push((int32_t)(t.flags & SND_FLAG_IMPORTANT)); break;
    case OP_TRACK: Push(SndMusicGetTrack()); break;
    case OP_TRACK_BIT: {
        int32_t a = Pop();
        // Pushes the bit itself, not 1: a set bit 3 gives 8. Masking with 31 keeps the shift
        // defined, so 33 tests bit 1.
        Push((int32_t)((1u << (a & 31)) & (uint32_t)SndMusicGetTrack()));
        break;
    }
    case OP_ANALYSE: t.flags |= SND_FLAG_ANALYSE; break;
    case OP_CALLBACK: SndCallCallback((uint32_t)Pop()); break;
    case OP_MUSIC_STOP_ALL: SndMusicStopAll((uint32_t)Pop()); break;
    case OP_TYPE_FADE: {
        int32_t  type  = Pop();
        float    scale = (float)Pop() / 100.0f;
        uint32_t ms    = (uint32_t)Pop();
        if (type < 0 || type >= (int32_t)SND_NUM_TYPES || scale < 0.0f || scale > 1.0f) {
            Fail();
            break;
        }
        SndSetTypeScale((uint32_t)type, scale, ms);
        break;
    }
    case OP_ENV_FADE: {
        float scale = (float)Pop() / 100.0f;
        SndEnvFade(scale, (uint32_t)Pop());
        break;
    }
    // Unlike the other fractions this is not in hundredths: a popped 10 gives 120. It stays for
    // later children.
    case OP_DISTANCE: t.distanceScale = (float)Pop() * 12.0f; break;
    case OP_SET_VAR: {
        uint32_t key = (uint32_t)Pop();
        SetVar(key, Pop());
        break;
    }
    case OP_GET_VAR: Push(GetVar((uint32_t)Pop())); break;
    case OP_SET_GLOBAL: {
        uint32_t key = (uint32_t)Pop();
        SndSetGlobal(key, Pop());
        break;
    }
    case OP_GET_GLOBAL: Push(SndGetGlobal((uint32_t)Pop())); break;
    default: break;
    }
    // A failed instruction also returns true; the run loop then stops on the negative m_pc.
    return true;
}

// --- Code ------------------------------------------------------------------------

HSndScriptCode SndScriptCreateCode(const wchar_t* name, HRiff riff) {
    SndScriptCode* code  = new SndScriptCode();
    uint32_t       bytes = 0;
    if (const void* text = RiffChunkLock(riff, SCRIPT_CHUNK_STRINGS, &bytes)) {
        uint32_t chars = bytes / sizeof(uint16_t);
        // One more than the chunk holds, for a zero that closes a last string stored without its
        // own. An odd final byte is ignored.
        code->m_text.SetCount(chars + 1);
        for (uint32_t i = 0; i < chars; ++i)
            code->m_text[i] = (wchar_t)(((const uint8_t*)text)[2 * i] | ((const uint8_t*)text)[2 * i + 1] << 8);
        code->m_text[chars] = 0;
        RiffChunkUnlock(riff, SCRIPT_CHUNK_STRINGS);
        const wchar_t* cursor = &code->m_text[0];
        const wchar_t* end    = cursor + chars;
        while (const wchar_t* s = StrNextInBlock(&cursor, end))
            code->m_strings.Add((uint32_t)(s - &code->m_text[0]));
    }
    if (const void* data = RiffChunkLock(riff, SCRIPT_CHUNK_CODE, &bytes)) {
        code->m_code.SetCount(bytes);
        for (uint32_t i = 0; i < bytes; ++i)
            code->m_code[i] = ((const uint8_t*)data)[i];
        RiffChunkUnlock(riff, SCRIPT_CHUNK_CODE);
    }
    // Ends code that runs off its last instruction. It also keeps the array from being empty when
    // the code chunk is missing, so such a script simply ends.
    code->m_code.Add(OP_END);
    if (!ExtractArchiveFileId(name, nullptr)) {
        StrCopy(code->m_folder, name, SCRIPT_PATH_CHARS);
        // Moves to just behind the last separator: "a\b\c" leaves "a\b\", and a name without a
        // separator leaves an empty folder.
        wchar_t* cut = code->m_folder;
        for (wchar_t* p = code->m_folder; *p; ++p) {
            if (*p == L'\\' || *p == L'/')
                cut = p + 1;
        }
        *cut = 0;
    }
    return (HSndScriptCode)HandleCreate(code, "HSndScriptCode", SCRIPT_KEY_CODE, nullptr, nullptr);
}

// --- Contexts ----------------------------------------------------------------------

void SndScriptSeed(uint32_t seed) { s_random.Seed(seed); }

HSndScriptContext SndScriptCreateContext(HSndScriptCode codeHandle, const SndVector& position, float distanceScale,
                                         uint32_t flags) {
    SndScriptCode* code = (SndScriptCode*)HandleGetObject(codeHandle, SCRIPT_KEY_CODE);
    ASSERT(code);
    SndScriptContext* c = new SndScriptContext();
    code->AddRef();
    c->m_code                   = code;
    c->m_template.flags         = (flags & SCRIPT_TEMPLATE_KEEP) | SND_TYPE_EFFECTS;
    c->m_template.position      = position;
    c->m_template.distanceScale = distanceScale;
    // Copied after the effects type was added, so ResetTemplate brings that type back too.
    c->m_savedFlags             = c->m_template.flags;
    return (HSndScriptContext)HandleCreate(c, "HSndScriptContext", SCRIPT_KEY_CONTEXT, nullptr, nullptr);
}

// One run drops ended children, then executes instructions until one waits or the code ends. A
// script whose code has ended is still run, now just to poll its children.
uint32_t SndScriptRun(HSndScriptContext handle, bool* envRequested) {
    SndScriptContext* c = ContextOf(handle);
    // Backwards, so that removing an entry does not make the loop skip one that has yet to be
    // looked at.
    for (uint32_t i = c->m_children.Count(); i-- > 0;) {
        if (!SndIsPlaying(c->m_children[i])) {
            HandleClose(c->m_children[i]);
            c->m_children.RemoveAt(i);
        }
    }
    if (c->m_music && !SndMusicIsPlaying(c->m_music)) {
        HandleClose(c->m_music);
        c->m_music = nullptr;
    }
    const TArray<uint8_t>& code  = c->m_code->m_code;
    uint32_t               delay = 0;
    bool                   goOn  = true;
    for (uint32_t steps = 0; goOn && c->m_pc >= 0 && (uint32_t)c->m_pc < code.Count(); ++steps) {
        if (steps >= SCRIPT_MAX_STEPS) {
            c->Fail();
            break;
        }
        uint8_t  op      = code[c->m_pc];
        uint32_t operand = (uint32_t)c->m_pc + 1;
        // Checked here for all opcodes, which is why Execute reads its operand bytes without a
        // test.
        if (op >= OP_COUNT || operand + OperandBytes(op) > code.Count()) {
            c->Fail();
            break;
        }
        goOn = c->Execute(op, &code[0] + operand, (int32_t)(operand + OperandBytes(op)), &delay);
    }
    if (envRequested)
        *envRequested = SndScriptTakeEnvRequest(handle);
    // goOn is false just after a wait, whose delay may not be replaced. Otherwise the code has
    // ended: children keep the script alive in steps of 100 ms, and 0 tells the caller that
    // nothing is left.
    if (!goOn)
        return delay;
    return c->HasChildren() ? SCRIPT_LINGER : 0;
}

void SndScriptStop(HSndScriptContext handle, uint32_t fadeMs) {
    SndScriptContext* c = ContextOf(handle);
    c->m_pc             = -1;
    // The fade must be requested before CloseChildren gives up the handles. The music is closed
    // without this fade.
    for (uint32_t i = 0; i < c->m_children.Count(); ++i)
        SndStop(c->m_children[i], fadeMs);
    c->CloseChildren();
}

// Back to the first instruction with a clear stack and locals. The template, the resolved 3D mode
// and the variables stay as they were.
void SndScriptReset(HSndScriptContext handle) {
    SndScriptContext* c = ContextOf(handle);
    c->CloseChildren();
    c->m_stackCount = 0;
    for (int32_t& v : c->m_stack)
        v = 0;
    for (int32_t& v : c->m_locals)
        v = 0;
    c->m_pc = 0;
}

void SndScriptSetValue(HSndScriptContext handle, uint32_t key, int32_t value) { ContextOf(handle)->SetVar(key, value); }

// Reaches the children playing now; the template is unchanged, so children started later do not
// take this volume.
void SndScriptSetVolume(HSndScriptContext handle, float volume) {
    SndScriptContext* c = ContextOf(handle);
    for (uint32_t i = 0; i < c->m_children.Count(); ++i)
        SndSetSoundVolume(c->m_children[i], volume);
    if (c->m_music)
        SndMusicSetVolume(c->m_music, volume);
}

void SndScriptSetPosition(HSndScriptContext handle, const SndVector& position) {
    SndScriptContext* c    = ContextOf(handle);
    // Children started later begin at the new position; the loop below moves those already
    // playing.
    c->m_template.position = position;
    for (uint32_t i = 0; i < c->m_children.Count(); ++i)
        SndSetPosition(c->m_children[i], position);
}

float SndScriptGetLevel(HSndScriptContext handle) {
    SndScriptContext* c = ContextOf(handle);
    for (uint32_t i = 0; i < c->m_children.Count(); ++i) {
        float level = SndGetLevel(c->m_children[i]);
        if (level != 0.0f)
            return level;
    }
    return 0.0f;
}

int32_t SndScriptGetVolume(HSndScriptContext) { return 0; }

int32_t SndScriptGetEnvValue(HSndScriptContext handle) { return ContextOf(handle)->m_envValue; }

// Reading clears the request. A run that is given envRequested has already taken it, so a call
// after that run returns false; the index in m_envValue stays.
bool SndScriptTakeEnvRequest(HSndScriptContext handle) {
    SndScriptContext* c       = ContextOf(handle);
    bool              request = c->m_envRequest;
    c->m_envRequest           = false;
    return request;
}
