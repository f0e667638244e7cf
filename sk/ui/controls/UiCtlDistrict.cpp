// The district chooser and its selection dialog.
#include "sk/ui/controls/UiCtlDistrict.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "net/gamelib/Gm.h"
#include "sk/const/Const.h"
#include "sk/lang/Lang.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr int32_t  MISSIONS            = 877;
// Valid territories run from 0 to 6. The value one past the last doubles as "no territory": Read
// returns it for an incomplete selection, and Finish, FillNumbers and NumbersOpened test for it.
constexpr int32_t  TERRITORIES         = 7;
constexpr int32_t  TERRITORY_INTL      = GM_REGION_ANY;
// Serves as the "no language" value, one past the last. It differs from LANGUAGE_NAMED, which
// bounds the languages that can be counted, listed by name or taken from the preferences.
constexpr int32_t  LANGUAGES           = 18;
constexpr uint32_t LANGUAGE_NAMED      = 11;   // languages with counts and names
constexpr uint32_t LIST_STYLES         = 0x300;
constexpr float    LIST_HEIGHT         = 150;
constexpr uint32_t REGION_TYPE_FIELD   = 2;
constexpr uint32_t REGION_TYPE_NO_HOME = 19;
constexpr uint32_t PREF_VALUE_LAST_LANGUAGE  = 5;
constexpr uint32_t PREF_VALUE_LAST_TERRITORY = 6;

constexpr uint32_t TEXT_ENTRY          = 68159;
constexpr uint32_t TEXT_ANY_NUMBER     = 68155;
constexpr uint32_t TEXT_NUMBER         = 68157;
constexpr uint32_t TEXT_DISTRICT_NAME  = 68160;
constexpr uint32_t TEXT_OTHER          = 68165;
constexpr uint32_t TEXT_INTL_LANGUAGE  = 3;
constexpr uint32_t TEXT_CONFIRM        = 1144;
constexpr uint32_t TEXT_ACCEPT         = 35;
constexpr uint32_t TEXT_ACCEPT_TRAVEL  = 687;
constexpr uint32_t DIALOG_STYLE        = 0x10;
constexpr uint32_t DIALOG_STYLE_TRAVEL = 0x1000;

// These are bit positions in m_wait, not masks: WAIT_CONFIRM is 3 and sets 1 << 3, which is 8.
// WAIT_TYPES is the bound that SetWait checks, so a new wait goes before it.
enum : uint32_t { WAIT_COUNTS = 0, WAIT_TRAVEL = 1, WAIT_SELECTION_DIALOG = 2, WAIT_CONFIRM = 3, WAIT_TYPES = 4 };

// Indexed by the region from UiCtlDistrictRegionOf, not by territory. Regions 1, 2 and 3 share one
// text id.
const uint32_t s_regionNames[UICTLDISTRICT_REGIONS] = {68161, 68162, 68162, 68162, 68163, 68164};
// Holds each territory from 0 to 6 and the international one. HomeEntriesWithheld stops at the
// first match, so the order changes how soon it ends but not its answer.
const int32_t  s_candidates[] = {0, 2, 1, 4, 3, 6, 5, TERRITORY_INTL};

// --- Counts ------------------------------------------------------------------------------

bool CountsKnown(int32_t mission, int32_t territory) {
    // Stale counts still count as known, so the lists keep using them until newer ones arrive.
    // Asking for fresh counts is left to the handlers that run when a list is opened.
    return DistrictCountsQueryState((uint32_t)mission, territory) != DISTRICT_COUNTS_NONE;
}

// The server's count of a language, held to what an entry word can carry.
uint32_t ReportedCount(int32_t mission, int32_t territory, int32_t language) {
    // The sign is tested before the cast, so negative languages and those from 11 up give 0 and
    // never reach the counts query.
    if (language < 0 || (uint32_t)language >= LANGUAGE_NAMED)
        return 0;
    uint32_t n = DistrictCountsGetCount((uint32_t)mission, territory, (uint32_t)language);
    return n > UICTLDISTRICT_NUMBER_MAX ? UICTLDISTRICT_NUMBER_MAX : n;
}

// The districts listed: the count when known, at least 1.
uint32_t ListedCount(int32_t mission, int32_t territory, int32_t language) {
    // A count of 5 lists 5 districts. An unknown count and a reported 0 both list 1, so number 1
    // can be picked even where the server reports none; WithoutEmptyNumber corrects for that when
    // the choice is sent on.
    uint32_t n = CountsKnown(mission, territory) ? ReportedCount(mission, territory, language) : 1;
    return n ? n : 1;
}

// A numbered district of a language the counts report empty goes as number 0.
UiDistrict WithoutEmptyNumber(UiDistrict d) {
    // ListedCount offers number 1 for an empty language, and this turns that pick into 0 before it
    // leaves the control. With unknown counts the number is kept. The argument is a copy, so
    // m_chosen still holds the number the user picked.
    if (CountsKnown(d.mission, d.territory) && ReportedCount(d.mission, d.territory, d.language) == 0)
        d.instance = 0;
    return d;
}

int32_t HomeTerritory() { return (int32_t)GcApiGetAccountRegion(); }

bool Compatible(int32_t a, int32_t b) { return GmRegionsAreCompatible(a, b) != 0; }

const uint32_t* TerritoryLanguages(int32_t territory, uint32_t* count) {
    *count = 0;
    const uint32_t* languages = GmDistrictGetLanguages(territory, count);
    // Callers loop up to the count without testing the pointer, so a null array must come with a
    // count of 0.
    if (!languages)
        *count = 0;
    return languages;
}

// The result is used as a language, not as a yes or no. AddHomeAndOther takes a remembered
// language only if it comes back unchanged, and other callers use the returned value as the
// district's language.
int32_t DistrictLanguage(int32_t territory, int32_t language) {
    return (int32_t)GmDistrictLanguageIsValid(territory, (uint32_t)language);
}

// --- Texts ---------------------------------------------------------------------------------

