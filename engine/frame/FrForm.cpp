// Forms: named layouts that place a window's children by anchor letters.
//
// A form is a design size and a run of controls, each a rectangle in design
// units (x right, y down from the form's top-left) with anchor letters. Forms
// come from form files (text profiles: a section per form, key "DefSize" the
// design size, every other key a control: x, y, width, height, letters,
// default width, default height) or from FrameDefineForm. Forms and file
// controls are known by the StrHashI hash of their names; controls defined in
// memory by the child code of the frame they place.
//
// Both tables only grow and live for the whole run; forms are sorted by hash,
// a form's controls are contiguous. Sizes are 16-bit, as the records hold
// them; indexes too, so a form whose controls would pass index 65535 is
// refused. Game thread only.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/services/Profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t MAX_CONTROLS = 0x10000;   // 16-bit indexes

// A form owns the controls firstCtl to firstCtl + ctlCount - 1 of s_ctlSpecs, so 40 and 3 mean
// controls 40, 41 and 42.
struct DlgSpec {
    uint32_t hash;
    uint16_t defWidth;
    uint16_t defHeight;
    uint16_t firstCtl;
    uint16_t ctlCount;
};

// The owning form is kept by hash and not by index, because InsertForm moves forms about.
// FORM_CTL_DEFINED in flags tells whether key is a child code or a name hash.
struct CtlSpec {
    uint32_t key;
    uint32_t formHash;
    uint32_t flags;
    int16_t  x, y;
    uint16_t width, height;
    uint16_t defWidth, defHeight;
};

TArray<DlgSpec> s_dlgSpecs;   // sorted by hash
// Frames hold indexes into this table (m_ctlSpec), so a control must never be moved or removed.
TArray<CtlSpec> s_ctlSpecs;   // in definition order

// A binary search, which relies on the table's order. The result points into the table, so it must
// not be kept across InsertForm, which shifts forms and may move the storage.
const DlgSpec* FindForm(uint32_t hash) {
    const TArray<DlgSpec>& specs = s_dlgSpecs;
    const DlgSpec* end = specs.end();
    const DlgSpec* at =
        std::lower_bound(specs.begin(), end, hash, [](const DlgSpec& d, uint32_t h) { return d.hash < h; });
    return at != end && at->hash == hash ? at : nullptr;
}

// Inserts the form at its sorted place; the hash must be new.
void InsertForm(const DlgSpec& spec) {
    // The append only makes room. Larger hashes then move up one place: adding 20 to 10, 30 shifts
    // 30 up and writes 20 between them.
    s_dlgSpecs.Add(spec);
    uint32_t i = s_dlgSpecs.Count() - 1;
    for (; i > 0 && s_dlgSpecs[i - 1].hash > spec.hash; --i)
        s_dlgSpecs[i] = s_dlgSpecs[i - 1];
    s_dlgSpecs[i] = spec;
}

uint32_t ParseLetters(const wchar_t* letters) {
    uint32_t flags = 0;
    for (; *letters; ++letters) {
        // Setting bit 0x20 turns an ASCII capital into its small letter, so L and l mean the same.
        // Letters combine in any order, and unknown ones are ignored.
        switch (*letters | 0x20) {
            case L'b': flags |= FORM_CTL_BOTTOM; break;
            case L'l': flags |= FORM_CTL_LEFT; break;
            case L'r': flags |= FORM_CTL_RIGHT; break;
            case L's': flags |= FORM_CTL_SCREEN; break;
            case L't': flags |= FORM_CTL_TOP; break;
            default: break;
        }
    }
    return flags;
}

bool Refused(const wchar_t* formName, uint32_t controls) {
    // The sum is taken in 64 bits so that a huge count cannot wrap round to a small one. A total
    // of exactly 65536 passes, since its last index is 65535.
    if ((uint64_t)s_ctlSpecs.Count() + controls <= MAX_CONTROLS)
        return false;
    LogMsg(2, L"Frame: Form '%s' not loaded: its %u controls would pass %u controls in all", formName, controls,
           MAX_CONTROLS);
    return true;
}

// Counts DefSize and colliding keys too, which LoadForm skips, so the result is an upper bound on
// the controls added.
uint32_t CountControls(HProfile profile, const wchar_t* section) {
    uint32_t count = 0;
    HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
    while (ProfileKeyEnumNext(keys))
        ++count;
    HandleClose(keys);
    return count;
}

