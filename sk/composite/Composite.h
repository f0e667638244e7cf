// Composite character models.
#pragma once
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"

#include <cstdint>

HANDLE_DECLARE(HCompositePlayer);

// Loads the composite-model data (archive file 13290).
void CompositeStartup();
// Releases the composite cache and data.
void CompositeShutdown();
// Polls the composite models waiting for their files.
void CompositeUpdatePending(float seconds);
// The player composite that item models and summaries refer to (reference
// counted; the previous one is released); null for none.
void CompositeSetCurrentPlayer(HCompositePlayer composite);
// The geometry file id of an item composite for the current player
// composite; 0 when there is none.
uint32_t CompositeGetItemGeometry(uint32_t itemCompositeId);
// The 17-word appearance summary of a player composite (null: the current
// player's).
void CompositeGetSummary(const void* composite, uint32_t out[17]);
// The packed dyes of the nine equipment slots of a player composite (null:
// the current player's); zeros for none.
void CompositeGetSlotDyes(const void* composite, uint32_t out[9]);

// The interface textures of an item, of a PvP item row (ConstItemPvpGetItem)
// in one of its variants and of an unlock row (ConstItemPvpGetUnlock); the
// caller closes them. Null when there is none. An icon file flagged
// ITEM_FLAG_COMPOSITE is a composite id and gives that composite's interface
// texture; the variant does not change the texture.
HGrTexture CompositeLoadItemUiTexture(uint32_t itemId);
HGrTexture CompositeLoadPvpItemUiTexture(const uint32_t* row, uint32_t variant);
HGrTexture CompositeLoadUnlockUiTexture(const uint32_t* row);
// The interface texture of a composite id; null when it has none.
HGrTexture CompositeLoadUiTextureById(uint32_t compositeId);