CodedString DistrictName(int32_t territory, int32_t language) {
    uint32_t region = UiCtlDistrictRegionOf(territory);
    // An unknown territory maps to UICTLDISTRICT_REGIONS, which would index past the end of
    // s_regionNames.
    if (region >= UICTLDISTRICT_REGIONS)
        return TextEncodeId(TEXT_OTHER);
    CodedString name = TextEncodeId(s_regionNames[region]);
    // The international region is named without a language.
    if (region == 5)
        return name;
    int32_t shown = UiCtlDistrictShownLanguage(territory, language);
    return TextEncode(TEXT_DISTRICT_NAME, {TextParam(TEXT_PARAM_CODED1, name),
                                           TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(LangGetNameText((uint32_t)shown)))});
}

// Number 0 stands for any district of that territory and language, and gets its own text instead
// of a numeral.
CodedString EntryText(int32_t territory, int32_t language, uint32_t number) {
    CodedString which = number ? TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, number)}) : TextEncodeId(TEXT_ANY_NUMBER);
    return TextEncode(TEXT_ENTRY, {TextParam(TEXT_PARAM_CODED1, DistrictName(territory, language)),
                                   TextParam(TEXT_PARAM_CODED1 + 1, which)});
}

void AddEntry(uint32_t list, int32_t territory, int32_t language, uint32_t number) {
    // The kind follows from the number, so a 0 never goes in as an instance entry. The encoded
    // word becomes the item data, and it is all that Choose, Rebuild and SelectEntry read back
    // from an entry.
    uint32_t kind = number ? UICTLDISTRICT_ENTRY_INSTANCE : UICTLDISTRICT_ENTRY_DISTRICT;
    CtlDropListAddItem(list, EntryText(territory, language, number),
                       UiCtlDistrictEntryEncode({territory, language, kind, number}));
}

// Searches from the last entry; true when one was selected.
bool SelectEntry(uint32_t list, uint32_t kind, int32_t territory, int32_t language, uint32_t number) {
    // The decrement inside the test lets the unsigned index go from count - 1 down to 0 without
    // wrapping, and an empty list skips the loop. If two entries match, the later one wins.
    for (uint32_t i = CtlDropListGetCount(list); i-- > 0;) {
        UiCtlDistrictEntry e = UiCtlDistrictEntryDecode(CtlDropListGetItemData(list, i));
        if (e.kind != kind)
            continue;
        bool match = false;
        switch (kind) {
        case UICTLDISTRICT_ENTRY_DISTRICT:
        case UICTLDISTRICT_ENTRY_DISTRICT_DIALOG:
            match = e.territory == territory && e.language == language;
            break;
        case UICTLDISTRICT_ENTRY_OTHER:
            // The entry that opens the dialog has no district of its own to compare, so its kind
            // alone is enough.
            match = true;
            break;
        case UICTLDISTRICT_ENTRY_INSTANCE:
            match = e.territory == territory && e.language == language && e.number == number;
            break;
        default:
            ErrAssert("No valid case for switch variable '\"\"'", __FILE__, __LINE__);
            break;
        }
        if (match) {
            CtlDropListSelect(list, i);
            return true;
        }
    }
    return false;
}

// An entry that should be there and is not: the first entry stands in.
void SelectEntryOrFirst(uint32_t list, uint32_t kind, int32_t territory, int32_t language, uint32_t number) {
    if (SelectEntry(list, kind, territory, language, number))
        return;
    LogMsg(2, "District chooser: no entry for territory %d, language %d, district %u; showing the first",
           territory, language, number);
    // An empty list is left without a selection.
    if (CtlDropListGetCount(list))
        CtlDropListSelect(list, 0);
}

uint32_t KindOf(const UiDistrict& d) { return d.instance ? UICTLDISTRICT_ENTRY_INSTANCE : UICTLDISTRICT_ENTRY_DISTRICT; }

// --- The chooser ---------------------------------------------------------------------------

class UiCtlDistrict : public CUiCtl {
public:
    // The district last handed in through UICTLDISTRICT_MSG_SET_CURRENT. It is what the control
    // falls back to when a choice is declined, cancelled or its travel wait ends.
    UiDistrict m_current = UI_DISTRICT_NONE;
    // The user's pick, which can run ahead of m_current while a dialog, a confirmation or a travel
    // request is open.
    UiDistrict m_chosen  = UI_DISTRICT_NONE;
    // One bit for each pending wait. The list can be used only while this is 0.
    uint32_t   m_wait    = 0;

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        // The list has to exist before ApplyEnable runs, because ApplyEnable finds it by its child
        // code and does nothing when it is absent.
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, UICTLDISTRICT_CHILD_LIST, UiCtlDropListProc, nullptr, nullptr);
        if (list)
            CtlDropListSetListHeight(list, LIST_HEIGHT);
        ApplyEnable();
        for (uint32_t msg : {UI_MSG_PARTY_NOTICE, UI_MSG_PARTY_DISPLAY_STATE, UI_MSG_DISTRICT_COUNTS_CHANGED,
                             UI_MSG_PLAY_CANCELLED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnEnable(void*) override { ApplyEnable(); }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        uint32_t            list = List();
        if (!size || !list)
            return;
        // The list is measured against the available width and normally keeps its own size. Only
        // the fill-width style stretches it, and the height stays as measured either way.
        FrameSize measured = FrameMeasureSize(list, {size->contentWidth, 0});
        if (FrameTestStyles(m_frameId, UICTLDISTRICT_STYLE_FILL_WIDTH))
            measured.width = size->contentWidth;
        FrameSetRect(list, {0, 0}, measured);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted || !List())
            return;
        // The offered width is passed back unchanged; only the height comes from the list.
        FrameSize measured = FrameMeasureSize(List(), {measure->width, 0});
        *measure->wanted   = {measure->width, measured.height};
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case UICTLDISTRICT_CHILD_LIST:
            // An index that is negative when read as signed means that nothing is selected, so it
            // must not reach Choose, which would use it to fetch item data.
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION && (int32_t)note->param >= 0)
                Choose((uint32_t)note->param);
            else if (note->notifyId == CTL_DROPLIST_NOTIFY_OPENED)
                Opened();
            break;
        case UICTLDISTRICT_CHILD_DIALOG:
            DialogResult(note);
            break;
        case UICTLDISTRICT_CHILD_CONFIRM:
            // Button 6 is Yes and button 4 is No, as Confirm labels them. Yes trades the
            // confirmation wait for the travel wait, while No puts the selection back on the
            // current district.
            if (note->notifyId == DLG_MSG_NOTIFY_BUTTON6) {
                SetWait(WAIT_CONFIRM, false);
                RequestTravel(m_chosen);
            } else if (note->notifyId == DLG_MSG_NOTIFY_BUTTON4) {
                SetWait(WAIT_CONFIRM, false);
                SetChosen(m_current);
            }
            break;
        default:
            break;
        }
    }

    // Returns true for the messages it handles, even when a null parameter means nothing is done,
    // and false for the rest.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        UiCtlDistrict* self = static_cast<UiCtlDistrict*>(ctl);
        *answer             = 0;
        switch (hdr->msgId) {
        case UICTLDISTRICT_MSG_SET_CURRENT:
            if (param)
                self->SetCurrent(*(const UiDistrict*)param);
            return true;
        case UI_MSG_PARTY_NOTICE:
        case UI_MSG_PLAY_CANCELLED:
            self->EndTravelWait();
            return true;
        case UI_MSG_PARTY_DISPLAY_STATE:
            // Only a missing or zero state ends the wait; any other value is taken without effect.
            if (!param || *(const uint32_t*)param == 0)
                self->EndTravelWait();
            return true;
        case UI_MSG_DISTRICT_COUNTS_CHANGED:
            if (param)
                self->CountsChanged((const uint32_t*)param);
            return true;
        default:
            return false;
        }
    }

