// The icon rules of the location tag: which images of which lists a
// mission's icon stacks, by its world, kind, form, mode and progress.
#include "sk/ui/game/map/GmMapCtlLocationTagInt.h"
#include "base/os/Err.h"
#include "sk/char/CharCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapHelpers.h"

namespace {

// Icon kinds (the region type column, or GM_MAP_ICON_LOCKED).
enum : uint32_t {
    KIND_OUTPOST_A = 1, KIND_NAME_ONLY = 2, KIND_GUILD_HALL = 4, KIND_MISSION = 5, KIND_MISSION_B = 6,
    KIND_TOWN_A = 7, KIND_TOWN_B = 8, KIND_TOWN_C = 9, KIND_LOCKED = GM_MAP_ICON_LOCKED, KIND_PORT = 11,
    KIND_OUTPOST_B = 12, KIND_ARENA = 13, KIND_OUTPOST_C = 15, KIND_PROGRESS_A = 17, KIND_PROGRESS_B = 18,
    KIND_CHALLENGE = 19,
};
// These two missions stack two images in each form, while the series 756 to 758, both ends
// included, shows one.
constexpr uint32_t SUCCESSOR_MISSIONS[2] = {374, 383};
constexpr uint32_t SERIES_FIRST = 756, SERIES_LAST = 758;
// Arguments for CharCliGetMissionSet. The alternate mode swaps the first and second set for its
// own pair; the third is read in both modes.
constexpr uint32_t SET_FIRST = 0, SET_SECOND = 1, SET_ALT_FIRST = 2, SET_ALT_SECOND = 3, SET_THIRD = 4;

// --- Rules -------------------------------------------------------------------------------------

const uint32_t* Row(uint32_t mission) {
    // Asserts on a mission without a row, because GetFacts indexes the result straight away.
    const uint32_t* row = GmMapMissionRow(mission);
    ASSERT(row && "mission");
    return row;
}

// A set that is null, or too short to hold the mission, counts as not containing it. The length
// test has to come before BitTest: mission 100 lies in word 3, so the set needs at least four
// words.
bool InSet(uint32_t which, uint32_t mission) {
    const CBitArray* set = CharCliGetMissionSet(which);
    return set && mission / 32 < set->Words() && set->BitTest(mission);
}

GmMapImageToken Token(uint32_t list, uint32_t image, uint32_t pulse = 0) {
    return {IMAGE_TOKEN_TYPE_LIST, list, image, pulse};
}

// Holds references only, so the facts and the array must outlive it. The order of the Add calls is
// the drawing order.
struct Rules {
    const GmMapTagFacts&     f;
    TArray<GmMapImageToken>* out;

    void Add(const GmMapImageToken& t) { out->Add(t); }
    // The mouse swaps images only through List, Blank and FactionFill. Tokens added directly keep
    // the same image whether hovered or not.
    void List(uint32_t list) { Add(Token(list, f.hover ? 1 : 0)); }
    void Blank() { Add({IMAGE_TOKEN_TYPE_BLANK, LOCATION_IMAGE_LISTS, f.hover ? 1u : 0u, 0}); }
    void FactionFill() {
        Add({IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND, LOCATION_IMAGE_LISTS, f.hover ? 1u : 0u, 0});
        Add({IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM, LOCATION_IMAGE_LISTS, f.hover ? 1u : 0u, 0});
    }

    // Decides whether a pulsing image is added. World 0 asks the first mission set, the frontier
    // world and worlds 4 and 5 ask the progress value, and every other world or kind answers
    // false, so missions on worlds 1 and 3 never pulse.
    bool IsUnfinished() const {
        if (f.world == 0 && f.kind == KIND_MISSION)
            return !f.first;
        if ((f.world == GM_MAP_FRONTIER_WORLD && (f.kind == KIND_MISSION || f.kind == KIND_MISSION_B)) ||
            ((f.world == 4 || f.world == 5) && f.kind == KIND_MISSION))
            return f.progress == 0;
        return false;
    }