void LoadControl(HProfile profile, const wchar_t* section, const wchar_t* key, const DlgSpec& form) {
    CtlSpec ctl{};
    ctl.key = StrHashI(key);
    ctl.formHash = form.hash;
    ctl.flags = ParseLetters(ProfileGetString(profile, section, key, L"", 4));
    if (!(ctl.flags & FORM_CTL_SCREEN)) {
        uint32_t horizontal = ctl.flags & (FORM_CTL_LEFT | FORM_CTL_RIGHT);
        uint32_t vertical = ctl.flags & (FORM_CTL_TOP | FORM_CTL_BOTTOM);
        // Only a control anchored to the near edge alone does without the design size. Far,
        // centred and stretched controls all subtract it in PlaceAxis or SizeAxis. The message is
        // only a warning: the control is still added.
        if (!form.defWidth && horizontal != FORM_CTL_LEFT)
            LogMsg(2, L"Control '%s' in form '%s' requires a non-zero 'DefSize' width value", key, section);
        if (!form.defHeight && vertical != FORM_CTL_TOP)
            LogMsg(2, L"Control '%s' in form '%s' requires a non-zero 'DefSize' height value", key, section);
    }
    ctl.x = (int16_t)ProfileGetInt(profile, section, key, 0, 0);
    ctl.y = (int16_t)ProfileGetInt(profile, section, key, 0, 1);
    ctl.width = (uint16_t)ProfileGetUnsigned(profile, section, key, 0, 2);
    ctl.height = (uint16_t)ProfileGetUnsigned(profile, section, key, 0, 3);
    ctl.defWidth = (uint16_t)ProfileGetUnsigned(profile, section, key, 0, 5);
    ctl.defHeight = (uint16_t)ProfileGetUnsigned(profile, section, key, 0, 6);
    s_ctlSpecs.Add(ctl);
}

void LoadForm(HProfile profile, const wchar_t* section) {
    uint32_t hash = StrHashI(section);
    // The first form with a hash wins, which also covers loading the same file twice.
    if (FindForm(hash)) {
        LogMsg(2, L"Frame: Form '%s' hashes to same value as an existing form.", section);
        return;
    }
    // Checked before anything is added, so a refused form leaves no stray controls behind.
    if (Refused(section, CountControls(profile, section)))
        return;
    // firstCtl is the table's count before this form's controls go in. ctlCount stays 0 until the
    // loop has shown how many keys were kept.
    DlgSpec form{hash, (uint16_t)ProfileGetUnsigned(profile, section, L"DefSize", 0, 0),
                 (uint16_t)ProfileGetUnsigned(profile, section, L"DefSize", 0, 1), (uint16_t)s_ctlSpecs.Count(), 0};
    TArray<uint32_t> seen;   // the section's key hashes, sorted
    HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
    while (const wchar_t* key = ProfileKeyEnumNext(keys)) {
        if (!StrCmpI(key, L"DefSize"))
            continue;
        uint32_t keyHash = StrHashI(key);
        uint32_t* at = std::lower_bound(seen.begin(), seen.end(), keyHash);
        if (at != seen.end() && *at == keyHash) {
            LogMsg(2, L"Frame: Control key '%s' in form '%s' hashes to the same value as another key in the same section.",
                   key, section);
            continue;
        }
        // The position is saved as an index because Add may move the array and leave the pointer
        // dangling.
        uint32_t index = (uint32_t)(at - seen.begin());
        seen.Add(keyHash);
        for (uint32_t i = seen.Count() - 1; i > index; --i)
            seen[i] = seen[i - 1];
        seen[index] = keyHash;
        LoadControl(profile, section, key, form);
    }
    HandleClose(keys);
    // Counted from the table, since skipped keys add no control. The form is inserted only now,
    // when its record is complete.
    form.ctlCount = (uint16_t)(s_ctlSpecs.Count() - form.firstCtl);
    InsertForm(form);
}

const CtlSpec* ControlOf(const Frame* frame) {
    // A negative index means that no form places the frame.
    if (frame->form.m_ctlSpec < 0)
        return nullptr;
    ASSERT((uint32_t)frame->form.m_ctlSpec < s_ctlSpecs.Count());
    return &s_ctlSpecs[(uint32_t)frame->form.m_ctlSpec];
}

