// The terrain's tile texture files. A raw file (a 256 x 256 DXT3 image) is
// bloated once into the image with its full chain, a container holding the
// 128 x 128 low-resolution tile in region order and the tile's colour, and a
// trailer; an archive file keeps the bloated form, a file named by a real
// path is bloated in memory only. File bytes are outside input: a file that
// is not what it should be becomes the solid white tile with a log line.
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Str.h"
#include "base/services/Riff.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"

#include <cstring>

namespace ITerrain {

namespace {

constexpr uint32_t CHUNK_LTILE = 1, CHUNK_COLOR = 2;
constexpr uint8_t  RIFF_TYPE_TILE = 7;
// Must equal the values in TrnTexBlendHi.cpp, because the bytes of TexPieceTable are taken apart
// with these.
constexpr uint8_t  TURNED = 4, NONE = 0xff;

// Bytes between block rows of a DXT3 level of side texels.
uint32_t Pitch(uint32_t side) { return (side / 4 ? side / 4 : 1) * 16; }

// A DXT3 block turned by 180 degrees: its alphas and colour indices reversed.
void TurnBlock(const uint8_t* in, uint8_t* out) {
    uint64_t alpha, turnedAlpha = 0;
    uint32_t indices, turnedIndices = 0;
    memcpy(&alpha, in, 8);
    memcpy(&indices, in + 12, 4);
    // Texel k moves to 15 - k, which reverses rows and columns at once. The two end colours stay
    // as they are, since the indices still refer to the same palette.
    for (int k = 0; k < 16; ++k) {
        turnedAlpha |= ((alpha >> (4 * k)) & 15) << (4 * (15 - k));
        turnedIndices |= ((indices >> (2 * k)) & 3) << (2 * (15 - k));
    }
    memcpy(out, &turnedAlpha, 8);
    memcpy(out + 8, in + 8, 4);
    memcpy(out + 12, &turnedIndices, 4);
}

// The 128 x 128 low-resolution tile (4 levels, row order) of a 256 x 256
// DXT3 chain: sixteen 32 x 32 pieces of the 64 x 64 level's quadrants.
ImgBits ComposeLowTile(ImgBits source) {
    // The 64 x 64 levels (2 .. 5) with each quadrant turned in place.
    ImgBits turned = GrImageAlloc(GR_FORMAT_DXT3, {64, 64}, 4, nullptr);
    // Level l here is level l + 2 of the source, so the source must have at least six levels.
    for (uint32_t l = 0; l < 4; ++l) {
        uint32_t across = 16 >> l, quad = across / 2;
        for (uint32_t by = 0; by < across; ++by)
            for (uint32_t bx = 0; bx < across; ++bx) {
                // The turn stays within a quadrant, so quadrant numbers mean the same in both
                // images. At l = 0 the block (9, 0) lies in the quadrant starting at (8, 0) and
                // goes to (14, 7).
                uint32_t qx = bx / quad * quad, qy = by / quad * quad;
                uint32_t tx = qx + quad - 1 - (bx - qx), ty = qy + quad - 1 - (by - qy);
                TurnBlock(source[l + 2] + (by * across + bx) * 16, turned[l] + (ty * across + tx) * 16);
            }
    }
    ImgBits low = GrImageAlloc(GR_FORMAT_DXT3, {LTILE_TEXEL_CX, LTILE_TEXEL_CY}, LTILE_LEVELS, nullptr);
    const uint8_t(*pieces)[2] = TexPieceTable();
    for (uint32_t l = 0; l < LTILE_LEVELS; ++l) {
        uint32_t side = 32 >> l, destPitch = Pitch(LTILE_TEXEL_CX >> l), srcPitch = Pitch(64 >> l);
        for (uint32_t p = 0; p < 16; ++p) {
            // Region p is a corner mask and sits at column p % 4, row p / 4, which
            // TexToRegionOrder later relies on.
            ImgLevel dest = low[l] + (p / 4) * (side / 4) * destPitch + (p % 4) * (side / 4) * 16;
            for (uint32_t k = 0; k < 2; ++k) {
                uint8_t piece = pieces[p][k];
                if (piece == NONE)
                    continue;
                uint32_t q = piece & 3;
                // Skipping two levels of the source makes from[l] the same size as turned[l], so
                // both can be addressed with srcPitch. A quadrant of the 64 texel level is 32
                // texels wide, just the size of a region.
                ImgBits  from = (piece & TURNED) ? turned : source + 2;
                ImgLevel src = from[l] + (q >> 1) * (side / 4) * srcPitch + (q & 1) * (side / 4) * 16;
                // The first piece is copied and the second blended over it, so the order of the
                // two pieces in the table matters.
                ImgBlt(&dest, nullptr, GR_FORMAT_DXT3, &destPitch, &src, nullptr, GR_FORMAT_DXT3, &srcPitch,
                       {side, side}, 1, k ? (uint32_t)GR_BLT_BLEND : 0u, nullptr);
            }
        }
    }
    GrImageFree(turned);
    return low;
}

// Repeats the top bits below, so the full range is reached: 31 becomes 255 and 16 becomes 132.
uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Expand6(uint32_t v) { return v << 2 | v >> 4; }

}  // namespace

// Decodes only the first texel of a DXT3 block, from the colour half at byte 8. TexFileBloat
// passes the smallest level, where that texel stands for the whole tile.
uint16_t TexTileColor(const uint8_t* block) {
    uint16_t c[2];
    uint32_t indices;
    memcpy(c, block + 8, 4);
    memcpy(&indices, block + 12, 4);
    uint32_t rgb[4][3];
    for (int k = 0; k < 2; ++k)
        rgb[k][0] = Expand5(c[k] >> 11), rgb[k][1] = Expand6((c[k] >> 5) & 63), rgb[k][2] = Expand5(c[k] & 31);
    for (int ch = 0; ch < 3; ++ch) {
        // The four-colour palette is used whichever end colour is larger, as DXT3 requires.
        rgb[2][ch] = (2 * rgb[0][ch] + rgb[1][ch] + 1) / 3;
        rgb[3][ch] = (rgb[0][ch] + 2 * rgb[1][ch] + 1) / 3;
    }
    const uint32_t* e = rgb[indices & 3];
    // Undoes the expansion with rounding, so a colour that was an end colour comes back exactly:
    // 132 - 4 + 4 = 132, shifted to 16, and 255 - 7 + 4 = 252, shifted to 31.
    uint32_t        r = (e[0] - (e[0] >> 5) + 4) >> 3, g = (e[1] - (e[1] >> 6) + 2) >> 2,
             b = (e[2] - (e[2] >> 5) + 4) >> 3;
    return (uint16_t)(r << 11 | g << 5 | b);
}

// Rewrites the levels in place, so that RegionBlock can find a block from the region alone. Each
// level needs at least 4 blocks across, one per region, which holds for the four levels down to 16
// texels.
void TexToRegionOrder(ImgBits bits, uint32_t levels) {
    TArray<uint8_t> copy;
    for (uint32_t l = 0; l < levels; ++l) {
        uint32_t across = (LTILE_TEXEL_CX >> l) / 4, rb = across / 4;
        // The copy is needed because blocks move over ones not yet read. At level 1, with 16
        // blocks across and 4 per region, region 5 starts at block 68 in row order and at block 80
        // in region order.
        copy.Assign(bits[l], across * across * 16);
        uint8_t* out = bits[l];
        for (uint32_t ry = 0; ry < 4; ++ry)
            for (uint32_t rx = 0; rx < 4; ++rx)
                for (uint32_t by = 0; by < rb; ++by)
                    for (uint32_t bx = 0; bx < rb; ++bx, out += 16)
                        memcpy(out, copy.Ptr() + ((ry * rb + by) * across + rx * rb + bx) * 16, 16);
    }
}

bool TexFileIsBloated(uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    uint32_t   tail[2];
    // The length is tested first, so bytes - 8 cannot wrap. Only the last two words of the trailer
    // are compared; the image size before them is checked in ReadBloated.
    return bytes >= 12 && in.Seek(bytes - 8) && in.Read(&tail) && tail[0] == 0 && tail[1] == TEX_FILE_TRAILER;
}

// Writes the encoded image, then the container, then the 12 byte trailer. When the source does not
// decode or has the wrong format or size, out is left as it was.
bool TexFileBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out) {
    ImgBits   bits = nullptr;
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    if (!GrImageDecode(bytes, data, &bits, nullptr, &format, &dims, &levels))
        return false;
    if (format != GR_FORMAT_DXT3 || dims.x != HTILE_TEXEL_CX || dims.y != HTILE_TEXEL_CY) {
        GrImageFree(bits);
        return false;
    }
    // The low tile and the colour are both taken from the smaller levels, so the chain has to be
    // complete before they are made.
    if (levels < HTILE_LEVELS)
        GrImageBuildMips(bits, nullptr, format, dims, levels ? levels : 1, HTILE_LEVELS, 1.0f);
    out->SetCount(0);
    GrImageEncode(out, L"attx", bits, nullptr, GR_FORMAT_DXT3, dims, HTILE_LEVELS);
    // Taken before anything else is added, because ReadBloated uses this size as the offset of the
    // container.
    uint32_t imageBytes = out->Count();
    ImgBits  low = ComposeLowTile(bits);
    // Done before encoding, so the stored tile is already in region order and loading does not
    // reorder it.
    TexToRegionOrder(low, LTILE_LEVELS);
    uint16_t color = TexTileColor(bits[HTILE_LEVELS - 1]);
    HRiff    riff = RiffCreate(RIFF_TYPE_TILE);
    TArray<uint8_t>* chunk = RiffChunkBeginWrite(riff, CHUNK_LTILE);
    GrImageEncode(chunk, L"dds", low, nullptr, GR_FORMAT_DXT3, {LTILE_TEXEL_CX, LTILE_TEXEL_CY}, LTILE_LEVELS);
    RiffChunkEndWrite(riff, CHUNK_LTILE);
    chunk = RiffChunkBeginWrite(riff, CHUNK_COLOR);
    chunk->Append((const uint8_t*)&color, 2);
    RiffChunkEndWrite(riff, CHUNK_COLOR);
    RiffSerialize(riff, out);
    HandleClose(riff);
    uint32_t trailer[3] = {imageBytes, 0, TEX_FILE_TRAILER};
    out->Append((const uint8_t*)trailer, sizeof(trailer));
    GrImageFree(low);
    GrImageFree(bits);
    return true;
}