private:
    uint32_t List() const { return FrameGetChild(m_frameId, UICTLDISTRICT_CHILD_LIST); }
    bool     Travel() const { return FrameTestStyles(m_frameId, UICTLDISTRICT_STYLE_TRAVEL) != 0; }

    void ApplyEnable() {
        // Both conditions are needed: the control itself must be enabled and no wait may be
        // pending. OnEnable comes through here too, so enabling the control during a wait does not
        // unlock the list.
        if (uint32_t list = List())
            FrameEnable(list, FrameIsEnabled(m_frameId) && !m_wait ? 1 : 0);
    }

    void SetWait(uint32_t type, bool on) {
        if (type >= WAIT_TYPES)
            ErrAssert("waitType < WAIT_TYPES", __FILE__, __LINE__);
        uint32_t before = m_wait;
        m_wait          = on ? (m_wait | (1u << type)) : (m_wait & ~(1u << type));
        // The list is touched only when m_wait goes from empty to non-empty or back. With the
        // dialog bit (4) set, adding the travel bit (2) gives 6 and changes nothing. Bits do not
        // stack, so one clear ends a wait that was set twice.
        if ((before == 0) != (m_wait == 0))
            ApplyEnable();
    }

    void SetCurrent(const UiDistrict& d) {
        if (UiDistrictEqual(d, m_current))
            return;
        m_current = d;
        CtlDropListClose(List());
        Rebuild();
        // A disabled list means a wait is pending or the control is off, and then the user's pick
        // is kept. Otherwise the choice follows the new current district.
        if (FrameIsEnabled(List()))
            m_chosen = m_current;
    }

    void SetChosen(const UiDistrict& d) {
        if (UiDistrictEqual(d, m_chosen))
            return;
        // The choice is stored before the rebuild because Rebuild adds an entry for m_chosen where
        // the regular ones lack it. Rebuild restores the earlier selection, so the new one is
        // selected after it.
        m_chosen = d;
        Rebuild();
        SelectEntryOrFirst(List(), KindOf(d), d.territory, d.language, (uint32_t)d.instance);
    }

    void Rebuild() {
        uint32_t list = List();
        if (!list)
            return;
        const UiDistrict& c = m_current;
        const UiDistrict& h = m_chosen;
        // The selected entry is saved by its meaning, not its index, since the rebuilt list may
        // hold it at another position. It has to be read before the list is cleared.
        UiCtlDistrictEntry before = {0, 0, UICTLDISTRICT_ENTRY_NONE, 0};
        uint32_t selection = CtlDropListGetSelection(list);
        if ((int32_t)selection >= 0 && selection < CtlDropListGetCount(list))
            before = UiCtlDistrictEntryDecode(CtlDropListGetItemData(list, selection));
        int32_t textLanguage = (int32_t)UiLanguageGet(UI_LANGUAGE_USE_TEXT);
        int32_t home         = HomeTerritory();
        CtlDropListClear(list);

        // The current language comes first: the entry for any district, then the numbered ones.
        // With a count of 3 that gives 0, 1, 2, 3.
        AddEntry(list, c.territory, c.language, 0);
        uint32_t n = ListedCount(c.mission, c.territory, c.language);
        for (uint32_t i = 1; i <= n; ++i)
            AddEntry(list, c.territory, c.language, i);
        // The current district may lie beyond the listed count. With 3 listed and district 5
        // current, 5 is added after 3 so that it can be shown as selected.
        if (c.instance > 0 && (uint32_t)c.instance > n)
            AddEntry(list, c.territory, c.language, (uint32_t)c.instance & UICTLDISTRICT_NUMBER_MAX);
        // Adds the chosen district only if the entries so far lack it. With 3 listed and 5 current
        // in the same language, a choice of 4 is added, while 2 or 5 is already there. A mission
        // equal to MISSIONS means that there is no choice to show.
        if (h.mission != MISSIONS &&
            (h.territory != c.territory || h.language != c.language || (h.instance > 0 && (uint32_t)h.instance > n && h.instance != c.instance)))
            AddEntry(list, h.territory, h.language, h.instance > 0 ? (uint32_t)h.instance & UICTLDISTRICT_NUMBER_MAX : 0);
        uint32_t        count     = 0;
        const uint32_t* languages = TerritoryLanguages(c.territory, &count);
        for (uint32_t i = 0; i < count; ++i) {
            int32_t l = (int32_t)languages[i];
            // Of the territory's other languages, only language 0 and the user's text language are
            // offered here; the rest are reached through the dialog. The current language is
            // skipped because it was listed above.
            if (l != c.language && (l == 0 || l == textLanguage))
                AddEntry(list, c.territory, l, 0);
        }
        if (!HomeEntriesWithheld(home))
            AddHomeAndOther(list, home, textLanguage);

        // The earlier selection is kept if its entry survived. If it did not, or if nothing was
        // selected, the current district is shown.
        if (before.kind == UICTLDISTRICT_ENTRY_NONE ||
            !SelectEntry(list, before.kind, before.territory, before.language, before.number))
            SelectEntryOrFirst(list, KindOf(c), c.territory, c.language,
                               c.instance > 0 ? (uint32_t)c.instance & UICTLDISTRICT_NUMBER_MAX : 0);
    }

    bool HomeEntriesWithheld(int32_t home) const {
        // The mission must be a real one before it is used to look up a row. For a mission of this
        // region type, a home that is compatible with the international territory gets neither the
        // extra travel entry nor the entry for the dialog.
        if (m_current.mission != MISSIONS && m_current.mission >= 0) {
            const uint32_t* row = ConstMissionGetClientData((uint32_t)m_current.mission);
            if (row && row[REGION_TYPE_FIELD] == REGION_TYPE_NO_HOME && Compatible(home, TERRITORY_INTL))
                return true;
        }
        // Looks for somewhere else to go: another compatible territory with languages, or a
        // further language in the current one. If home is compatible only with territory 0 and
        // that has just the current language, the answer is true and the entries are left out; a
        // second language there makes it false.
        for (int32_t t : s_candidates) {
            if (!Compatible(home, t))
                continue;
            uint32_t        count     = 0;
            const uint32_t* languages = TerritoryLanguages(t, &count);
            if (t != m_current.territory && count)
                return false;
            // The territory test in the loop condition means that only the current territory's
            // languages are walked.
            for (uint32_t i = 0; t == m_current.territory && i < count; ++i) {
                if ((int32_t)languages[i] != m_current.language)
                    return false;
            }
        }
        return true;
    }

    void AddHomeAndOther(uint32_t list, int32_t home, int32_t textLanguage) {
        // From the international territory the extra entry leads back to a regional one. From
        // anywhere else it leads to the international one, if home allows that.
        if (m_current.territory == TERRITORY_INTL) {
            int32_t language  = (int32_t)PrefGetValue(PREF_VALUE_LAST_LANGUAGE);
            int32_t territory = (int32_t)PrefGetValue(PREF_VALUE_LAST_TERRITORY);
            // The stored pair is used only if both values are in range, the territory is
            // compatible with home and the language is returned unchanged for it. Otherwise the
            // entry falls back to the home territory with the language found for the user's text
            // language.
            if (territory >= 0 && territory < TERRITORIES && language >= 0 && language < (int32_t)LANGUAGE_NAMED &&
                Compatible(territory, home) && DistrictLanguage(territory, language) == language)
                AddEntry(list, territory, language, 0);
            else
                AddEntry(list, home, DistrictLanguage(home, textLanguage), 0);
        } else if (Compatible(home, TERRITORY_INTL)) {
            AddEntry(list, TERRITORY_INTL, 0, 0);
        }
        CtlDropListAddItem(list, TextEncodeId(TEXT_OTHER), UICTLDISTRICT_ENTRY_OTHER_WORD);
    }

    void Choose(uint32_t index) {
        // The entry is decoded into a copy first, because SetChosen may rebuild the list and the
        // index would then no longer point to the same entry.
        UiCtlDistrictEntry e = UiCtlDistrictEntryDecode(CtlDropListGetItemData(List(), index));
        UiDistrict d = {m_current.mission, e.territory, e.language, 0};
        bool       dialog = false;
        switch (e.kind) {
        case UICTLDISTRICT_ENTRY_DISTRICT:
            break;
        case UICTLDISTRICT_ENTRY_DISTRICT_DIALOG:
            dialog = true;
            break;
        case UICTLDISTRICT_ENTRY_OTHER:
            // This entry carries no district, so the dialog starts from the current one with any
            // number.
            d      = {m_current.mission, m_current.territory, m_current.language, 0};
            dialog = true;
            break;
        case UICTLDISTRICT_ENTRY_INSTANCE:
            d.instance = (int32_t)e.number;
            break;
        default:
            ErrAssert("No valid case for switch variable '\"\"'", __FILE__, __LINE__);
            d = {0, 0, 0, 0};
            break;
        }
        SetChosen(d);
        if (dialog) {
            OpenDialog(d);
        } else if (!Travel()) {
            // The parent gets a pointer to a local, which is valid only until this block ends, so
            // a receiver that keeps the district must copy it.
            UiDistrict reported = WithoutEmptyNumber(d);
            FrameNotifyParent(m_frameId, UICTLDISTRICT_NOTIFY_CHOSEN, (uintptr_t)&reported, 0);
        } else if (!IsHere(d)) {
            // With the travel style a pick is not reported to the parent; it is confirmed first,
            // and picking the district the player is already in asks nothing.
            Confirm();
        }
    }

    static bool IsHere(const UiDistrict& d) {
        // All four parts must match, the number included. For a player in district 3, the entry
        // for any district has number 0 and so counts as somewhere else.
        return (uint32_t)d.mission == MissionCliGetMission() && d.territory == (int32_t)GcApiGetCurrentRegion() &&
               (uint32_t)d.language == MissionCliGetDistrictLanguage() &&
               (uint32_t)d.instance == MissionCliGetDistrictInstance();
    }

    void OpenDialog(const UiDistrict& d) {
        if (FrameGetChild(m_frameId, UICTLDISTRICT_CHILD_DIALOG))
            ErrAssert("!FrameGetChild(m_frameId, CHILD_SELECTION_DIALOG)", __FILE__, __LINE__);
        // The travel style is passed on so that the dialog can label its accept button to match.
        uint32_t styles = DIALOG_STYLE | (Travel() ? DIALOG_STYLE_TRAVEL : 0);
        uint32_t dialog = FrameCreate(m_frameId, styles, UICTLDISTRICT_CHILD_DIALOG, UiCtlDistrictSelectProc, nullptr,
                                      nullptr);
        if (!dialog)
            return;
        UiDistrict copy = d;
        // The dialog's lists are empty until this message fills them. It also supplies the
        // mission, without which the dialog would refuse to accept.
        FrameSendMsg(dialog, UICTLDISTRICT_MSG_SET_CURRENT, &copy, nullptr);
        SetWait(WAIT_SELECTION_DIALOG, true);
    }

    void Confirm() {
        // A box left from an earlier pick is replaced, so at most one is held under this child
        // code.
        if (uint32_t old = FrameGetChild(m_frameId, UICTLDISTRICT_CHILD_CONFIRM))
            FrameDestroy(old);
        uint32_t box = FrameCreate(m_frameId, UICTLMSGBOX_STYLES_CONFIRM, UICTLDISTRICT_CHILD_CONFIRM, UiCtlMsgBoxProc,
                                   TextEncodeId(TEXT_CONFIRM), nullptr);
        if (!box)
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(CONST_TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(CONST_TEXT_NO), nullptr);
        // Blocks the list until one of the two buttons is reported to OnNotify, which clears this
        // wait in both cases.
        SetWait(WAIT_CONFIRM, true);
    }

    void RequestTravel(const UiDistrict& d) {
        // The number is corrected on a copy, so m_chosen goes on matching the entry shown in the
        // list.
        UiDistrict travel = WithoutEmptyNumber(d);
        FrameBroadcastMsg(UI_MSG_TRAVEL_TO_DISTRICT, &travel, nullptr);
        SetWait(WAIT_TRAVEL, true);
    }

    void EndTravelWait() {
        // The party messages can also arrive when no travel was asked for. Without this test they
        // would throw away a choice that is still open in the dialog or the confirmation box.
        if (!(m_wait & (1u << WAIT_TRAVEL)))
            return;
        SetWait(WAIT_TRAVEL, false);
        SetChosen(m_current);
    }

    void DialogResult(const FrameNotifyMsg* note) {
        // Cancelling sends no district, so this may be null and is tested before each use.
        const UiDistrict* d = (const UiDistrict*)note->param;
        switch (note->notifyId) {
        case UICTLDISTRICTSELECT_NOTIFY_ACCEPTED:
            SetWait(WAIT_SELECTION_DIALOG, false);
            if (!d)
                break;
            if (Travel()) {
                // Accepting in the dialog counts as the confirmation, so travel is requested
                // without the Yes and No box.
                SetChosen(*d);
                RequestTravel(*d);
            } else {
                UiDistrict reported = WithoutEmptyNumber(*d);
                FrameNotifyParent(m_frameId, UICTLDISTRICT_NOTIFY_CHOSEN, (uintptr_t)&reported, 0);
            }
            break;
        case UICTLDISTRICTSELECT_NOTIFY_CANCELLED:
            SetWait(WAIT_SELECTION_DIALOG, false);
            SetChosen(m_current);
            break;
        case UICTLDISTRICTSELECT_NOTIFY_CHANGED:
            // The list follows the dialog while the user is still choosing. Cancelling undoes that
            // by going back to m_current.
            if (d)
                SetChosen(*d);
            break;
        default:
            break;
        }
    }

    void Opened() {
        uint32_t state = DistrictCountsQueryState((uint32_t)m_current.mission, m_current.territory);
        // The list is closed in either case: it is reopened below after a rebuild, or by
        // CountsChanged once the requested counts are in.
        CtlDropListClose(List());
        if (state == DISTRICT_COUNTS_NONE || state == DISTRICT_COUNTS_STALE) {
            DistrictCountsRequest((uint32_t)m_current.mission, m_current.territory);
            SetWait(WAIT_COUNTS, true);
            return;
        }
        Rebuild();
        CtlDropListOpen(List());
    }

    void CountsChanged(const uint32_t* which) {
        // The message carries the mission and then the territory. An answer for another pair, or
        // one that was not awaited, must not open the list in front of the user.
        if (which[0] != (uint32_t)m_current.mission || (int32_t)which[1] != m_current.territory ||
            !(m_wait & (1u << WAIT_COUNTS)))
            return;
        // Clearing the wait first enables the list again, provided no other wait is pending,
        // before it is refilled and opened.
        SetWait(WAIT_COUNTS, false);
        Rebuild();
        CtlDropListOpen(List());
    }
};