    void Common() {
        // The port list outranks both form and kind, so the kind of such a place is never looked
        // at here.
        if (f.portList) {
            List(f.compact ? 4 : 3);
            return;
        }
        if (f.compact) {
            uint32_t low, high;
            // low and high bound a half-open range of images in list 1. Kinds not named here add
            // nothing, which leaves the compact icon without images.
            switch (f.kind) {
            case KIND_OUTPOST_A: case KIND_OUTPOST_B: case KIND_OUTPOST_C: low = 10, high = 15; break;
            case KIND_GUILD_HALL: low = 15, high = 16; break;
            case KIND_MISSION: case KIND_MISSION_B: case KIND_TOWN_A: case KIND_TOWN_C: low = 0, high = 5; break;
            case KIND_ARENA: case KIND_CHALLENGE: low = 5, high = 10; break;
            default: return;
            }
            // Spreads missions over the range while giving each one a fixed image: an arena with
            // mission 23 gets 5 + 23 % 5 = 8. A guild hall's range has one entry, so it gets image
            // 15.
            uint32_t image = low + f.mission % (high - low);
            Add(Token(1, image));
            // The pulse takes the same index from list 2, so lists 1 and 2 must keep matching
            // image orders.
            if (IsUnfinished())
                Add(Token(2, image, 1));
            return;
        }
        switch (f.kind) {
        case KIND_OUTPOST_A: case KIND_OUTPOST_B: case KIND_OUTPOST_C: List(11); break;
        case KIND_NAME_ONLY:
            // Outside the alternate mode this kind adds no image at all.
            if (f.alt)
                Add(Token(49, f.third ? 0 : 1));
            break;
        case KIND_GUILD_HALL: List(0); break;
        case KIND_MISSION: {
            const bool alt = f.alt;
            // Marks go under the main icon and the pulse on top. On world 0, outside the alternate
            // mode, a mission in neither set gives list 7 and then pulsing list 8; one in both
            // sets gives 10, 9, 7.
            if (f.second)
                Add(Token(alt ? 53 : 10, 0));
            if (f.first)
                Add(Token(alt ? 52 : 9, 0));
            List(alt ? (f.first && f.second ? 55 : 50) : 7);
            if (IsUnfinished())
                Add(Token(alt ? 51 : 8, 0, 1));
            break;
        }
        case KIND_LOCKED: List(12); break;
        case KIND_PORT: List(5); break;
        case KIND_ARENA: List(13); break;
        case KIND_PROGRESS_A: Add(Token(f.alt ? 56 : 47, f.first ? 1 : 0)); break;
        case KIND_PROGRESS_B: Add(Token(f.alt ? 57 : 48, f.first ? 1 : 0)); break;
        case KIND_CHALLENGE: List(6); break;
        default: Blank(); break;
        }
    }

    // The progress marks and the main icon of a mission on worlds 2, 4 and 5.
    void Marks(uint32_t base, uint32_t mark1, uint32_t mark2, uint32_t mark3, uint32_t pulse) {
        // Progress is compared as a number and the marks add up. On the frontier world a held
        // mission with progress 2 and no mouse gives 16, the two fill images, 18 and 19. In the
        // alternate mode the list arguments are ignored and the main icon comes last, over the
        // marks: progress 3 gives 52, 53, 54, 55.
        const uint32_t d = f.progress;
        const bool     alt = f.alt;
        if (!alt)
            List(base);
        if (f.world == GM_MAP_FRONTIER_WORLD && !alt && f.faction != GM_MAP_FACTION_NONE)
            FactionFill();
        if (d > 0)
            Add(Token(alt ? 52 : mark1, 0));
        if (d > 1)
            Add(Token(alt ? 53 : mark2, 0));
        if (d > 2)
            Add(Token(alt ? 54 : mark3, 0));
        // For the kinds passed in this is true just when progress is 0, so a pulse and a mark
        // never appear together.
        if (IsUnfinished())
            Add(Token(alt ? 51 : pulse, 0, 1));
        if (alt)
            List(d < 3 ? 50 : 55);
    }

    void WithFill(uint32_t list) {
        List(list);
        if (f.faction != GM_MAP_FACTION_NONE)
            FactionFill();
    }

