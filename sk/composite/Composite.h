// Composite character models.
#pragma once

// Loads the composite-model data (archive file 13290).
void CompositeStartup();
// Releases the composite cache and data.
void CompositeShutdown();
// Polls the composite models waiting for their files.
void CompositeUpdatePending(float seconds);
