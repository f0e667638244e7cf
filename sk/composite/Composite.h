// Composite character models.
#pragma once
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"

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
// The 17-word appearance summary of a player composite (null: the current
// player's).
void CompositeGetSummary(const void* composite, uint32_t out[17]);

// The interface textures of an item, of a PvP item row (ConstItemPvpGetItem)
// in one of its variants and of an unlock row (ConstItemPvpGetUnlock); the
// caller closes them. Null when there is none.
HGrTexture CompositeLoadItemUiTexture(uint32_t itemId);
HGrTexture CompositeLoadPvpItemUiTexture(const uint32_t* row, uint32_t variant);
HGrTexture CompositeLoadUnlockUiTexture(const uint32_t* row);