// An entry owns both images. Several positions in m_files can share one entry, so it must be
// deleted only once.
TexFile::~TexFile() {
    GrImageFree(ltile);
    GrImageFree(htile);
}

// Replaces whatever images the entry held, so it also serves after a failed Load. The blocks are
// all alike, which is why no region order is needed here.
void TexFile::MakeSolid() {
    GrImageFree(ltile);
    GrImageFree(htile);
    static const uint8_t block[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                      0xff, 0xff, 0,    0,    0,    0,    0,    0};
    ltile = GrImageAlloc(GR_FORMAT_DXT3, {LTILE_TEXEL_CX, LTILE_TEXEL_CY}, LTILE_LEVELS, nullptr);
    htile = GrImageAlloc(GR_FORMAT_DXT3, {HTILE_TEXEL_CX, HTILE_TEXEL_CY}, HTILE_LEVELS, nullptr);
    // Each image is walked until its level pointer is null. For levels smaller than a block, such
    // as 256 >> 7 = 2 texels, the count is raised to one.
    for (ImgBits image : {ltile, htile})
        for (uint32_t l = 0; image[l]; ++l) {
            uint32_t side = (l < LTILE_LEVELS && image == ltile ? LTILE_TEXEL_CX : HTILE_TEXEL_CX) >> l;
            uint32_t blocks = side / 4 ? side / 4 : 1;
            for (uint32_t n = 0; n < blocks * blocks; ++n)
                memcpy(image[l] + 16 * n, block, 16);
        }
    color = 0xffff;
}

