// Composite character models.
#pragma once

// Loads the composite-model data (archive file 13290).
void CompositeStartup();
// Releases the composite cache and data.
void CompositeShutdown();
// Polls the composite models waiting for their files.
void CompositeUpdatePending(float seconds);
// The 17-word appearance summary of a player composite (null: the current
// player's).
void CompositeGetSummary(const void* composite, uint32_t out[17]);
