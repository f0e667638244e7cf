// The inventory controls' rules as tables: the drop effect of every drag
// kind over a slot by its flags and item (salvage included), when a press
// turns into a drag and of which kind, the image's display bits, the bag
// grid's columns, offsets and cells for a few widths, and what a use of an
// item starts.
#include "sk/char/CharData.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"

#include <gtest/gtest.h>

namespace {

// Items are built by position, so this list must keep the field order of GmInvSlotItem; a field
// added in the middle would shift the values after it. The defaults are neutral, with no bag slot,
// equipment slot, modifier class or formula, so a rule fires only on what a test sets on top.
GmInvSlotItem Item(uint32_t id, uint32_t type = 0) {
    return {id, type, 0, ITEM_BAG_SLOT_NONE, false, false, 0, ITEM_EQUIP_SLOT_NONE, ITEM_MODIFIER_CLASS_NONE,
            ITEM_FORMULA_NONE, false, 0};
}
// Sets canEquip together with the class bits. The equipment rows match these bits against the
// slot's classes: 0x4 over a slot of 0x4 equips, over a slot of 0x8 it does nothing.
GmInvSlotItem Wearable(uint32_t id, uint32_t classes) {
    GmInvSlotItem item = Item(id);
    item.canEquip      = true;
    item.equipClass    = classes;
    return item;
}
// A wearable item that also has an equipment slot, which is what tells it from Wearable(id, 0x4).
// That difference alone turns the move onto a filled bag slot into a refusal.
GmInvSlotItem Worn(uint32_t id) {
    GmInvSlotItem item = Wearable(id, 0x4);
    item.equipSlot     = 2;
    return item;
}
// The bag slot number matters to the rules: in the rows below a bag in slot 1 lets an item move
// in, while one in slot 4 takes only an item that can be worn. With full set, only a slot that
// accepts full bags takes it.
GmInvSlotItem Bag(uint32_t id, uint32_t bagSlot, bool full = false) {
    GmInvSlotItem item = Item(id, ITEM_TYPE_BAG);
    item.bagSlot       = bagSlot;
    item.bagHasItems   = full;
    return item;
}
// Takes its item by value and returns the changed copy, so the helpers nest, as in Flagged(Item(5,
// 8), 0x4000000), and the argument keeps its own flags.
GmInvSlotItem Flagged(GmInvSlotItem item, uint32_t flags) {
    item.flags = flags;
    return item;
}
// ownUsable is what the dye rows turn on: Usable(7) gives GM_DROP_DYE, the plain Item(7) gives
// GM_DROP_NONE.
GmInvSlotItem Usable(uint32_t id) {
    GmInvSlotItem item = Item(id);
    item.ownUsable     = true;
    return item;
}
// A salvage target: its formula, flags and type.
GmInvSlotItem Target(uint32_t formula, uint32_t flags, uint32_t type = 0) {
    // Id 50 differs from the kit's id 60, so no salvage row is decided by an item being dropped
    // onto itself.
    GmInvSlotItem item = Flagged(Item(50, type), flags);
    item.formula       = formula;
    return item;
}
// Used for a component bound to a type. Item leaves targetType at 0, and a type 8 item with that 0
// can still be salvaged, while one with 26 cannot.
GmInvSlotItem Component(GmInvSlotItem item, uint32_t targetType) {
    item.targetType = targetType;
    return item;
}
// The tool class goes into modifierClass; type 29 is the type the tool rows use as well.
GmInvSlotItem Kit(uint32_t toolClass) {
    GmInvSlotItem kit = Item(60, 29);
    kit.modifierClass = toolClass;
    return kit;
}

// The flags of a normal bag cell. They include the refusal of a worn item over a filled slot,
// which a slot with GM_INV_SLOT_ACCEPT_ITEM alone does not have.
constexpr uint32_t BAG_FLAGS  = GM_INV_BAG_SLOT_FLAGS;
// The bag-bar rows use this set, which takes items and both empty and full bags, so that a refusal
// there comes from the bag held and not from a missing accept flag.
constexpr uint32_t BAR_FLAGS  = GM_INV_SLOT_ACCEPT_EMPTY_BAG | GM_INV_SLOT_ACCEPT_FULL_BAG | GM_INV_SLOT_ACCEPT_ITEM;
constexpr uint32_t LOCKED     = GM_INV_SLOT_LOCKED;
// Item id 0 means no item, both for the slot's content and for a value drag, which carries no
// item.
const GmInvSlotItem EMPTY     = Item(0);

// One drop: the slot (flags, classes, held), what is dragged over it (kind, dragged, fits) and the
// two results, the returned effect and the pending item.
struct DropCase {
    const char*   what;
    uint32_t      kind;
    // flags say what the slot accepts, and classes are the equipment class bits it takes. Rows
    // with classes of 0 are not equipment slots.
    uint32_t      flags, classes;
    GmInvSlotItem held, dragged;
    // Passed in as the answer to whether a component fits the held item. It is necessary but not
    // sufficient: a component that fits is still refused on itself, and when it has 0x4000000 and
    // the item lacks 0x8000000.
    bool          fits;
    uint32_t      effect;
    bool          pending;   // the dragged item is accepted for a move
};

}  // namespace