// --- The selection dialog ------------------------------------------------------------------

struct Selection {
    uint32_t region;
    // listedLanguage is the value held by the language list, while districtLanguage is what the
    // territory uses for it. Counts and the reported district go by districtLanguage.
    int32_t  territory, districtLanguage, listedLanguage, number;
};

class UiCtlDistrictSelect : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlDlgProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x20; }

    float   m_columns[3] = {0, 0, 0};  // numbers, languages, regions; each only grows
    // Stays at the "no mission" value until SetDistrict runs, and Finish accepts nothing before
    // then.
    int32_t m_mission    = MISSIONS;
    // While this is set, ApplyEnable keeps the three lists disabled and NumbersOpened closes the
    // number list at once.
    bool    m_waitingForDistrictCountUpdate = false;

    void OnCreate(void*) override {
        bool travel = FrameTestStyles(m_frameId, DIALOG_STYLE_TRAVEL) != 0;
        uint32_t accept = FrameCreate(m_frameId, 0x24300, UICTLDISTRICTSELECT_CHILD_ACCEPT, UiCtlBtnProc,
                                      TextEncodeId(travel ? TEXT_ACCEPT_TRAVEL : TEXT_ACCEPT), nullptr);
        uint32_t cancel = FrameCreate(m_frameId, 0x22300, UICTLDISTRICTSELECT_CHILD_CANCEL, UiCtlBtnProc,
                                      TextEncodeId(CONST_TEXT_CANCEL), nullptr);
        for (uint32_t button : {accept, cancel}) {
            if (button)
                FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_MIN_100, 0);
        }
        for (uint32_t code : {UICTLDISTRICTSELECT_CHILD_NUMBERS, UICTLDISTRICTSELECT_CHILD_LANGUAGES,
                              UICTLDISTRICTSELECT_CHILD_REGIONS})
            FrameCreate(m_frameId, LIST_STYLES, code, UiCtlDropListProc, nullptr, nullptr);
        CtlDropListSetListHeight(Child(UICTLDISTRICTSELECT_CHILD_NUMBERS), LIST_HEIGHT);
        // The lists are still empty here and a list needs two entries to be enabled, so they start
        // out disabled until they are filled.
        ApplyEnableAll();
        FrameRegisterMsg(m_frameId, UI_MSG_DISTRICT_COUNTS_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case UICTLDISTRICTSELECT_CHILD_ACCEPT:
        case UICTLDISTRICTSELECT_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Finish(note->childCode == UICTLDISTRICTSELECT_CHILD_ACCEPT);
            break;
        case UICTLDISTRICTSELECT_CHILD_REGIONS:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
                // The order matters: the languages depend on the region, and the numbers depend on
                // both. The parent is told last, once the three lists agree with each other.
                FillLanguages();
                FillNumbers(0);
                UpdateLanguageVisibility();
                NotifyChanged();
            }
            break;
        case UICTLDISTRICTSELECT_CHILD_LANGUAGES:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
                FillNumbers(0);
                NotifyChanged();
            }
            break;
        case UICTLDISTRICTSELECT_CHILD_NUMBERS:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
                NotifyChanged();
            else if (note->notifyId == CTL_DROPLIST_NOTIFY_OPENED)
                NumbersOpened();
            break;
        default:
            break;
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        FrameSize accept = Measure(UICTLDISTRICTSELECT_CHILD_ACCEPT), cancel = Measure(UICTLDISTRICTSELECT_CHILD_CANCEL);
        float buttonsWidth  = accept.width + cancel.width;
        float buttonsHeight = accept.height > cancel.height ? accept.height : cancel.height;
        float listsWidth = 0, listsHeight = 0;
        const uint32_t codes[3] = {UICTLDISTRICTSELECT_CHILD_NUMBERS, UICTLDISTRICTSELECT_CHILD_LANGUAGES,
                                   UICTLDISTRICTSELECT_CHILD_REGIONS};
        // A column that once measured 120 stays at 120 when its list later measures 90, so the
        // dialog does not shrink as entries change. The result is as wide as the wider of the two
        // rows and as high as both together.
        for (uint32_t i = 0; i < 3; ++i) {
            FrameSize list = Measure(codes[i]);
            if (list.width > m_columns[i])
                m_columns[i] = list.width;
            listsWidth += m_columns[i];
            if (list.height > listsHeight)
                listsHeight = list.height;
        }
        *measure->wanted = {listsWidth > buttonsWidth ? listsWidth : buttonsWidth, listsHeight + buttonsHeight};
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        // The buttons are placed in a copy of the margins, so they do not use up the space in
        // which the lists are laid out.
        FrameRect buttons = margins;
        FramePlaceInMargins(Child(UICTLDISTRICTSELECT_CHILD_CANCEL), 0x89, &buttons, nullptr);
        FramePlaceInMargins(Child(UICTLDISTRICTSELECT_CHILD_ACCEPT), 0x89, &buttons, nullptr);
        FrameSize accept = Measure(UICTLDISTRICTSELECT_CHILD_ACCEPT), cancel = Measure(UICTLDISTRICTSELECT_CHILD_CANCEL);
        // Moves the lower edge in by the height of the taller button, which keeps the lists out of
        // the button row.
        margins.bottom += accept.height > cancel.height ? accept.height : cancel.height;
        PlaceColumn(UICTLDISTRICTSELECT_CHILD_NUMBERS, m_columns[0], 0x98, &margins);
        // A hidden language list takes no width. The region list is placed last, in whatever space
        // the others leave.
        if (FrameIsShown(Child(UICTLDISTRICTSELECT_CHILD_LANGUAGES)))
            PlaceColumn(UICTLDISTRICTSELECT_CHILD_LANGUAGES, m_columns[1], 0x98, &margins);
        FramePlaceInMargins(Child(UICTLDISTRICTSELECT_CHILD_REGIONS), 0x30, &margins, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        UiCtlDistrictSelect* self = static_cast<UiCtlDistrictSelect*>(ctl);
        *answer                   = 0;
        switch (hdr->msgId) {
        case UICTLDISTRICT_MSG_SET_CURRENT:
            if (param)
                self->SetDistrict(*(const UiDistrict*)param);
            return true;
        case UI_MSG_DISTRICT_COUNTS_CHANGED:
            if (param)
                self->CountsChanged((const uint32_t*)param);
            return true;
        default:
            return false;
        }
    }

