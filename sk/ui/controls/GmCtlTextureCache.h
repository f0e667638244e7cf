// The interface's texture cache: textures loaded by archive file id, counted
// by who uses them, and kept while idle in least-recently-used order until
// the owner trims the cache. Its one instance is the skill icons' cache of
// the skill image (GmCtlSkillImage.h).
//
// A record is born idle (Preload) or referenced (AddRef), moves to the most
// recently used end whenever a texture handle is handed out, and dies only in
// Trim or in the destructor: nothing is evicted implicitly. Handles handed
// out are the caller's to close. Misuse (a texture or a release of an id that
// is not cached or not referenced, file id 0, destroying the cache with
// references outstanding) is an assertion: every caller is our own code.
//
// Game thread only.
#pragma once
#include "base/rtl/Hash.h"
#include "engine/gr/Gr.h"

#include <cstdint>

class CGmCtlTextureCache {
public:
    // Textures loaded after SetConversion become a blank texture of this
    // format and size with the loaded one copied into its top-left corner.
    struct Conversion {
        uint32_t format, width, height;
    };

    CGmCtlTextureCache();
    ~CGmCtlTextureCache();
    CGmCtlTextureCache(const CGmCtlTextureCache&)            = delete;
    CGmCtlTextureCache& operator=(const CGmCtlTextureCache&) = delete;

    // Copies the conversion, or drops it (null).
    void SetConversion(const Conversion* conversion);
    // One more reference on the file's texture, loading it when it is not
    // cached; with texture, a new handle of it there, and the record becomes
    // the most recently used.
    void AddRef(uint32_t fileId, HGrTexture* texture = nullptr);
    // A new handle of a referenced record's texture; the record becomes the
    // most recently used.
    void GetTexture(uint32_t fileId, HGrTexture* texture);
    // One reference less; the texture stays cached.
    void Release(uint32_t fileId);
    // Loads the file's texture when it is not cached, idle and in the
    // least-recently-used order as it comes; a cached one is left as it is.
    void Preload(uint32_t fileId);
    // Frees idle records from the least recently used end until at most
    // limit records remain or no idle one is left.
    void Trim(uint32_t limit);

    uint32_t Count() const { return m_textureCount; }
    // The references on a file's record; 0 also when it is not cached.
    uint32_t ReferenceCount(uint32_t fileId) const;
    // The cached file ids from the least to the most recently used (tests).
    uint32_t OrderForTest(uint32_t* fileIds, uint32_t capacity) const;

private:
    struct TextureRecord {
        uint32_t                 fileId;
        THashLink<TextureRecord> link;
        HGrTexture               texture;
        uint32_t                 referenceCount;
        bool                     operator==(uint32_t key) const { return fileId == key; }
    };

    TextureRecord* FindOrCreate(uint32_t fileId);
    HGrTexture     Load(uint32_t fileId) const;
    void           MoveToTail(TextureRecord* record);
    void           Free(TextureRecord* record);

    THashTable<TextureRecord, uint32_t> m_textureTable;
    uint32_t                            m_textureCount = 0;
    Conversion*                         m_conversion   = nullptr;
};