TEST(GmInvSlotRules, DropEffectsByKindSlotAndFlags) {
    // Neighbouring rows mostly differ in one input, so a failure points at one rule. Keep them in
    // such pairs when adding a case: the full bag, for example, is refused with
    // GM_INV_SLOT_ACCEPT_EMPTY_BAG and moved with GM_INV_SLOT_ACCEPT_FULL_BAG, with the rest
    // unchanged.
    const DropCase cases[] = {
        {"value on an empty slot", GM_DRAG_VALUE, BAG_FLAGS, 0, EMPTY, EMPTY, false, GM_DROP_MOVE, false},
        {"value on a filled slot", GM_DRAG_VALUE, BAG_FLAGS, 0, Item(7), EMPTY, false, GM_DROP_NONE, false},
        {"item into an empty bag slot", GM_DRAG_ITEM, BAG_FLAGS, 0, EMPTY, Item(5), false, GM_DROP_MOVE, true},
        {"item onto its own slot", GM_DRAG_ITEM, BAG_FLAGS, 0, Item(5), Item(5), false, GM_DROP_NONE, false},
        {"item onto another, unworn", GM_DRAG_ITEM, BAG_FLAGS, 0, Item(7), Item(5), false, GM_DROP_MOVE, true},
        {"worn item onto a filled bag slot", GM_DRAG_ITEM, BAG_FLAGS, 0, Item(7), Worn(5), false, GM_DROP_NONE, false},
        {"worn item into an empty bag slot", GM_DRAG_ITEM, BAG_FLAGS, 0, EMPTY, Worn(5), false, GM_DROP_MOVE, true},
        {"worn item onto a slot without 0x200", GM_DRAG_ITEM, GM_INV_SLOT_ACCEPT_ITEM, 0, Item(7), Worn(5), false,
         GM_DROP_MOVE, true},
        {"no flag 4: nothing", GM_DRAG_ITEM, 0, 0, EMPTY, Item(5), false, GM_DROP_NONE, false},
        {"equipment slot of its class", GM_DRAG_ITEM, 0, 0x4, EMPTY, Wearable(5, 0x4), false, GM_DROP_EQUIP, false},
        {"equipment slot of another class", GM_DRAG_ITEM, 0, 0x8, EMPTY, Wearable(5, 0x4), false, GM_DROP_NONE, false},
        {"the item already worn there equips", GM_DRAG_ITEM, 0, 0x4, Worn(5), Worn(5), false, GM_DROP_EQUIP, false},
        {"locked slot equips nothing", GM_DRAG_ITEM, LOCKED, 0x4, EMPTY, Wearable(5, 0x4), false, GM_DROP_NONE, false},
        {"bag-bar slot over a bag in use", GM_DRAG_ITEM, BAR_FLAGS, 0, Bag(9, 1), Item(5), false, GM_DROP_MOVE, true},
        {"the pack's bag refuses what cannot be worn", GM_DRAG_ITEM, BAR_FLAGS, 0, Bag(9, 4), Item(5), false,
         GM_DROP_NONE, false},
        {"the pack's bag takes what can be worn", GM_DRAG_ITEM, BAR_FLAGS, 0, Bag(9, 4), Wearable(5, 0x4), false,
         GM_DROP_MOVE, true},
        {"empty bag where empty bags go", GM_DRAG_BAG, GM_INV_SLOT_ACCEPT_EMPTY_BAG, 0, EMPTY, Bag(8, 2), false,
         GM_DROP_MOVE, true},
        {"full bag where only empty bags go", GM_DRAG_BAG, GM_INV_SLOT_ACCEPT_EMPTY_BAG, 0, EMPTY, Bag(8, 2, true),
         false, GM_DROP_NONE, false},
        {"full bag where full bags go", GM_DRAG_BAG, GM_INV_SLOT_ACCEPT_FULL_BAG, 0, EMPTY, Bag(8, 2, true), false,
         GM_DROP_MOVE, true},
        {"bag onto its own slot", GM_DRAG_BAG, BAR_FLAGS, 0, Bag(8, 2), Bag(8, 2), false, GM_DROP_BAG_IN_USE, false},
        {"bag onto the pack's bag", GM_DRAG_BAG, BAR_FLAGS, 0, Bag(9, 4), Bag(8, 2), false, GM_DROP_NONE, false},
        {"component that fits", GM_DRAG_UPGRADE, BAG_FLAGS, 0, Item(7), Item(5, 8), true, GM_DROP_UPGRADE, false},
        {"component that does not fit", GM_DRAG_UPGRADE, BAG_FLAGS, 0, Item(7), Item(5, 8), false, GM_DROP_NONE, false},
        {"category component on an item without its flag", GM_DRAG_UPGRADE, BAG_FLAGS, 0, Item(7),
         Flagged(Item(5, 8), 0x4000000), true, GM_DROP_NONE, false},
        {"category component on an item with its flag", GM_DRAG_UPGRADE, BAG_FLAGS, 0, Flagged(Item(7), 0x8000000),
         Flagged(Item(5, 8), 0x4000000), true, GM_DROP_UPGRADE, false},
        {"component onto itself", GM_DRAG_UPGRADE, BAG_FLAGS, 0, Item(5, 8), Item(5, 8), true, GM_DROP_NONE, false},
        {"dye on an own usable item", GM_DRAG_DYE, BAG_FLAGS, 0, Usable(7), Item(5, 10), false, GM_DROP_DYE, false},
        {"dye on another's item", GM_DRAG_DYE, BAG_FLAGS, 0, Item(7), Item(5, 10), false, GM_DROP_NONE, false},
        {"dye over a bag in use", GM_DRAG_DYE, BAR_FLAGS, 0, Bag(9, 1), Item(5, 10), false, GM_DROP_BAG_IN_USE, false},
        {"tool on another item", GM_DRAG_TOOL, BAG_FLAGS, 0, Item(7), Item(5, 29), false, GM_DROP_USE_ON, false},
        {"tool on a bag in use", GM_DRAG_TOOL, BAR_FLAGS, 0, Bag(9, 1), Item(5, 29), false, GM_DROP_USE_ON, false},
        {"tool on an empty slot", GM_DRAG_TOOL, BAG_FLAGS, 0, EMPTY, Item(5, 29), false, GM_DROP_NONE, false},
        {"tool on itself", GM_DRAG_TOOL, BAG_FLAGS, 0, Item(5, 29), Item(5, 29), false, GM_DROP_NONE, false},
        {"an item of type 21 has no target rule", GM_DRAG_USE_ON, BAG_FLAGS, 0, Item(7), Item(5, 21), false,
         GM_DROP_NONE, false},
    };
    for (const DropCase& c : cases) {
        // 99 is neither 0 nor the id of a dragged item in the table, so a call that returns
        // without writing pending fails, also on a refused drop.
        uint32_t pending = 99;
        const GmInvSlotState slot = {c.flags, c.classes, c.held};
        EXPECT_EQ(c.effect, GmInvSlotDropEffect(slot, c.kind, c.dragged, c.fits, &pending)) << c.what;
        // Pending is the dragged item's id for an accepted move and 0 otherwise. Equip, dye,
        // upgrade and use-on leave it at 0 although they are valid drops, so it can't stand in for
        // "the drop does something".
        EXPECT_EQ(c.pending ? c.dragged.item : 0u, pending) << c.what;
    }
}