private:
    uint32_t  Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    FrameSize Measure(uint32_t code) const {
        uint32_t child = Child(code);
        return child ? FrameMeasureSize(child, {0, 0}) : FrameSize{0, 0};
    }

    void PlaceColumn(uint32_t code, float width, uint32_t flags, FrameRect* margins) {
        FrameMarginsParams fixed = {};
        fixed.inputMask          = FRAME_MARGINS_FIXED_WIDTH;
        fixed.width              = width;
        FramePlaceInMargins(Child(code), flags, margins, &fixed);
    }

    void ApplyEnable(uint32_t code) {
        uint32_t list = Child(code);
        // A list with fewer than two entries leaves nothing to choose, so it is disabled even when
        // no counts are awaited.
        if (list)
            FrameEnable(list, !m_waitingForDistrictCountUpdate && CtlDropListGetCount(list) >= 2 ? 1 : 0);
    }
    void ApplyEnableAll() {
        for (uint32_t code : {UICTLDISTRICTSELECT_CHILD_NUMBERS, UICTLDISTRICTSELECT_CHILD_LANGUAGES,
                              UICTLDISTRICTSELECT_CHILD_REGIONS})
            ApplyEnable(code);
    }

    // Callers pass a value for none that no entry carries. It comes back for a missing list, for
    // no selection and for an index out of range, so one comparison covers all three.
    static uint32_t SelectedData(uint32_t list, uint32_t none) {
        uint32_t i = list ? CtlDropListGetSelection(list) : (uint32_t)-1;
        return (int32_t)i >= 0 && i < CtlDropListGetCount(list) ? CtlDropListGetItemData(list, i) : none;
    }

    // A value that should be listed and is not: the first entry stands in.
    static void SelectDataOrFirst(uint32_t list, uint32_t data) {
        if (UiDropListSelectData(list, data))
            return;
        LogMsg(2, "District selection: no entry for %u; showing the first", data);
        if (CtlDropListGetCount(list))
            CtlDropListSelect(list, 0);
    }

    Selection Read() const {
        Selection s;
        s.region         = SelectedData(Child(UICTLDISTRICTSELECT_CHILD_REGIONS), UICTLDISTRICT_REGIONS);
        s.listedLanguage = (int32_t)SelectedData(Child(UICTLDISTRICTSELECT_CHILD_LANGUAGES), LANGUAGES);
        s.number         = (int32_t)SelectedData(Child(UICTLDISTRICTSELECT_CHILD_NUMBERS), (uint32_t)-1);
        // The reverse of UiCtlDistrictRegionOf. Region 3 holds three territories and has no single
        // answer, so its slot is never read; the listed language decides there.
        static const int32_t byRegion[UICTLDISTRICT_REGIONS] = {0, 6, 5, -1, 2, TERRITORY_INTL};
        // Region 3 is resolved by language: 1 gives territory 1, 6 gives 3, 8 gives 4, and
        // anything else counts as incomplete. These pairs must stay in step with
        // UiCtlDistrictShownLanguage.
        if (s.region >= UICTLDISTRICT_REGIONS || s.listedLanguage == LANGUAGES)
            s.territory = TERRITORIES;
        else if (s.region == 3)
            s.territory = s.listedLanguage == 1 ? 1 : s.listedLanguage == 6 ? 3 : s.listedLanguage == 8 ? 4 : TERRITORIES;
        else
            s.territory = byRegion[s.region];
        // Turns the listed language into the one the territory uses. An incomplete selection
        // yields the "no language" value and is not looked up.
        s.districtLanguage = s.territory == TERRITORIES ? LANGUAGES : DistrictLanguage(s.territory, s.listedLanguage);
        return s;
    }

    UiDistrict District() const {
        Selection s = Read();
        return {m_mission, s.territory, s.districtLanguage, s.number};
    }

    void SetDistrict(const UiDistrict& d) {
        // The mission is set first because FillNumbers uses it for the count. The lists are then
        // filled and selected from region to language to number, since each fill reads the
        // selections made before it.
        m_mission = d.mission;
        FillRegions();
        SelectDataOrFirst(Child(UICTLDISTRICTSELECT_CHILD_REGIONS), UiCtlDistrictRegionOf(d.territory));
        FillLanguages();
        SelectDataOrFirst(Child(UICTLDISTRICTSELECT_CHILD_LANGUAGES),
                          (uint32_t)UiCtlDistrictShownLanguage(d.territory, d.language));
        // Passing the number makes FillNumbers add an entry for it when it lies beyond the count,
        // so that the selection after it finds a match.
        FillNumbers(d.instance > 0 ? (uint32_t)d.instance & UICTLDISTRICT_NUMBER_MAX : 0);
        SelectDataOrFirst(Child(UICTLDISTRICTSELECT_CHILD_NUMBERS), d.instance > 0 ? (uint32_t)d.instance : 0);
        UpdateLanguageVisibility();
    }

    void FillRegions() {
        uint32_t list       = Child(UICTLDISTRICTSELECT_CHILD_REGIONS);
        uint32_t remembered = SelectedData(list, UICTLDISTRICT_REGIONS);
        int32_t  home       = HomeTerritory();
        // Several territories can share a region: 1, 3 and 4 all mark region 3. Marking first and
        // adding afterwards lists each region once and in a fixed order.
        bool     marked[UICTLDISTRICT_REGIONS] = {};
        for (int32_t t = TERRITORIES - 1; t >= 0; --t) {
            if (Compatible(home, t))
                marked[UiCtlDistrictRegionOf(t)] = true;
        }
        if (Compatible(home, TERRITORY_INTL))
            marked[5] = true;
        CtlDropListClear(list);
        for (uint32_t region : {0u, 4u, 3u, 1u, 2u, 5u}) {
            if (marked[region])
                CtlDropListAddItem(list, TextEncodeId(s_regionNames[region]), region);
        }
        // The earlier region is kept if it is still listed; otherwise the region the player is in
        // now is tried.
        if (remembered == UICTLDISTRICT_REGIONS || !UiDropListSelectData(list, remembered))
            SelectDataOrFirst(list, UiCtlDistrictRegionOf((int32_t)GcApiGetCurrentRegion()));
        ApplyEnable(UICTLDISTRICTSELECT_CHILD_REGIONS);
    }

    void FillLanguages() {
        uint32_t list       = Child(UICTLDISTRICTSELECT_CHILD_LANGUAGES);
        uint32_t remembered = SelectedData(list, LANGUAGES);
        uint32_t region     = SelectedData(Child(UICTLDISTRICTSELECT_CHILD_REGIONS), UICTLDISTRICT_REGIONS);
        CtlDropListClear(list);
        if (region == 5) {
            uint32_t        count     = 0;
            const uint32_t* languages = TerritoryLanguages(TERRITORY_INTL, &count);
            // The international region gets a single entry with a text of its own. Its data is the
            // territory's first language, or 0 if it has none.
            CtlDropListAddItem(list, TextEncodeId(TEXT_INTL_LANGUAGE), count ? languages[0] : 0);
        } else if (region < UICTLDISTRICT_REGIONS) {
            bool    marked[LANGUAGE_NAMED] = {};
            int32_t home                   = HomeTerritory();
            for (int32_t t = TERRITORIES - 1; t >= 0; --t) {
                if (UiCtlDistrictRegionOf(t) != region || !Compatible(home, t))
                    continue;
                uint32_t        count     = 0;
                const uint32_t* languages = TerritoryLanguages(t, &count);
                for (uint32_t i = 0; i < count; ++i) {
                    // Languages are gathered as they are shown, so those that display alike appear
                    // once. When all three territories of region 3 are compatible with home, they
                    // give 1, 6 and 8.
                    int32_t shown = UiCtlDistrictShownLanguage(t, (int32_t)languages[i]);
                    if (shown >= 0 && (uint32_t)shown < LANGUAGE_NAMED)
                        marked[shown] = true;
                }
            }
            for (uint32_t l = 0; l < LANGUAGE_NAMED; ++l) {
                if (marked[l])
                    CtlDropListAddItem(list, TextEncodeId(LangGetNameText(l)), l);
            }
        }
        if (remembered == LANGUAGES || !UiDropListSelectData(list, remembered))
            SelectDataOrFirst(list, CtlDropListGetCount(list) ? CtlDropListGetItemData(list, 0) : 0);
        ApplyEnable(UICTLDISTRICTSELECT_CHILD_LANGUAGES);
    }

    void FillNumbers(uint32_t instance) {
        uint32_t  list       = Child(UICTLDISTRICTSELECT_CHILD_NUMBERS);
        uint32_t  remembered = SelectedData(list, (uint32_t)-1);
        // The selection is read from the region and language lists, so both must be up to date
        // before this is called.
        Selection s          = Read();
        CtlDropListClear(list);
        CtlDropListAddItem(list, TextEncodeId(TEXT_ANY_NUMBER), 0);
        uint32_t n = s.territory == TERRITORIES ? 1 : ListedCount(m_mission, s.territory, s.districtLanguage);
        for (uint32_t i = 1; i <= n; ++i)
            CtlDropListAddItem(list, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, i)}), i);
        // Adds a number that lies beyond the count: with 3 listed and instance 7, the entries are
        // 0, 1, 2, 3, 7. Callers with no number to keep pass 0, which adds nothing.
        if (n < instance)
            CtlDropListAddItem(list, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, instance)}), instance);
        // The earlier number is kept if the new list has it; otherwise the choice falls back to
        // any district.
        if (remembered == (uint32_t)-1 || !UiDropListSelectData(list, remembered))
            SelectDataOrFirst(list, 0);
        ApplyEnable(UICTLDISTRICTSELECT_CHILD_NUMBERS);
    }

    void UpdateLanguageVisibility() {
        uint32_t list  = Child(UICTLDISTRICTSELECT_CHILD_LANGUAGES);
        uint32_t shown = Read().region != 5 ? 1 : 0;
        // The size is invalidated only when the visibility really changes, so picking another
        // region with the same visibility causes no new layout.
        if (list && (FrameIsShown(list) != 0) != (shown != 0)) {
            FrameShow(list, shown);
            FrameInvalidateSize(m_frameId);
        }
    }

    void NotifyChanged() {
        UiDistrict d = District();
        FrameNotifyParent(m_frameId, UICTLDISTRICTSELECT_NOTIFY_CHANGED, (uintptr_t)&d, 0);
    }

    void Finish(bool accepted) {
        // The frame id is copied before the parent is notified, so nothing after that call reads a
        // member.
        uint32_t frame = m_frameId;
        if (accepted) {
            UiDistrict d = District();
            // Each part is compared with its "nothing selected" value, and one hit leaves the
            // dialog open. A number of 0 passes, because it means any district.
            if (d.mission == MISSIONS || d.territory == TERRITORIES || d.language == LANGUAGES || d.instance == -1) {
                LogMsg(2, "District selection: nothing complete is selected");
                return;
            }
            FrameNotifyParent(frame, UICTLDISTRICTSELECT_NOTIFY_ACCEPTED, (uintptr_t)&d, 0);
        } else {
            FrameNotifyParent(frame, UICTLDISTRICTSELECT_NOTIFY_CANCELLED, 0, 0);
        }
        // The dialog removes itself only after the parent has been told. OpenDialog expects no
        // such child, so this must happen before the dialog can be opened again.
        FrameDestroy(frame);
    }

    void NumbersOpened() {
        Selection s = Read();
        uint32_t  list = Child(UICTLDISTRICTSELECT_CHILD_NUMBERS);
        // Without a territory there is nothing to ask the server for, and during a wait the
        // request is already under way.
        if (m_waitingForDistrictCountUpdate || s.territory == TERRITORIES) {
            CtlDropListClose(list);
            return;
        }
        uint32_t state = DistrictCountsQueryState((uint32_t)m_mission, s.territory);
        CtlDropListClose(list);
        if (state == DISTRICT_COUNTS_NONE || state == DISTRICT_COUNTS_STALE) {
            DistrictCountsRequest((uint32_t)m_mission, s.territory);
            // Set before ApplyEnableAll, which reads it to disable the lists. CountsChanged clears
            // it and enables them in the same order.
            m_waitingForDistrictCountUpdate = true;
            ApplyEnableAll();
            return;
        }
        FillNumbers(0);
        CtlDropListOpen(list);
    }

    void CountsChanged(const uint32_t* which) {
        Selection s = Read();
        // The answer must be for the mission and territory selected now. The lists are disabled
        // during the wait, so the user cannot change the territory in the meantime.
        if (!m_waitingForDistrictCountUpdate || which[0] != (uint32_t)m_mission || (int32_t)which[1] != s.territory)
            return;
        m_waitingForDistrictCountUpdate = false;
        ApplyEnableAll();
        FillNumbers(0);
        CtlDropListOpen(Child(UICTLDISTRICTSELECT_CHILD_NUMBERS));
    }
};

}  // namespace

