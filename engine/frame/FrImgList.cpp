// Image lists on shared texture pages.
#include "engine/frame/FrImgList.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <algorithm>

namespace {

constexpr uint32_t KEY_IMAGE_LIST   = HandleKey("fril");
constexpr uint32_t PAGE_FLAGS       = 112;
constexpr uint32_t LAYER_FLAGS_PLUS = 0x180;

uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

class CFrameImageList : public CRefObject {
public:
    uint32_t            m_layerCount = 1;
    uint32_t            m_format[FRAME_IMAGE_LIST_LAYERS] = {};
    uint32_t            m_texOp[FRAME_IMAGE_LIST_LAYERS]  = {};
    uint32_t            m_texFlags[FRAME_IMAGE_LIST_LAYERS] = {};
    TArray<HGrTexture>  m_pages[FRAME_IMAGE_LIST_LAYERS];
    TArray<HGrMaterial> m_materials;
    uint32_t            m_imgDims[2]  = {};
    uint32_t            m_pageDims[2] = {};
    uint32_t            m_nextIndex   = 0;
    TArray<uint32_t>    m_free;
    uint32_t            m_materialFlags = 0;
    uint32_t            m_sortOrder     = 0;

    ~CFrameImageList() override {
        for (TArray<HGrTexture>& pages : m_pages)
            for (HGrTexture texture : pages)
                HandleCloseSafe(texture);
        for (HGrMaterial material : m_materials)
            HandleCloseSafe(material);
    }

    void SetLayer(uint32_t layer, uint32_t format, uint32_t texOp, uint32_t texFlags) {
        m_format[layer]   = format;
        m_texOp[layer]    = texOp;
        m_texFlags[layer] = texFlags | LAYER_FLAGS_PLUS;
    }

    void Validate(uint32_t index) const {
        ASSERT(index < m_nextIndex);
        for (const uint32_t* ptr = m_free.begin(); ptr != m_free.end(); ++ptr)
            ASSERT(index != *ptr);
    }

    uint32_t Position(uint32_t index, uint32_t pos[2]) const {
        Validate(index);
        ASSERT(pos);
        uint32_t perRow  = m_pageDims[0] / m_imgDims[0];
        uint32_t perPage = perRow * (m_pageDims[1] / m_imgDims[1]);
        uint32_t onPage  = index % perPage;
        pos[0]           = (onPage % perRow) * m_imgDims[0];
        pos[1]           = (onPage / perRow) * m_imgDims[1];
        ASSERT(pos[0] < m_pageDims[0]);
        ASSERT(pos[1] < m_pageDims[1]);
        return index / perPage;
    }

    template <class T>
    static T& Slot(TArray<T>* array, uint32_t page) {
        while (array->Count() <= page)
            array->Add(nullptr);
        return (*array)[page];
    }

    HGrTexture PageTexture(uint32_t index, uint32_t layer, uint32_t pos[2]) {
        ASSERT(layer < m_layerCount);
        uint32_t    page    = Position(index, pos);
        HGrTexture& texture = Slot(&m_pages[layer], page);
        if (!texture) {
            texture = GrTextureCreateBlank(m_format[layer], m_pageDims, 0, PAGE_FLAGS);
            HGrMaterial& material = Slot(&m_materials, page);
            HandleCloseSafe(material);
            material = nullptr;
        }
        return texture;
    }

    HGrMaterial Material(uint32_t page) {
        HGrMaterial& material = Slot(&m_materials, page);
        if (material)
            return material;
        HGrTexture textures[FRAME_IMAGE_LIST_LAYERS];
        uint32_t   ops[FRAME_IMAGE_LIST_LAYERS], flags[FRAME_IMAGE_LIST_LAYERS], count = 0;
        for (uint32_t layer = 0; layer < m_layerCount; ++layer) {
            HGrTexture texture = page < m_pages[layer].Count() ? m_pages[layer][page] : nullptr;
            if (!texture)
                continue;
            textures[count] = texture;
            ops[count]      = m_texOp[layer];
            flags[count++]  = m_texFlags[layer];
        }
        ASSERT(count);
        material = GrMaterialCreate(count, textures, ops, flags, nullptr, nullptr,
                                    m_materialFlags | FRAME_MODEL_MATERIAL_FLAGS, m_sortOrder);
        return material;
    }