// The parts of a bloated file; false when one is missing or of the wrong
// format or size.
static bool ReadBloated(TexFile* entry, uint32_t bytes, const uint8_t* data) {
    ByteReader in(data, bytes);
    uint32_t   imageBytes;
    // The image must end before the trailer; this also keeps the container's length below from
    // wrapping.
    if (!in.Seek((uint64_t)bytes - 12) || !in.Read(&imageBytes) || imageBytes > bytes - 12)
        return false;
    // The container works on the caller's bytes in place, so it is closed before returning, while
    // Load still holds those bytes.
    HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes - 12 - imageBytes, data + imageBytes);
    if (!riff)
        return false;
    bool        ok = false;
    uint32_t    lowBytes = 0, colorBytes = 0;
    const void* low = RiffChunkLock(riff, CHUNK_LTILE, &lowBytes);
    const void* color = RiffChunkLock(riff, CHUNK_COLOR, &colorBytes);
    EGrFormat   format;
    Coord2u     dims;
    uint32_t    levels;
    ImgBits     bits = nullptr;
    if (low && GrImageDecode(lowBytes, low, &bits, nullptr, &format, &dims, &levels) && format == GR_FORMAT_DXT3 &&
        dims.x == LTILE_TEXEL_CX && dims.y == LTILE_TEXEL_CY && levels >= LTILE_LEVELS && colorBytes == 2) {
        // The entry takes over the image, and clearing bits keeps the common clean-up below from
        // freeing it. An image that decoded but failed a check is still in bits and is freed
        // there.
        entry->ltile = bits;
        bits = nullptr;
        memcpy(&entry->color, color, 2);
        if (GrImageDecode(imageBytes, data, &bits, nullptr, &format, &dims, &levels) && format == GR_FORMAT_DXT3 &&
            dims.x == HTILE_TEXEL_CX && dims.y == HTILE_TEXEL_CY) {
            if (levels < HTILE_LEVELS)
                GrImageBuildMips(bits, nullptr, format, dims, levels ? levels : 1, HTILE_LEVELS, 1.0f);
            entry->htile = bits;
            bits = nullptr;
            ok = true;
        }
    }
    GrImageFree(bits);
    if (low)
        RiffChunkUnlock(riff, CHUNK_LTILE);
    if (color)
        RiffChunkUnlock(riff, CHUNK_COLOR);
    HandleClose(riff);
    // The low tile may already be stored when the large image turns out wrong, so it is taken
    // back. The colour may stay changed, but MakeSolid sets it again.
    if (!ok) {
        GrImageFree(entry->ltile);
        entry->ltile = nullptr;
    }
    return ok;
}

