// The dye window's rules: the warnings in their order, the colour
// signature, the mix's last four nibbles and a dye stack that fills at most
// its quantity of slots.
#include "sk/ui/game/GmDye.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GmDye, WarningsComeInTheirOrder) {
    const struct {
        uint32_t item;
        bool     dyed;
        uint32_t itemColour;
        uint32_t colours[GM_DYE_SLOTS];
        uint32_t warning;
    } cases[] = {
        {0, false, 0, {0x12, 3, 0, 0}, GM_DYE_WARN_NO_ITEM},          // no item wins over everything
        {7, false, 0, {0, 0, 0, 0}, GM_DYE_WARN_NO_DYE},
        {7, false, 0, {0x12, 3, 0, 0}, GM_DYE_WARN_MIXED_KIND},       // a two-colour and a one-colour dye
        {7, false, 0, {5, 5, 0, 0}, GM_DYE_WARN_ONE_COLOUR},          // two of the same colour
        {7, false, 0, {0, 0x55, 0, 0}, GM_DYE_WARN_ONE_COLOUR},
        {7, true, 0x35, {3, 5, 0, 0}, GM_DYE_WARN_SAME},              // the colours it has, in another order
        {7, false, 0x35, {3, 5, 0, 0}, GM_DYE_NO_WARNING},            // not dyed yet
        {7, true, 0x36, {3, 5, 0, 0}, GM_DYE_NO_WARNING},
        {7, false, 0, {3, 0, 5, 0}, GM_DYE_NO_WARNING},
        {7, false, 0, {4, 0, 0, 0}, GM_DYE_NO_WARNING},               // one single colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.warning, GmDyeWarning(c.item, c.dyed, c.itemColour, c.colours))
            << "item " << c.item << " colours " << c.colours[0] << "," << c.colours[1] << "," << c.colours[2];
}

TEST(GmDye, TheSignatureIgnoresOrderAndTheMixKeepsFourNibbles) {
    EXPECT_EQ(0u, GmDyeColorSignature(0));
    EXPECT_EQ(GmDyeColorSignature(0x123), GmDyeColorSignature(0x312));
    EXPECT_NE(GmDyeColorSignature(0x112), GmDyeColorSignature(0x122));
    EXPECT_EQ(3u << 2, GmDyeColorSignature(0x111)) << "three of colour 1";
    EXPECT_EQ(1u << 4, GmDyeColorSignature(0x1111)) << "a fourth equal colour sets the next field's low bit";

    const uint32_t two[GM_DYE_SLOTS] = {3, 0, 5, 0};
    EXPECT_EQ(0x35u, GmDyeMix(two)) << "the first dye in the higher nibble";
    const uint32_t five[GM_DYE_SLOTS] = {0x21, 0x43, 5, 0};   // nibbles 1 2 3 4 5
    EXPECT_EQ(0x2345u, GmDyeMix(five)) << "the last four of five nibbles";
}

TEST(GmDye, ADyeStackFillsAtMostItsQuantityOfSlots) {
    uint32_t slots[GM_DYE_SLOTS] = {31, 0, 0, 0};
    EXPECT_EQ(0u, GmDyePlace(slots, 1, 31, 2));
    EXPECT_EQ(1u << 1, GmDyePlace(slots, 2, 31, 2)) << "the slot where the count reaches the stack gives it up";
    EXPECT_EQ((std::vector<uint32_t>{31, 0, 31, 0}), std::vector<uint32_t>(slots, slots + GM_DYE_SLOTS));
    EXPECT_EQ(0u, GmDyePlace(slots, 3, 40, 1)) << "another dye";
    EXPECT_EQ(0u, GmDyePlace(slots, 0, 0, 0)) << "emptied";
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 31, 40}), std::vector<uint32_t>(slots, slots + GM_DYE_SLOTS));
}

}  // namespace