TEST(GmInvSlotRules, SalvageKitEffects) {
    // A formula of NONE means there are no materials to take, which leaves the parts flags to
    // decide.
    constexpr uint32_t NONE = ITEM_FORMULA_NONE;
    struct Case {
        const char*   what;
        // With kit class 2, materials alone give GM_DROP_SALVAGE_ALT, and materials joined by flag
        // 0x10000 or 0x20000 give GM_DROP_SALVAGE. The later rows each add one reason to refuse: a
        // flag, a type or a target type.
        GmInvSlotItem target;
        // The same target can change its answer with the class: Target(5, 0) gives
        // GM_DROP_SALVAGE_ALT to class 2 and nothing to class 6.
        uint32_t      kitClass;
        uint32_t      effect;
    } cases[] = {
        {"materials only", Target(5, 0), 2, GM_DROP_SALVAGE_ALT},
        {"materials and a rare flag", Target(5, 0x20000), 2, GM_DROP_SALVAGE},
        {"materials and offered parts", Target(5, 0x10000), 2, GM_DROP_SALVAGE},
        {"parts only", Target(NONE, 0x10000), 2, GM_DROP_SALVAGE},
        {"parts only, kit class 3", Target(NONE, 0x100000), 3, GM_DROP_SALVAGE_ALT},
        {"nothing to take", Target(NONE, 0), 2, GM_DROP_NONE},
        {"parts that need materials", Target(NONE, 0x10000 | 0x800000), 2, GM_DROP_NONE},
        {"a kit of class 6 takes no materials", Target(5, 0), 6, GM_DROP_NONE},
        {"flag 0x100 keeps the materials", Target(5, 0x100), 2, GM_DROP_NONE},
        {"flag 0x1000 keeps the materials", Target(5, 0x1000), 2, GM_DROP_NONE},
        {"a PvP item", Target(5, 0x10000000), 2, GM_DROP_NONE},
        {"a tool", Target(5, 0, 29), 2, GM_DROP_NONE},
        {"type 9", Target(5, 0, 9), 2, GM_DROP_NONE},
        {"type 18", Target(5, 0, 18), 2, GM_DROP_NONE},
        {"type 31", Target(5, 0, 31), 2, GM_DROP_NONE},
        {"a bag", Target(5, 0, 3), 2, GM_DROP_NONE},
        {"a component that applies to a type", Component(Target(5, 0, 8), 26), 2, GM_DROP_NONE},
        {"a component of no target type", Target(5, 0, 8), 2, GM_DROP_SALVAGE_ALT},
    };
    for (const Case& c : cases) {
        uint32_t pending = 0;
        // BAG_FLAGS and no classes in each row, so the slot itself never explains a difference
        // between two results.
        const GmInvSlotState slot = {BAG_FLAGS, 0, c.target};
        EXPECT_EQ(c.effect, GmInvSlotDropEffect(slot, GM_DRAG_SALVAGE, Kit(c.kitClass), false, &pending)) << c.what;
    }
    // The two slots that hold no ordinary item: an empty one gives no effect, while a bag in use
    // gives an effect of its own.
    uint32_t pending = 0;
    EXPECT_EQ(GM_DROP_NONE, GmInvSlotDropEffect({BAG_FLAGS, 0, EMPTY}, GM_DRAG_SALVAGE, Kit(2), false, &pending));
    EXPECT_EQ(GM_DROP_BAG_IN_USE, GmInvSlotDropEffect({BAR_FLAGS, 0, Bag(9, 1)}, GM_DRAG_SALVAGE, Kit(2), false, &pending))
        << "a bag in use is no salvage target, and the drop is refused";
}

