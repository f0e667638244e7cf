// The model preload queue: asks for model files ahead of time, so that the
// archive read and the model creation are done before the model is needed.
//
// An archive file without a run-time stream, a plain path and a file whose
// geometry is already cached count as ready at once. Any other file gets an
// entry whose run-time stream is read asynchronously; once the read is done
// the entry makes the model and keeps it. The per-frame step completes
// finished reads and, while the queue holds more than 32 entries, drops the
// least recently asked-for entries that are not still reading.
//
// Game thread only.
#pragma once
#include <cstdint>

constexpr uint32_t MODEL_PRELOAD_KEEP = 32;

// True when the model file is ready to be made without waiting.
bool ModelPreload(const wchar_t* path);
void ModelPreloadUpdate();
// Destroys every entry (closing its file and its model).
void     ModelPreloadShutdown();
uint32_t ModelPreloadGetCount();