uint32_t UiCtlDistrictEntryEncode(const UiCtlDistrictEntry& e) {
    // Territory takes bits 24 to 31, language 16 to 23, kind 12 to 15, and the number lies below.
    // Territory 2, language 5 and number 3 give 0x02050003 plus the kind shifted by 12. The cast
    // to uint8_t stops a negative language from spilling its sign bits into the territory.
    return (uint32_t)(uint8_t)(int8_t)e.territory << 24 | (uint32_t)(uint8_t)(int8_t)e.language << 16 |
           (e.kind & 0xF) << 12 | (e.number & UICTLDISTRICT_NUMBER_MAX);
}

UiCtlDistrictEntry UiCtlDistrictEntryDecode(uint32_t word) {
    // The int8_t casts bring negative values back: a byte of 0xFE becomes -2. Territories and
    // languages therefore survive the round trip only within -128 to 127.
    return {(int8_t)(word >> 24), (int8_t)(word >> 16), (word >> 12) & 0xF, word & UICTLDISTRICT_NUMBER_MAX};
}

// Groups territories into the regions that the dialog lists. An unknown territory gives
// UICTLDISTRICT_REGIONS, which callers must rule out before using the result as an index. Read
// holds the reverse mapping and has to change together with this one.
uint32_t UiCtlDistrictRegionOf(int32_t territory) {
    switch (territory) {
    case 0: return 0;
    case 6: return 1;
    case 5: return 2;
    case 1:
    case 3:
    case 4: return 3;
    case 2: return 4;
    case TERRITORY_INTL: return 5;
    default: return UICTLDISTRICT_REGIONS;
    }
}

// Territories 1, 3, 4, 5 and 6 show one fixed language whatever is passed in, and the others show
// the language itself. Within region 3 the values 1, 6 and 8 differ, which lets Read find the
// territory again from the language.
int32_t UiCtlDistrictShownLanguage(int32_t territory, int32_t language) {
    switch (territory) {
    case 1: return 1;
    case 3: return 6;
    case 4: return 8;
    case 5:
    case 6: return 7;
    default: return language;
    }
}

uint32_t UiCtlDistrictProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlDistrict>(hdr, param, result);
}

uint32_t UiCtlDistrictSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlDistrictSelect>(hdr, param, result);
}