TEST(GmInvSlotRules, DragStartKindBitsAndUpgradeMode) {
    // x and y are the pointer's offset from the press. A drag needs 3 units: 3 along one axis
    // starts it, 2.9 does not, and 2,2 does not either, since its length is about 2.83. The
    // offsets are not simply added, as 2 + 2 would pass. An empty or locked slot does not start
    // one even at 10,10.
    struct Start {
        float    x, y;
        uint32_t item, flags;
        bool     starts;
    } starts[] = {
        {3, 0, 5, 0, true},    {0, -3, 5, 0, true}, {2, 2, 5, 0, false}, {2.9f, 0, 5, 0, false},
        {10, 10, 0, 0, false}, {10, 10, 5, LOCKED, false}, {10, 10, 5, BAG_FLAGS, true},
    };
    // The press is at 20,30 rather than at the origin, so a rule that looked at the pointer's
    // position instead of its movement would fail.
    for (const Start& s : starts)
        EXPECT_EQ(s.starts, GmInvSlotDragStarts(20, 30, 20 + s.x, 30 + s.y, s.item, s.flags)) << s.x << "," << s.y;
    // Only the bag type has a drag kind of its own here; ITEM_TYPES, used as a type, falls back to
    // the plain item drag instead of failing.
    EXPECT_EQ(GM_DRAG_BAG, GmInvSlotDragKind(ITEM_TYPE_BAG));
    EXPECT_EQ(GM_DRAG_ITEM, GmInvSlotDragKind(0));
    EXPECT_EQ(GM_DRAG_ITEM, GmInvSlotDragKind(ITEM_TYPES));

    // Background 15 adds no bits of its own, with or without an item, so the rows that use it show
    // what one flag or state adds. The rows with 10, 13 and 16 show the frame bits: 13 gives 3
    // with an item, 10 gives 1 only while the slot is empty.
    struct Bits {
        uint32_t flags, background, item;
        bool     highlight, marked;
        uint32_t bits;
    } bits[] = {
        {0x800, 15, 1, false, false, GMCTLITEMIMAGE_STACK},
        {0x20 | 0x40 | 0x80, 15, 1, false, false,
         GMCTLITEMIMAGE_MARK_A | GMCTLITEMIMAGE_MARK_B | GMCTLITEMIMAGE_TIP_BELOW},
        {0, 15, 1, true, false, GMCTLITEMIMAGE_OVERLAY_1},
        {0x400, 15, 1, false, false, GMCTLITEMIMAGE_OVERLAY_1},
        {0, 15, 1, false, true, GMCTLITEMIMAGE_CELL_2},
        {0x1000 | 0x8, 13, 0, false, false, GMCTLITEMIMAGE_CELL_2},   // dragging: no frame bits
        {0x8, 13, 0, false, false, 6},
        {0, 13, 1, false, false, 3},
        {0, 16, 1, false, false, 3},
        {0, 10, 0, false, false, 1},
        {0, 15, 0, false, false, 0},
        {0, 10, 1, false, false, 0},
    };
    for (const Bits& b : bits)
        EXPECT_EQ(b.bits, GmInvSlotDisplayBits(b.flags, b.background, b.item, b.highlight, b.marked))
            << std::hex << b.flags << " " << std::dec << b.background;

    // The flags are tried in order and the first hit wins: 0x10000 gives 0, then 0x100000 gives 1,
    // then 0x4000000 gives 2, and none of them gives 3. The first two calls set two flags at once
    // to pin that order.
    EXPECT_EQ(0u, GmInvSlotUpgradeMode(0x10000 | 0x100000));
    EXPECT_EQ(1u, GmInvSlotUpgradeMode(0x100000 | 0x4000000));
    EXPECT_EQ(2u, GmInvSlotUpgradeMode(0x4000000));
    EXPECT_EQ(3u, GmInvSlotUpgradeMode(0));
}