const DlgSpec& FormOf(const CtlSpec& ctl) {
    const DlgSpec* dlgSpec = FindForm(ctl.formHash);
    ASSERT(dlgSpec);
    return *dlgSpec;
}

// The reference size: the screen for a control anchored to it.
void Reference(const CtlSpec& ctl, FrameSize parentSize, int32_t* w, int32_t* h) {
    // Rounded to whole units, as all the placing arithmetic that follows is done in integers.
    FrameSize r = (ctl.flags & FORM_CTL_SCREEN) ? s_rootSize : parentSize;
    *w = (int32_t)lroundf(r.width);
    *h = (int32_t)lroundf(r.height);
}

// One axis of a position: anchored at the near edge, the far edge, or centred.
int32_t PlaceAxis(uint32_t flags, uint32_t nearBit, uint32_t farBit, int32_t pos, int32_t size, int32_t design,
                  int32_t own, int32_t reference) {
    // The near edge wins when both are set: the position stays put and SizeAxis moves the far
    // edge.
    if (flags & nearBit)
        return pos;
    // Keeps the design's gap to the far edge, whatever size the frame really has. With pos 700,
    // size 80 and design 800 the gap is 20; a frame 120 wide in a reference of 1000 lands at 860
    // and ends at 980.
    if (flags & farBit)
        return pos + size - design - own + reference;
    // Keeps the offset between the two centres. Pos 350, size 100 and design 800 are centred, so a
    // frame 100 wide in 1000 lands at 450. Each half is cut to an integer on its own, so odd sizes
    // can shift the result by a unit or so.
    return pos + size / 2 - design / 2 - own / 2 + reference / 2;
}

// One axis of a size: stretched with the reference when anchored at both edges.
int32_t SizeAxis(uint32_t flags, uint32_t bothBits, int32_t size, int32_t design, int32_t reference) {
    // A size of 0 is passed on as it is and never stretched.
    if (!size || (flags & bothBits) != bothBits)
        return size;
    // Both design gaps are kept: size 780 in design 800 becomes 980 in a reference of 1000. A
    // reference of 10 would give -10, which is raised to 1.
    int32_t stretched = size + reference - design;
    return stretched < 1 ? 1 : stretched;
}

void ApplyForm(Frame* parent, const DlgSpec& form) {
    parent->form.formHash = form.hash;
    // The end is computed in 32 bits: a run of 536 controls from 65000 ends at 65536, which would
    // be 0 in 16 bits.
    for (uint32_t i = form.firstCtl; i < (uint32_t)form.firstCtl + form.ctlCount; ++i) {
        const CtlSpec& ctl = s_ctlSpecs[i];
        Frame* child;
        if (ctl.flags & FORM_CTL_DEFINED) {
            uint32_t id = FrameGetChild(parent->msg.id, ctl.key);
            child = id ? FrameFromId(id) : nullptr;
        } else {
            child = FrameRelChildByNameHash(parent, ctl.key);
        }
        // Only children that exist now are tied to their controls. A child the form does not name
        // keeps the control it had from an earlier form.
        if (!child)
            continue;
        child->form.m_ctlSpec = (int32_t)i;
        FrameRectMarkDirty(child, true);
    }
}

}  // namespace

// --- Placement's questions ----------------------------------------------------------

bool FrameFormHasControl(const Frame* frame) {
    return ControlOf(frame) != nullptr;
}

FrameSize FrameFormGetDefaultSize(const Frame* frame) {
    const CtlSpec* ctl = ControlOf(frame);
    return ctl ? FrameSize{(float)ctl->defWidth, (float)ctl->defHeight} : FrameSize{0, 0};
}

FrameSize FrameFormGetControlSize(const Frame* frame, FrameSize parentSize) {
    const CtlSpec* ctl = ControlOf(frame);
    if (!ctl)
        return {0, 0};
    const DlgSpec& form = FormOf(*ctl);
    int32_t rw, rh;
    Reference(*ctl, parentSize, &rw, &rh);
    return {(float)SizeAxis(ctl->flags, FORM_CTL_LEFT | FORM_CTL_RIGHT, ctl->width, form.defWidth, rw),
            (float)SizeAxis(ctl->flags, FORM_CTL_TOP | FORM_CTL_BOTTOM, ctl->height, form.defHeight, rh)};
}

