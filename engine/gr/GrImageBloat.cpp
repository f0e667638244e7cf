// The downloader's expansion of "ATEX" textures through the image front end.
#include "engine/gr/GrImage.h"

#include <cstring>

uint32_t GrImageBloat(uint32_t bytes, const void* data, TArray<uint8_t>* fileData, void** state) {
    uint32_t magic = 0;
    if (state && *state)
        return IGrImageAtexBloat(bytes, data, fileData, state);
    if (bytes >= 4 && data)
        memcpy(&magic, data, 4);
    if (magic != IMG_ATEX_MAGIC) {
        if (state)
            *state = nullptr;
        return 0;
    }
    return IGrImageAtexBloat(bytes, data, fileData, state);
}