    void Write(uint32_t index, const uint32_t offset[2], HGrTexture srcTexture, const GrPicture* srcPicture,
               const uint32_t rect[4], uint32_t bltFlags, uint32_t writeFlags) {
        uint32_t   layer = (writeFlags & FRAME_IMAGE_WRITE_LAYER1) ? 1 : 0;
        uint32_t   pos[2];
        HGrTexture page = PageTexture(index, layer, pos);
        uint32_t   at[2] = {pos[0] + offset[0], pos[1] + offset[1]};
        GrTextureBlt(page, at, srcTexture, srcPicture, rect, bltFlags, writeFlags & FRAME_IMAGE_WRITE_BLEND);
    }
};

CFrameImageList* ListOf(HFrameImageList list) {
    CFrameImageList* object = static_cast<CFrameImageList*>(HandleGetObject(list, KEY_IMAGE_LIST));
    ASSERT(object);
    return object;
}

HFrameImageList NewList(CFrameImageList* list) {
    return (HFrameImageList)HandleCreate(list, "HFrameImageList", KEY_IMAGE_LIST, nullptr, nullptr);
}

}  // namespace

HFrameImageList FrImgListCreate(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2]) {
    ASSERT(imgDims[0] && imgDims[0] <= FRAME_IMAGE_LIST_MAX_IMAGE);
    ASSERT(imgDims[1] && imgDims[1] <= FRAME_IMAGE_LIST_MAX_IMAGE);
    CFrameImageList* list = new CFrameImageList;
    list->SetLayer(0, format, texOp, texFlags);
    for (uint32_t i = 0; i < 2; ++i) {
        list->m_imgDims[i]  = imgDims[i];
        list->m_pageDims[i] = NextPow2(imgDims[i]);
    }
    return NewList(list);
}

HFrameImageList FrImgListCreateFromArt(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2],
                                       const uint32_t artDims[2], const wchar_t* artFilename, uint32_t imageCount) {
    ASSERT(artDims[0] >= imgDims[0]);
    ASSERT(artDims[1] >= imgDims[1]);
    ASSERT(artFilename);
    ASSERT(imgDims[0] && imgDims[1]);
    CFrameImageList* list = new CFrameImageList;
    list->SetLayer(0, format, texOp, texFlags);
    for (uint32_t i = 0; i < 2; ++i) {
        list->m_imgDims[i]  = imgDims[i];
        list->m_pageDims[i] = artDims[i];
    }
    HGrTexture art = GrTextureLoad(artFilename, PAGE_FLAGS);
    if (!art)
        LogMsg(1, L"Frame: image list art %s could not be loaded", artFilename);
    list->m_pages[0].Add(art);
    list->m_nextIndex = imageCount;
    return NewList(list);
}

void FrImgListAddLayer(HFrameImageList list, uint32_t format, uint32_t texOp, uint32_t texFlags) {
    CFrameImageList* l     = ListOf(list);
    uint32_t         layer = l->m_layerCount;
    ASSERT(layer < FRAME_IMAGE_LIST_LAYERS);
    l->SetLayer(layer, format, texOp, texFlags);
    l->m_layerCount = layer + 1;
}

void FrImgListSetParams(HFrameImageList list, uint32_t materialFlags, uint32_t sortOrder) {
    CFrameImageList* l = ListOf(list);
    l->m_materialFlags = materialFlags;
    l->m_sortOrder     = sortOrder;
}

uint32_t FrImgListAllocImage(HFrameImageList list) {
    CFrameImageList* l = ListOf(list);
    if (l->m_free.Count()) {
        uint32_t index = *l->m_free.Top();
        l->m_free.Pop();
        return index;
    }
    return l->m_nextIndex++;
}

void FrImgListFreeImage(HFrameImageList list, uint32_t index) {
    CFrameImageList* l = ListOf(list);
    l->Validate(index);
    l->m_free.Add(index);
}

uint32_t FrImgListGetPosition(HFrameImageList list, uint32_t index, uint32_t pos[2]) {
    return ListOf(list)->Position(index, pos);
}

HGrTexture FrImgListGetPageTexture(HFrameImageList list, uint32_t index, uint32_t layer, uint32_t pos[2]) {
    return ListOf(list)->PageTexture(index, layer, pos);
}

HGrMaterial FrImgListGetMaterial(HFrameImageList list, uint32_t index, float texSize[2], float texPos[2]) {
    ASSERT(texSize);
    ASSERT(texPos);
    CFrameImageList* l = ListOf(list);
    uint32_t         pos[2];
    uint32_t         page = l->Position(index, pos);
    // A page nothing was written to yet shows its blank layer 0.
    bool written = false;
    for (uint32_t layer = 0; layer < l->m_layerCount; ++layer)
        written = written || (page < l->m_pages[layer].Count() && l->m_pages[layer][page]);
    if (!written)
        l->PageTexture(index, 0, pos);
    for (uint32_t i = 0; i < 2; ++i) {
        float p    = (float)l->m_pageDims[i];
        texSize[i] = (float)l->m_imgDims[i] / p - 2 * (0.5f / p);
        texPos[i]  = (float)pos[i] / p + 0.5f / p;
    }
    return (HGrMaterial)HandleDuplicate(l->Material(page));
}