FrameSize FrameFormGetDesignSize(const Frame* frame) {
    if (frame->form.formHash == FRAME_FORM_NONE)
        return {0, 0};
    const DlgSpec* dlgSpec = FindForm(frame->form.formHash);
    // Holds because ApplyForm takes the hash from a form in the table, and forms are never
    // removed.
    ASSERT(dlgSpec);
    return {(float)dlgSpec->defWidth, (float)dlgSpec->defHeight};
}

FramePoint FrameFormPlace(const Frame* frame, FramePoint reference, FrameSize parentSize, FrameSize size) {
    const CtlSpec* ctl = ControlOf(frame);
    if (!ctl)
        return {0, 0};
    const DlgSpec& form = FormOf(*ctl);
    int32_t rw, rh;
    Reference(*ctl, parentSize, &rw, &rh);
    // The frame's actual size, which may differ from the control's design size; PlaceAxis needs
    // both.
    int32_t w = (int32_t)lroundf(size.width), h = (int32_t)lroundf(size.height);
    int32_t x = PlaceAxis(ctl->flags, FORM_CTL_LEFT, FORM_CTL_RIGHT, ctl->x, ctl->width, form.defWidth, w, rw);
    int32_t y = PlaceAxis(ctl->flags, FORM_CTL_TOP, FORM_CTL_BOTTOM, ctl->y, ctl->height, form.defHeight, h, rh);
    // The position was worked out on the screen, so the reference point is taken off to make it
    // relative: x 900 with a reference x of 200 gives 700.
    if (ctl->flags & FORM_CTL_SCREEN) {
        x -= (int32_t)lroundf(reference.x);
        y -= (int32_t)lroundf(reference.y);
    }
    return {(float)x, (float)y};
}

// --- Calls ------------------------------------------------------------------------------

void FrameLoadFormFile(const wchar_t* filename) {
    ASSERT(filename);
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, filename)) {
        // Declared outside the inner block because filename may point to it when the message is
        // logged.
        wchar_t idText[16];
        if (uint32_t id = ExtractArchiveFileId(filename, nullptr)) {
            StrPrintf(idText, 16, L"%#08x", id);
            filename = idText;
        }
        LogMsg(2, L"Frame: Failed to load form file %s", filename);
        HandleClose(profile);
        return;
    }
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections))
        LoadForm(profile, section);
    HandleClose(sections);
    HandleClose(profile);
}

void FrameApplyForm(uint32_t frameId, const wchar_t* formName) {
    ASSERT(formName);
    Frame* frame = frameId ? FrameFromId(frameId) : FrameGetRoot();
    // An unknown name does nothing and logs nothing. Frame id 0 stands for the root here, whereas
    // FrameIsFormPlaced answers false for it.
    if (const DlgSpec* form = FindForm(StrHashI(formName)))
        ApplyForm(frame, *form);
}

bool FrameIsFormPlaced(uint32_t frameId) {
    const Frame* frame = frameId ? FrameFromId(frameId) : nullptr;
    return frame && ControlOf(frame) != nullptr;
}

void FrameDefineForm(uint32_t frameId, const wchar_t* formName, uint32_t width, uint32_t height,
                     uint32_t formControlCount, const FormControl* formControls) {
    ASSERT(formName);
    ASSERT(formControlCount);
    ASSERT(formControls);
    uint32_t hash = StrHashI(formName);
    // Only the first call for a name defines the form. Later calls ignore their size and controls
    // and just apply the stored form, so many windows can share one definition. A refused form is
    // not found below, and nothing is placed.
    if (!FindForm(hash) && !Refused(formName, formControlCount)) {
        DlgSpec form{hash, (uint16_t)width, (uint16_t)height, (uint16_t)s_ctlSpecs.Count(),
                     (uint16_t)formControlCount};
        // Repeated child codes are not filtered out as file keys are; ApplyForm goes in order, so
        // the last one takes the child.
        for (uint32_t i = 0; i < formControlCount; ++i) {
            const FormControl& c = formControls[i];
            s_ctlSpecs.Add(CtlSpec{c.childCode, hash, c.flags | FORM_CTL_DEFINED, (int16_t)c.x, (int16_t)c.y,
                                   (uint16_t)c.width, (uint16_t)c.height, (uint16_t)c.defWidth,
                                   (uint16_t)c.defHeight});
        }
        InsertForm(form);
    }
    FrameApplyForm(frameId, formName);
}
