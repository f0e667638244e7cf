// The account features behind the unlock windows' account unlock types:
// which features stand behind a type, their free units and the type's name.
// The account client (sk/account) keeps the counts. Game thread.
//
//   type 0: feature 5      type 1: feature 36     type 2: feature 4
//   type 3: features 2, 44 type 4: features 3, 45
#pragma once
#include <cstdint>

constexpr uint32_t ACCOUNT_UNLOCK_TYPES = 5;
constexpr uint32_t UNLOCK_TYPE_NONE     = 5;   // a feature behind no type

// The type of an account feature; UNLOCK_TYPE_NONE for any other feature.
uint32_t UiAccountFeatureToUnlockType(uint32_t feature);
// The free units of a type: the sum over its features (0 past the types).
uint32_t UiAccountFeatureGetAvailable(uint32_t type);
// The text of a type's name (its first feature's); 100298 (no text) past
// the types.
uint32_t UiAccountFeatureGetNameId(uint32_t type);
// What the game view shows as the most a gained feature gives: the type's
// name text.
uint32_t UiAccountFeatureGetMax(uint32_t type);