    void World2() {
        switch (f.kind) {
        case KIND_OUTPOST_A: case KIND_OUTPOST_B: case KIND_OUTPOST_C: List(21); break;
        // Common takes its full-form switch here, since Build calls the world methods only when
        // compact and portList are both false.
        case KIND_NAME_ONLY: case KIND_PROGRESS_B: Common(); break;
        case KIND_MISSION: case KIND_MISSION_B: Marks(16, 18, 19, 20, 17); break;
        case KIND_TOWN_A: case KIND_TOWN_C: WithFill(15); break;
        case KIND_LOCKED: WithFill(22); break;
        case KIND_ARENA: WithFill(23); break;
        // Kinds that Common would draw, such as a guild hall or a port, become blank here.
        default: Blank(); break;
        }
    }

    void World4() {
        switch (f.kind) {
        case KIND_OUTPOST_A: List(34); break;
        case KIND_NAME_ONLY: case KIND_PROGRESS_B: Common(); break;
        case KIND_MISSION: Marks(30, 31, 32, 33, 24); break;
        case KIND_TOWN_C: List(29); break;
        case KIND_LOCKED: List(35); break;
        case KIND_ARENA: List(36); break;
        default: Blank(); break;
        }
    }

    void World5() {
        switch (f.kind) {
        case KIND_NAME_ONLY: Common(); break;
        // Shares pulse list 24 with world 4.
        case KIND_MISSION: Marks(39, 40, 41, 42, 24); break;
        case KIND_TOWN_B: List(37); break;
        case KIND_TOWN_C: List(38); break;
        case KIND_LOCKED: List(43); break;
        case KIND_ARENA: List(44); break;
        default: Blank(); break;
        }
    }

    void Build() {
        const uint32_t compact = f.compact ? 1 : 0;
        // The successor flag is tested first, so it overrides world, kind and port list in both
        // forms.
        if (f.flags & GM_MAP_FLAG_SUCCESSOR) {
            if (f.mission == SUCCESSOR_MISSIONS[0] || f.mission == SUCCESSOR_MISSIONS[1]) {
                // The full form stacks lists 25 and 26, the compact form 27 and 28. Only the upper
                // one reacts to the mouse.
                Add(Token(25 + 2 * compact, 0));
                List(26 + 2 * compact);
            } else if (f.mission >= SERIES_FIRST && f.mission <= SERIES_LAST) {
                List(45 + compact);
            } else {
                Blank();
            }
            return;
        }
        // Compact icons and port-list places use the common rules on the known worlds; an unknown
        // world is blank in either form.
        bool special = !f.compact && !f.portList;
        switch (f.world) {
        case 0: case 1: case 3: Common(); break;
        case GM_MAP_FRONTIER_WORLD: special ? World2() : Common(); break;
        case 4: special ? World4() : Common(); break;
        case 5: special ? World5() : Common(); break;
        default: Blank(); break;
        }
    }
};

}  // namespace

void GmMapCtlLocationTagBuildTokens(const GmMapTagFacts& facts, TArray<GmMapImageToken>* images) {
    // Empties the array first, so a caller can reuse it between rebuilds.
    images->SetCount(0);
    Rules{facts, images}.Build();
}

GmMapTagFacts GmMapCtlLocationTagGetFacts(uint32_t mission, bool compact, bool hover) {
    const uint32_t* row = Row(mission);
    GmMapTagFacts   f{};
    f.mission  = mission;
    f.world    = GmMapGetMissionWorld(mission);
    f.kind     = GmMissionGetMapIconKind(mission);
    f.flags    = row[GM_MAP_DATA_FLAGS];
    f.compact  = compact;
    f.portList = (f.flags & GM_MAP_FLAG_PORT_LIST) != 0;
    // Must be set before progress, first and second, which use it to choose between the normal and
    // the alternate records.
    f.alt      = PartyCliIsAltMode();
    f.hover    = hover;
    f.progress = f.alt ? CharCliMissionGetAltModeBits(mission) : CharCliMissionGetBits(mission);
    f.first    = InSet(f.alt ? SET_ALT_FIRST : SET_FIRST, mission);
    f.second   = InSet(f.alt ? SET_ALT_SECOND : SET_SECOND, mission);
    f.third    = InSet(SET_THIRD, mission);
    f.faction  = GmMapGetMissionFaction(mission);
    return f;
}

void GmMapCtlLocationTagBuildImageSet(uint32_t mission, bool compact, bool hover, TArray<GmMapImageToken>* images) {
    GmMapCtlLocationTagBuildTokens(GmMapCtlLocationTagGetFacts(mission, compact, hover), images);
}