// After a failure the entry holds no new images, and the caller is expected to call MakeSolid.
bool TexFile::Load(HFile file, const wchar_t* shownName, bool archiveFile) {
    uint32_t       bytes = 0;
    const uint8_t* data = (const uint8_t*)FileLock(file, &bytes);
    bool           ok;
    if (TexFileIsBloated(bytes, data)) {
        ok = ReadBloated(this, bytes, data);
        FileUnlock(file, data);
        return ok;
    }
    LogMsg(1, L"Bloating terrain texture: '%s'", shownName);
    TArray<uint8_t> bloated;
    ok = TexFileBloat(bytes, data, &bloated);
    FileUnlock(file, data);
    if (!ok)
        return false;
    // Once the bloated form is stored, the next load finds the trailer and skips the conversion.
    if (archiveFile)
        FileWrite(file, bloated.Ptr(), bloated.Count());
    // The fresh bytes are read in the same way as a stored file, so both routes fill the entry
    // alike.
    return ReadBloated(this, bloated.Count(), bloated.Ptr());
}

// Takes names that each end in a zero, with an empty name closing the list; null counts as an
// empty list. The names are read again after m_tileNames is emptied, so they must not point into
// that array.
bool TexMgr::SetTileTextures(const wchar_t* names) {
    TArray<const wchar_t*> list;
    for (const wchar_t* name = names; name && *name; name += StrLen(name) + 1)
        list.Add(name);
    uint32_t count = list.Count();
    if (count >= MAP_TILE_MAX_COUNT) {
        LogMsg(2, "Terrain: %u tile textures, at most %u", count, MAP_TILE_MAX_COUNT - 1);
        return false;
    }
    m_tileNames.SetCount(0);
    for (const wchar_t* name : list)
        m_tileNames.Append(name, StrLen(name) + 1);
    // The extra zero closes the list, so m_tileNames has the form this method accepts.
    m_tileNames.Add(0);
    // Without interactive use only the names are kept; files, colours and atlas stay as they were.
    if (!m_interactive)
        return true;
    TArray<TexFile*> entries;
    entries.SetCount(count);
    TArray<HFile> handles;
    handles.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        entries[i] = nullptr;
        handles[i] = nullptr;
        // Names are compared without case. An earlier position is tried first, then the files
        // already loaded, whose decoded images are used again without opening the file.
        for (uint32_t k = 0; k < i && !entries[i]; ++k)
            if (!StrCmpI(list[k], list[i]))
                entries[i] = entries[k];
        for (uint32_t k = 0; k < m_files.Count() && !entries[i]; ++k)
            if (m_files[k] && !StrCmpI(m_files[k]->name.Ptr(), list[i]))
                entries[i] = m_files[k];
    }
    // Entries not reused go (a name given twice is one entry).
    for (uint32_t k = 0; k < m_files.Count(); ++k) {
        bool kept = false;
        for (TexFile* e : entries)
            kept = kept || e == m_files[k];
        // One entry can stand at several old positions, so a pointer seen earlier counts as dealt
        // with. With old files A, A, B and only B wanted, A is deleted at the first position and
        // skipped at the second.
        for (uint32_t m = 0; m < k; ++m)
            kept = kept || m_files[m] == m_files[k];
        if (!kept)
            delete m_files[k];
    }
    m_files.SetCount(0);
    m_tileColors.SetCount(0);
    if (!count) {
        // The atlas gets two slots, the empty tile and this one, so tile ids always find a file.
        m_atlas.Create(1);
        TexFile* solid = new TexFile;
        solid->name.Assign(L"SolidWhite", 11);
        solid->MakeSolid();
        m_atlas.AddTile(solid);
        m_files.Add(solid);
        m_tileColors.Add(solid->color);
        return true;
    }
    // The atlas is always built anew, so reused entries go through AddTile again and get new
    // coordinates.
    m_atlas.Create(count);
    for (uint32_t i = 0; i < count; ++i) {
        TexFile* entry = entries[i];
        bool     added = false;
        // An entry shared by several positions takes only one slot in the atlas.
        for (TexFile* done : m_files)
            added = added || done == entry;
        if (!entry) {
            entry = new TexFile;
            entry->name.Assign(list[i], StrLen(list[i]) + 1);
            uint32_t error = 0;
            uint32_t stream = 0;
            bool     archive = ExtractArchiveFileId(list[i], &stream) != 0;
            HFile    file = FileOpen(list[i], FILE_OPEN_READ, &error);
            if (file && archive) {
                // Load may store the bloated form through this handle, so one with write access is
                // preferred. If it cannot be opened, the read handle stays in use.
                HFile writable = FileOpen(list[i], FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
                if (writable) {
                    HandleClose(file);
                    file = writable;
                }
            }
            handles[i] = file;
            wchar_t shown[16];
            if (archive)
                StrPrintf(shown, 16, L"%#08x", ExtractArchiveFileId(list[i], nullptr));
            if (!file || !entry->Load(file, archive ? shown : list[i], archive)) {
                LogMsg(2, L"Terrain texture '%s' failed to load.Solid texture substituted.", list[i]);
                // A file that fails does not fail the call. The entry keeps its name, so a later
                // list with the same name reuses the solid tile instead of trying the file again.
                entry->MakeSolid();
            }
            // Later positions of the same name take this entry.
            for (uint32_t k = i + 1; k < count; ++k)
                if (!entries[k] && !StrCmpI(list[k], list[i]))
                    entries[k] = entry;
        }
        if (!added)
            m_atlas.AddTile(entry);
        // Added once per position, duplicates included, because a tile id is used directly as the
        // index into m_files.
        m_files.Add(entry);
        m_tileColors.Add(entry->color);
    }
    // Only positions that opened a file hold a handle; reused entries and repeated names leave
    // theirs null.
    for (HFile file : handles)
        if (file)
            HandleClose(file);
    return true;
}

}  // namespace ITerrain