HGrTexture FrImgListGetTexture(HFrameImageList list, uint32_t index, float texSize[2], float texPos[2]) {
    CFrameImageList* l       = ListOf(list);
    const uint32_t   dims[2] = {NextPow2(l->m_imgDims[0]), NextPow2(l->m_imgDims[1])};
    HGrTexture       result  = GrTextureCreateBlank(GR_PIXEL_ARGB8888, dims, 0, PAGE_FLAGS);
    // Each layer's area through a scratch texture of the layer's format, the
    // second blended over the first.
    const uint32_t origin[2] = {0, 0};
    const uint32_t whole[4]  = {0, 0, l->m_imgDims[0], l->m_imgDims[1]};
    for (uint32_t layer = 0; layer < l->m_layerCount; ++layer) {
        uint32_t       pos[2];
        HGrTexture     page    = l->PageTexture(index, layer, pos);
        const uint32_t rect[4] = {pos[0], pos[1], pos[0] + l->m_imgDims[0], pos[1] + l->m_imgDims[1]};
        HGrTexture     scratch = GrTextureCreateBlank(l->m_format[layer], dims, 0, PAGE_FLAGS);
        GrTextureBlt(scratch, origin, page, nullptr, rect, 0, 0);
        GrTextureBlt(result, origin, scratch, nullptr, whole, 0, layer ? 1 : 0);
        HandleClose(scratch);
    }
    if (texPos) {
        texPos[0] = 0.5f / (float)dims[0];
        texPos[1] = 0.5f / (float)dims[1];
    }
    if (texSize) {
        texSize[0] = ((float)l->m_imgDims[0] - 1) / (float)dims[0];
        texSize[1] = ((float)l->m_imgDims[1] - 1) / (float)dims[1];
    }
    return result;
}

FrameSize FrImgListGetImageDims(HFrameImageList list) {
    const CFrameImageList* l = ListOf(list);
    return {(float)l->m_imgDims[0], (float)l->m_imgDims[1]};
}

void FrImgListSetImage(HFrameImageList list, uint32_t index, const uint32_t offset[2], const GrPicture* source,
                       const uint32_t rect[4], uint32_t bltFlags, uint32_t writeFlags) {
    ASSERT(source);
    ListOf(list)->Write(index, offset, nullptr, source, rect, bltFlags, writeFlags);
}

void FrImgListSetImageFromTexture(HFrameImageList list, uint32_t index, const uint32_t offset[2], HGrTexture source,
                                  const uint32_t rect[4], uint32_t bltFlags, uint32_t writeFlags) {
    ASSERT(source);
    CFrameImageList* l = ListOf(list);
    ASSERT(offset[0] <= l->m_imgDims[0] && offset[1] <= l->m_imgDims[1]);
    const uint32_t kept[4] = {rect[0], rect[1], std::min(rect[2], rect[0] + l->m_imgDims[0] - offset[0]),
                              std::min(rect[3], rect[1] + l->m_imgDims[1] - offset[1])};
    l->Write(index, offset, source, nullptr, kept, bltFlags, writeFlags);
}

void FrImgListCopyImage(HFrameImageList list, uint32_t index, HFrameImageList source, uint32_t sourceIndex,
                        uint32_t writeFlags) {
    CFrameImageList* l   = ListOf(list);
    CFrameImageList* src = ListOf(source);
    ASSERT(l->m_imgDims[0] == src->m_imgDims[0] && l->m_imgDims[1] == src->m_imgDims[1]);
    uint32_t       pos[2];
    HGrTexture     page      = src->PageTexture(sourceIndex, 0, pos);
    const uint32_t rect[4]   = {pos[0], pos[1], pos[0] + src->m_imgDims[0], pos[1] + src->m_imgDims[1]};
    const uint32_t origin[2] = {0, 0};
    l->Write(index, origin, page, nullptr, rect, 0, writeFlags);
}

void FrImgListBlitImage(HFrameImageList list, uint32_t index, const GrPicture* picture, const uint32_t sourcePos[2],
                        uint32_t bltFlags, uint32_t writeFlags) {
    ASSERT(picture);
    CFrameImageList* l         = ListOf(list);
    const uint32_t   rect[4]   = {sourcePos[0], sourcePos[1], sourcePos[0] + l->m_imgDims[0],
                                  sourcePos[1] + l->m_imgDims[1]};
    const uint32_t   origin[2] = {0, 0};
    l->Write(index, origin, nullptr, picture, rect, bltFlags, writeFlags);
}