// The slot backgrounds of a player whose appearance value 6 is set are the
// second art; the other values do not count.
TEST(GmInvSlotRules, TheSecondBackgroundArtFollowsAppearanceValueSix) {
    // The packed values are ORed into one word. With three other values set, a check of the whole
    // word against zero would wrongly pick the second art.
    const uint32_t others = CharDataAppearancePack(CHAR_APPEARANCE_PROFESSION, 3) |
                            CharDataAppearancePack(CHAR_APPEARANCE_RACE, 1) | CharDataAppearancePack(0, 5);
    EXPECT_EQ(GM_INV_SLOT_ART, GmInvSlotBackgroundArt(0));
    EXPECT_EQ(GM_INV_SLOT_ART, GmInvSlotBackgroundArt(others));
    EXPECT_EQ(GM_INV_SLOT_ART_ALT, GmInvSlotBackgroundArt(others | CharDataAppearancePack(CHAR_APPEARANCE_SEX, 1)));
}

// Each group of target types has its two sounds by the component's flags;
// other types and components with neither flag share the default.
TEST(GmInvSlotRules, UpgradeSoundsFollowTheTargetTypeAndFlags) {
    // The row with 0x110000 has both flags and expects the sound of 0x10000, so that flag is
    // looked at first. Types 0, 3 and 28 have a flag but no group, and type 2 without flags has a
    // group but no flag; both ways end at the default sound.
    struct {
        uint32_t type, flags, sound;
    } const cases[] = {
        {2, 0x10000, 91611},  {2, 0x100000, 91612},  {5, 0x10000, 91613},   {15, 0x100000, 91616},
        {26, 0x10000, 91617}, {27, 0x10000, 91619},  {32, 0x100000, 91620}, {35, 0x10000, 91621},
        {36, 0x100000, 91622}, {2, 0x110000, 91611}, {2, 0, GM_INV_SLOT_SOUND_UPGRADE},
        {3, 0x10000, GM_INV_SLOT_SOUND_UPGRADE}, {0, 0x100000, GM_INV_SLOT_SOUND_UPGRADE},
        {28, 0x10000, GM_INV_SLOT_SOUND_UPGRADE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sound, GmInvSlotUpgradeSound(c.type, c.flags)) << c.type << " " << std::hex << c.flags;
}

TEST(GmInvBagRules, GridColumnsOffsetsCellsAndSizes) {
    // Columns are 5 unless GM_INV_BAG_WIDE is set, then width / 41 rounded down. With
    // GM_INV_BAG_CONTINUOUS the offset is previous % columns, the cells already taken in the
    // shared row: 7 % 5 = 2, 20 % 7 = 6.
    struct Grid {
        float    width;
        uint32_t styles, previous;
        uint32_t columns, offset;
        // The gap above the first row: 4 for a separate bag, 2 for a continuous one that starts a
        // new row, and 0 for one that carries on a row begun by the bags before it.
        float    inset;
    } grids[] = {
        {500, 0, 0, 5, 0, 4},
        {300, GM_INV_BAG_WIDE, 0, 7, 0, 4},     // 300 / 41 = 7.3
        {410, GM_INV_BAG_WIDE, 0, 10, 0, 4},
        {100, GM_INV_BAG_WIDE, 0, 5, 0, 4},     // at least 5
        {200, GM_INV_BAG_CONTINUOUS, 7, 5, 2, 0},
        {200, GM_INV_BAG_CONTINUOUS, 10, 5, 0, 2},
        {200, GM_INV_BAG_CONTINUOUS, 0, 5, 0, 2},
        {300, GM_INV_BAG_CONTINUOUS | GM_INV_BAG_WIDE, 20, 7, 6, 0},
        {200, 0, 7, 5, 0, 4},                   // without 0x4000 the bags before do not count
    };
    for (const Grid& g : grids) {
        const GmInvBagGrid grid = GmInvBagGridFor(g.width, g.styles, g.previous);
        EXPECT_EQ(g.columns, grid.columns) << g.width << " " << g.styles;
        EXPECT_EQ(g.offset, grid.offset) << g.width << " " << g.styles;
        EXPECT_EQ(g.inset, grid.topInset) << g.width << " " << g.styles;
    }

    // A row is 50 high, and a separate bag adds 6: 20 slots make 4 rows, 4 * 50 + 6 = 206. A
    // continuous bag adds nothing and counts only rows of its own: after 7 slots, 4 more put 3 in
    // the row above and 1 in a new row, so 50. With no rows left the height is 1, not 0.
    struct Size {
        uint32_t styles, previous, slots;
        float    width, height;
    } sizes[] = {
        {0, 0, 20, 211, 206},
        {0, 0, 3, 211, 56},
        {0, 0, 0, 211, 1},                          // a bag with no slots
        {GM_INV_BAG_CONTINUOUS, 0, 0, 211, 1},
        {GM_INV_BAG_CONTINUOUS, 0, 10, 211, 100},
        {GM_INV_BAG_CONTINUOUS, 7, 10, 211, 100},   // 3 in the row above, 7 in two rows
        {GM_INV_BAG_CONTINUOUS, 7, 3, 211, 1},      // all in the row above
        {GM_INV_BAG_CONTINUOUS, 7, 4, 211, 50},
    };
    for (const Size& s : sizes) {
        // The width 200 does not reach the result: without GM_INV_BAG_WIDE the grid has 5 columns,
        // and the measured width is 211 in each row.
        const FrameSize size = GmInvBagMeasure(GmInvBagGridFor(200, s.styles, s.previous), s.styles, s.slots);
        EXPECT_EQ(s.width, size.width) << s.styles << " " << s.previous << " " << s.slots;
        EXPECT_EQ(s.height, size.height) << s.styles << " " << s.previous << " " << s.slots;
    }

    // y grows upwards, so the first row has the highest values. A cell is 39 by 48 and cells
    // repeat every 41 across and 50 down: slot 4 of a separate bag starts at 4 + 4 * 41 = 168, and
    // its top is 106 - 4 = 102.
    struct Cell {
        uint32_t styles, previous;
        float    height;
        uint32_t slot;
        // Written as left, bottom, right, top, the order the four checks below read it in.
        FrameRect rect;
    } cells[] = {
        {0, 0, 106, 0, {4, 54, 43, 102}},
        {0, 0, 106, 4, {168, 54, 207, 102}},
        {0, 0, 106, 5, {4, 4, 43, 52}},
        {GM_INV_BAG_CONTINUOUS, 0, 100, 0, {4, 50, 43, 98}},
        {GM_INV_BAG_CONTINUOUS, 7, 100, 0, {86, 100, 125, 148}},   // above the view's own top
        {GM_INV_BAG_CONTINUOUS, 7, 100, 2, {168, 100, 207, 148}},
        {GM_INV_BAG_CONTINUOUS, 7, 100, 3, {4, 50, 43, 98}},
        {GM_INV_BAG_CONTINUOUS, 7, 100, 9, {45, 0, 84, 48}},
    };
    for (const Cell& c : cells) {
        // After 7 slots the offset is 2, so slot 0 takes column 2, at 4 + 2 * 41 = 86, one row
        // above the view. Slot 3 has index 5, the first cell of the bag's own first row, and slot
        // 9 has index 11, column 1 of the row after it.
        const FrameRect r = GmInvBagSlotRect(GmInvBagGridFor(200, c.styles, c.previous), c.height, c.slot);
        EXPECT_EQ(c.rect.left, r.left) << c.previous << " slot " << c.slot;
        EXPECT_EQ(c.rect.bottom, r.bottom) << c.previous << " slot " << c.slot;
        EXPECT_EQ(c.rect.right, r.right) << c.previous << " slot " << c.slot;
        EXPECT_EQ(c.rect.top, r.top) << c.previous << " slot " << c.slot;
    }
}

TEST(GmInvBagRules, UsesByTypeAndToolClass) {
    // Type 29 is split by its tool class; the other types are given 10, the value that also stands
    // for no class. Classes 2 and 6 drag as salvage, 1 and 4 as a tool with different cursors, and
    // 7 acts at once.
    struct Case {
        uint32_t type, toolClass;
        uint32_t action, kind, cursor;
    } cases[] = {
        {8, 10, GM_INV_BAG_USE_DRAG, GM_DRAG_UPGRADE, GM_INV_BAG_CURSOR_A},
        {9, 10, GM_INV_BAG_USE_AT_ONCE, 0, GM_INV_BAG_CURSOR_NONE},
        {43, 10, GM_INV_BAG_USE_AT_ONCE, 0, GM_INV_BAG_CURSOR_NONE},
        {10, 10, GM_INV_BAG_USE_DRAG, GM_DRAG_DYE, GM_INV_BAG_CURSOR_B},
        {21, 10, GM_INV_BAG_USE_DRAG, GM_DRAG_USE_ON, GM_INV_BAG_CURSOR_B},
        {29, 1, GM_INV_BAG_USE_DRAG, GM_DRAG_TOOL, GM_INV_BAG_CURSOR_C},
        {29, 2, GM_INV_BAG_USE_DRAG, GM_DRAG_SALVAGE, GM_INV_BAG_CURSOR_NONE},
        {29, 6, GM_INV_BAG_USE_DRAG, GM_DRAG_SALVAGE, GM_INV_BAG_CURSOR_NONE},
        {29, 7, GM_INV_BAG_USE_AT_ONCE, 0, GM_INV_BAG_CURSOR_NONE},
        {29, 4, GM_INV_BAG_USE_DRAG, GM_DRAG_TOOL, GM_INV_BAG_CURSOR_A},
        {29, 10, GM_INV_BAG_USE_NOTHING, 0, GM_INV_BAG_CURSOR_NONE},   // a tool without a class
        {5, 10, GM_INV_BAG_USE_NOTHING, 0, GM_INV_BAG_CURSOR_NONE},
    };
    for (const Case& c : cases) {
        // kind means something only when the action is GM_INV_BAG_USE_DRAG; the other actions are
        // expected to leave it 0 and to ask for no cursor.
        const GmInvBagUse use = GmInvBagUseOf(c.type, c.toolClass);
        EXPECT_EQ(c.action, use.action) << c.type << "/" << c.toolClass;
        EXPECT_EQ(c.kind, use.kind) << c.type << "/" << c.toolClass;
        EXPECT_EQ(c.cursor, use.cursor) << c.type << "/" << c.toolClass;
    }
}
