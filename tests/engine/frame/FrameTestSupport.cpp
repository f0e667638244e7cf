// The frame tests' scripted frame classes (FrameTestSupport.h).
#include "FrameTestSupport.h"

#include "engine/event/Event.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/dx9/DxWindow.h"

#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// Stands in for the graphics layer and scripts frame classes, so frame code can run without a real
// device and tests can compare what it did as text. Graphics calls append lines to one log, with
// blits, cursor calls and alpha calls in lists of their own, while models, textures, materials,
// geosets and fonts become reference-counted test objects behind ordinary handles. Frame messages
// take a second path: a class procedure logs the message and then runs the first matching rule
// that a test registered. The fixture clears the shared state before each test and afterwards
// checks that no frame, model or cache reference is left. Helpers at the end start a windowed run
// and count the models a frame paints.
std::vector<GrAlphaCall> g_grAlphaCalls;

// --- Recording graphics stand-in ---------------------------------------------------

namespace {

// Model handles carry this key and ModelOf looks them up with it; the other test objects are
// created with key 0 and reached through GrTestObjectOf.
constexpr uint32_t KEY_MODEL = HandleKey("grmd");

typedef GrTestObject CTestGrObject;

int   s_modelsAlive;
Lines s_grLog;

// Counts live models through its constructor and destructor, so TearDown can tell when a handle or
// reference to one was left open.
struct CTestModel : public CTestGrObject {
    explicit CTestModel(const std::string& n) : CTestGrObject(n) { ++s_modelsAlive; }
    ~CTestModel() override { --s_modelsAlive; }
};

// Returns the object with one reference added, which the holder must release; GrTestObject's
// destructor does this for textures, geoset and material. Null gives null, so an empty texture
// slot keeps its place in a material's list.
GrTestObject* Held(const void* handle) {
    GrTestObject* object = handle ? GrTestObjectOf(handle) : nullptr;
    if (object)
        object->AddRef();
    return object;
}

CTestModel* ModelOf(HGrModel model) { return static_cast<CTestModel*>(HandleGetObject(model, KEY_MODEL)); }

std::string Num(float value) {
    char text[32];
    snprintf(text, sizeof(text), "%.3f", value);
    std::string s = text;
    // The decimal point stops this loop, so zeros before it survive and 100 does not shrink to 1.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    // Small negatives such as -0.0001 round to "-0", which would otherwise differ from "0" in a
    // comparison.
    return s == "-0" ? "0" : s;
}

// Joins the names with commas, as in "a,b,-", where "-" is a null model; a count of 0 gives an
// empty string.
std::string Models(uint32_t count, const HGrModel* models) {
    std::string text;
    for (uint32_t i = 0; i < count; ++i)
        text += (i ? "," : "") + GrTestModelName(models[i]);
    return text;
}

void Log(const std::string& line) { s_grLog.push_back(line); }

// The line is not even built while the log is paused.
bool s_grLogPaused;
// The do/while wrapper makes the macro a single statement, so it can stand in an if without
// braces. Because the argument is skipped while paused, it must not contain work the caller
// depends on.
#define GR_LOG(line)          \
    do {                      \
        if (!s_grLogPaused)   \
            Log(line);        \
    } while (0)

HandleRec* Create(CTestGrObject* object, uint32_t key) { return HandleCreate(object, "HGrTest", key, nullptr, nullptr); }

}  // namespace

// The caller owns the returned handle and must close it, or the live model count checked in
// TearDown stays above zero.
HGrModel GrTestModel(const std::string& name) { return (HGrModel)Create(new CTestModel(name), KEY_MODEL); }

std::string GrTestModelName(HGrModel model) { return model ? ModelOf(model)->name : "-"; }

int GrTestModelsAlive() { return s_modelsAlive; }

// Writes through Log directly, so a note is kept even while the graphics log is paused.
void GrTestNote(const std::string& line) { Log(line); }

Lines GrTakeLog() {
    Lines lines;
    // Swapping hands over the lines and leaves the log empty, so the next call returns just what
    // was logged in between.
    lines.swap(s_grLog);
    return lines;
}

// Returns the lines that begin with one of the prefixes, in log order. The whole log is emptied,
// so lines that did not match are gone too; a test that needs several kinds must ask for them in
// one call.
Lines GrTakeLog(std::initializer_list<const char*> prefixes) {
    Lines lines;
    for (const std::string& line : s_grLog) {
        for (const char* prefix : prefixes) {
            if (line.compare(0, strlen(prefix), prefix) == 0) {
                lines.push_back(line);
                // Stops at the first match, so a line that fits two prefixes is taken once.
                break;
            }
        }
    }
    s_grLog.clear();
    return lines;
}

// Sum over all models of acquires minus releases; TearDown expects it to be back at 0.
static int s_cachedTotal;
int GrTestCachedCount() { return s_cachedTotal; }

void GrModelSetAlpha(HGrModel model, uint8_t alpha) {
    // Recorded outside the text log, so the call is kept even when logging is paused.
    g_grAlphaCalls.push_back({model, alpha});
    GR_LOG("Alpha(" + GrTestModelName(model) + "," + std::to_string(alpha) + ")");
}

// Synthesised keys are logged instead of reaching the shared desktop.
void OsKeyboardSendKey(uint32_t virtualKey, bool down) {
    GR_LOG("SendKey(" + std::to_string(virtualKey) + "," + std::to_string(down ? 1 : 0) + ")");
}

bool GrDeviceImeCommand(HGrDevice, uint32_t a, uint32_t b, uint32_t c) {
    GR_LOG("ImeCommand(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")");
    return true;
}

void GrDeviceClear(HGrDevice, uint32_t flags, const uint32_t& color) {
    GR_LOG("Clear(" + std::to_string(flags) + "," + std::to_string(color) + ")");
}
void     GrDeviceEndFrame(HGrDevice) { GR_LOG("EndFrame()"); }
// Values by (mode, metric). Tests can fill it directly, and GrDeviceSetModeMetric writes to the
// same map, so a later read sees what was set.
std::map<std::pair<uint32_t, uint32_t>, uint32_t> g_grTestModeMetrics;
// How many of the next GrDeviceValidate calls return false; it counts down to 0 and SetUp resets
// it.
uint32_t                                          g_grTestRefusals;
uint32_t GrDeviceGetModeMetric(HGrDevice, uint32_t mode, uint32_t metric) {
    auto it = g_grTestModeMetrics.find({mode, metric});
    // A pair that was never set reads as 0, and find is used so that reading does not add an
    // entry.
    return it == g_grTestModeMetrics.end() ? 0 : it->second;
}
void     GrDeviceSetModeMetric(HGrDevice, uint32_t mode, uint32_t metric, uint32_t value) {
    g_grTestModeMetrics[{mode, metric}] = value;
    GR_LOG("SetModeMetric(" + std::to_string(mode) + "," + std::to_string(metric) + "," + std::to_string(value) + ")");
}
void GrDeviceSetMode(HGrDevice, uint32_t mode) { GR_LOG("SetMode(" + std::to_string(mode) + ")"); }
void GrDeviceReadPixels(HGrDevice, uint32_t format, const uint32_t size[2], GrImage*) {
    GR_LOG("ReadPixels(" + std::to_string(format) + "," + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ")");
}
void GrDeviceRenderModels(HGrDevice, uint32_t count, const HGrModel* models, uint32_t) {
    GR_LOG("Render(" + Models(count, models) + ")");
}
void GrDeviceSetViewport(HGrDevice, const float r[4]) {
    GR_LOG("Viewport(" + Num(r[0]) + "," + Num(r[1]) + "," + Num(r[2]) + "," + Num(r[3]) + ")");
}
bool GrDeviceValidate(HGrDevice) {
    GR_LOG("Validate()");
    // With g_grTestRefusals at 2, the next two calls return false and the third returns true. Each
    // refused call is logged as well.
    if (g_grTestRefusals) {
        --g_grTestRefusals;
        return false;
    }
    return true;
}

// The buffer is allocated at four bytes per pixel for any format and stays zeroed, because the
// blit and readback functions here only write log lines.
struct GrImage {
    std::vector<uint8_t> bytes;
};
GrImage* GrImageAlloc(uint32_t format, const uint32_t size[2], uint32_t, const void*) {
    GR_LOG("ImageAlloc(" + std::to_string(format) + ")");
    GrImage* image = new GrImage;
    // Widening to size_t first keeps the product from overflowing 32 bits for large images.
    image->bytes.resize((size_t)size[0] * size[1] * 4);
    return image;
}
void GrImageBlt(GrImage*, const void*, uint32_t dstFormat, const GrImage*, const void*, uint32_t srcFormat,
                const uint32_t[2], uint32_t, uint32_t) {
    GR_LOG("ImageBlt(" + std::to_string(srcFormat) + "->" + std::to_string(dstFormat) + ")");
}
// Forwards to GrDeviceReadPixels, so the log shows a ReadPixels line and does not tell the two
// entry points apart.
void GrImageReadBackBuffer(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* image) {
    GrDeviceReadPixels(device, format, size, image);
}
void GrImageFree(GrImage* image) {
    GR_LOG("ImageFree()");
    delete image;
}
// Reports success without writing a file; the path and format appear in the log only.
bool GrImageSave(const wchar_t* path, const GrImage*, const void*, uint32_t format, const uint32_t[2], uint32_t) {
    std::string narrow;
    // Cuts each wide character to one char, which keeps ASCII paths readable in the log.
    for (const wchar_t* p = path; *p; ++p)
        narrow += (char)*p;
    GR_LOG("ImageSave(" + narrow + "," + std::to_string(format) + ")");
    return true;
}

// The colour goes into the log line but not into the texture object, which has no pixels or size
// set here.
HGrTexture GrTextureCreateColorEx(const uint32_t* color, uint32_t flags) {
    char text[64];
    snprintf(text, sizeof(text), "TextureColor(%08x,%u)", *color, flags);
    Log(text);
    return (HGrTexture)Create(new CTestGrObject("texture"), 0);
}
HGrTexture GrTextureCreateColor(const uint32_t* color) { return GrTextureCreateColorEx(color, 0); }
HGrMaterial GrMaterialCreate(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                             const uint32_t* layerFlags, const int32_t*, const int32_t*, uint32_t materialFlags,
                             uint32_t sortOrder) {
    // The line shows the operation and flags of the first layer only, so there must be at least
    // one layer; the remaining layers can be checked on the material object.
    GR_LOG("Material(" + std::to_string(layerCount) + "," + std::to_string(texOps[0]) + "," +
        std::to_string(layerFlags ? layerFlags[0] : 0) + "," + std::to_string(materialFlags) + "," + std::to_string(sortOrder) + ")");
    CTestGrObject* material = new CTestGrObject("material");
    for (uint32_t i = 0; i < layerCount; ++i) {
        // The material keeps its own reference to each texture, so the caller may close its
        // texture handles afterwards. A null texture is stored as null, which keeps the three
        // lists in step by layer.
        material->textures.push_back(Held(textures[i]));
        material->texOps.push_back(texOps[i]);
        material->layerFlags.push_back(layerFlags ? layerFlags[i] : 0);
    }
    material->materialFlags = materialFlags;
    material->sortOrder     = sortOrder;
    return (HGrMaterial)Create(material, 0);
}
// A colour material keeps its colour (ARGB) in the object's colour.
HGrMaterial GrMaterialCreateColor(const uint32_t* color, uint32_t materialFlags, uint32_t) {
    char text[64];
    snprintf(text, sizeof(text), "MaterialColor(%08x,%u)", *color, materialFlags);
    Log(text);
    CTestGrObject* material = new CTestGrObject("material");
    material->color         = *color;
    material->materialFlags = materialFlags;
    return (HGrMaterial)Create(material, 0);
}
HGrMaterial GrMaterialCreateSolid(const uint32_t* color) { return GrMaterialCreateColor(color, 0, 0); }
// Picks one value per vertex out of the five-float layout that GrGeosetCreate keeps: k of 0 to 2
// is the position and 3 or 4 the texture coordinate. For k = 3 it reads entries 3, 8, 13 and so
// on. The model must have a geoset.
std::vector<float> GrTestColumn(HGrModel model, uint32_t k) {
    std::vector<float>        out;
    const std::vector<float>& v = GrTestObjectOf(model)->geoset->vertices;
    for (size_t i = k; i < v.size(); i += 5)
        out.push_back(v[i]);
    return out;
}

// Geosets of a position, with or without a group word and a colour word,
// and texture coordinates: each vertex is kept as its position and first
// texture coordinate set (five floats; 0, 0 without one).
HGrGeoset GrGeosetCreate(uint32_t vertexCount, uint32_t format, const void* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t) {
    const uint32_t group = format & GR_FVF_GROUP ? 1 : 0;
    const uint32_t color = format & GR_FVF_DIFFUSE ? 1 : 0;
    // Bits 8 to 15 of the format mark the texture coordinate sets that are present, one bit for
    // each set.
    const uint32_t sets  = (format >> 8) & 0xFF;
    // After the group, colour and texture set bits are removed, only the position bit may remain;
    // another vertex element would make the stride below wrong.
    EXPECT_EQ(GR_VERTEX_POS_TEX & 1, format & ~(uint32_t)(GR_FVF_GROUP | GR_FVF_DIFFUSE) & ~0xFF00u) << format;
    // Counted in 32-bit words: three for the position, one each for group and colour, two per
    // texture set. Position, group and one set give 3 + 1 + 0 + 2 = 6, and the first texture
    // coordinate is then at word 4.
    const uint32_t stride = 3 + group + color + 2 * (uint32_t)__builtin_popcount(sets);
    std::vector<float> kept;
    for (uint32_t k = 0; k < vertexCount; ++k) {
        const float* v = (const float*)vertices + (size_t)k * stride;
        const float  u = sets ? v[3 + group + color] : 0, w = sets ? v[4 + group + color] : 0;
        kept.insert(kept.end(), {v[0], v[1], v[2], u, w});
    }
    // The log line gives x and y of the first and last vertex, so at least one vertex is required.
    const float* last = kept.data() + (vertexCount - 1) * 5;
    GR_LOG("Geoset(" + std::to_string(vertexCount) + "," + Num(kept[0]) + "," + Num(kept[1]) + "," + Num(last[0]) +
           "," + Num(last[1]) + ")");
    CTestGrObject* geoset = new CTestGrObject("geoset");
    geoset->vertices      = kept;
    geoset->indices.assign(indices, indices + indexCount);
    return (HGrGeoset)Create(geoset, 0);
}
// Keeps just the first geoset and first material, with a reference to each, so the caller may
// close its own handles. The model is named "quad" in the log.
HGrModel GrModelCreate(uint32_t, const HGrGeoset* geosets, const HGrMaterial* materials, const uint32_t*,
                       const uint32_t*) {
    CTestModel* model = new CTestModel("quad");
    model->geoset     = Held(geosets[0]);
    model->material   = Held(materials[0]);
    return (HGrModel)Create(model, KEY_MODEL);
}

// Each model counts its own acquires, so the same model may be acquired more than once and needs
// as many releases.
void GrModelArrayAcquireCache(uint32_t count, const HGrModel* models) {
    for (uint32_t i = 0; i < count; ++i)
        ++ModelOf(models[i])->cached;
    s_cachedTotal += count;
    GR_LOG("Acquire(" + Models(count, models) + ")");
}
void GrModelArrayReleaseCache(uint32_t count, const HGrModel* models) {
    // The check sees the count before the decrement, so releasing a model that is not acquired
    // fails the test at once, while the total is only checked in TearDown.
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_GT(ModelOf(models[i])->cached--, 0);
    s_cachedTotal -= count;
    GR_LOG("Release(" + Models(count, models) + ")");
}
void GrModelArrayCaptureTransforms(uint32_t count, const HGrModel* models) {
    GR_LOG("Capture(" + Models(count, models) + ")");
}
void GrModelSetVisible(HGrModel model, uint32_t visible) {
    GR_LOG("Visible(" + GrTestModelName(model) + "," + std::to_string(visible) + ")");
}
// Layer, tag and transform slot are stored on the model without a log line; tests read them from
// the object.
void GrModelSetRenderLayer(HGrModel model, uint32_t layer) { ModelOf(model)->layer = layer; }
void GrModelSetTag(HGrModel model, uint32_t tag) { ModelOf(model)->tag = tag; }
void GrModelSetTransform(HGrModel model, uint32_t slot) { ModelOf(model)->transformSlot = (int)slot; }
void GrModelSetColor(HGrModel model, const uint32_t* color) {
    ModelOf(model)->color = *color;
    char hex[16];
    snprintf(hex, sizeof(hex), "%08x", *color);
    GR_LOG("Color(" + GrTestModelName(model) + "," + hex + ")");
}
void GrModelSetTextureTransform(HGrModel model, uint32_t index) {
    GR_LOG("TexTransform(" + GrTestModelName(model) + "," + std::to_string(index) + ")");
}

// --- Fonts, textures, cursors and adapter of the stand-in ---------------------------

static uint32_t s_grSerial;
static int      s_grObjectsAlive;

uint32_t                      g_grTestAdapterCaps = GR_ADAPTER_CAP_HW_CURSOR;
std::vector<GrTestCursorCall> g_grTestCursorCalls;
Lines                         g_grTestBlts;
std::vector<std::wstring>     g_grTestMissingFiles;
// Pixels by file name. GrTextureLoad takes size and contents from here, and BltPixels looks the
// name up again when the texture is a source.
std::map<std::wstring, GrTestPixels> g_grTestFilePixels;
bool                                 g_grTestBltPixels;

// Finds live objects by serial without owning them; the constructor adds the entry and the
// destructor removes it, so a lookup after destruction gives null.
static std::map<uint32_t, GrTestObject*> s_grObjects;

GrTestObject::GrTestObject(const std::string& n) : name(n), serial(++s_grSerial) {
    ++s_grObjectsAlive;
    s_grObjects[serial] = this;
}

GrTestObject* GrTestFindObject(uint32_t serial) {
    auto it = s_grObjects.find(serial);
    return it == s_grObjects.end() ? nullptr : it->second;
}

// Gives back the references taken through Held. A texture or material may therefore be destroyed
// here if this object was its last holder.
GrTestObject::~GrTestObject() {
    for (GrTestObject* texture : textures)
        if (texture)
            texture->Release();
    if (geoset)
        geoset->Release();
    if (material)
        material->Release();
    --s_grObjectsAlive;
    s_grObjects.erase(serial);
}

// Reads the object from the handle record without checking a key, so it works for models, textures
// and fonts alike. The handle must wrap a GrTestObject; the device made in WindowFramesStart does
// not. No reference is added.
GrTestObject* GrTestObjectOf(const void* handle) {
    return handle ? static_cast<GrTestObject*>(((const HandleRec*)handle)->object) : nullptr;
}

int GrTestObjectsAlive() { return s_grObjectsAlive; }

static GrTestObject* NewFont(uint32_t x, uint32_t y) {
    GrTestObject* font = new GrTestObject("font");
    font->cell[0]      = x;
    font->cell[1]      = y;
    return font;
}

HGrFont GrFontCreate(bool, const uint32_t extents[2]) {
    return (HGrFont)HandleCreate(NewFont(extents[0], extents[1]), "HGrTest", 0, nullptr, nullptr);
}
HGrFont GrFontCreateBuiltin() { return (HGrFont)HandleCreate(NewFont(10, 14), "HGrTest", 0, nullptr, nullptr); }
void    GrFontGetSize(HGrFont font, uint32_t size[2]) {
    size[0] = GrTestObjectOf(font)->cell[0];
    size[1] = GrTestObjectOf(font)->cell[1];
}
void GrFontSetRange(HGrFont font, uint16_t first, uint16_t last, const wchar_t* filename) {
    // Stored as decimal code points and file name, so a range from 32 to 126 gives "32-126:"
    // followed by the name.
    GrTestObjectOf(font)->rangeFiles.push_back(std::to_wstring(first) + L"-" + std::to_wstring(last) + L":" +
                                               filename);
}
// Treats each character as one cell wide, whatever the text or height. With a cell of 10, a count
// of 8 and a width of 35, three characters fit and the fitted width is 30.
void GrFontMeasureText(HGrFont font, const wchar_t*, uint32_t count, float width, float height, uint32_t,
                       uint32_t* fitChars, float* fitWidth) {
    EXPECT_GT(height, 0);
    float    cell = (float)GrTestObjectOf(font)->cell[0];
    // The minimum is taken as double before the conversion, so a very large width is capped by
    // count instead of overflowing. Zero or negative width fits nothing.
    uint32_t fit  = width > 0 ? (uint32_t)std::min<double>(count, std::floor(width / cell)) : 0;
    *fitChars     = fit;
    *fitWidth     = fit * cell;
}
HGrModel GrFontBuildModel(HGrFont font, const wchar_t* text, uint32_t count, float height, const float pos[3],
                          const float rect[4], const uint32_t* color, uint32_t flags) {
    EXPECT_TRUE(font);
    EXPECT_GT(height, 0);
    CTestModel* model = new CTestModel("text");
    // Takes exactly count characters, so the text need not end with a null.
    model->text.assign(text, count);
    model->textHeight = height;
    memcpy(model->pos, pos, sizeof(model->pos));
    memcpy(model->rect, rect, sizeof(model->rect));
    model->color     = *color;
    model->fontFlags = flags;
    return (HGrModel)Create(model, KEY_MODEL);
}

// DXT1 stores 4x4 pixel blocks of 8 bytes, and partial blocks count as whole ones: 5x4 pixels need
// 2 * 1 * 8 = 16 bytes. Other formats are sized at four bytes per pixel.
static uint32_t BytesOf(uint32_t format, uint32_t w, uint32_t h) {
    if (format == GR_PIXEL_DXT1)
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    return w * h * 4;
}

// Common path for loaded, created, blank and cloned textures. When bits is given it must hold at
// least BytesOf bytes, tightly packed; otherwise the texture is zero filled.
static HGrTexture NewTexture(uint32_t format, const uint32_t dims[2], uint32_t flags, const void* bits) {
    GrTestObject* texture = new GrTestObject("texture");
    texture->format       = format;
    texture->flags        = flags;
    texture->dims[0]      = dims[0];
    texture->dims[1]      = dims[1];
    texture->bits.assign(BytesOf(format, dims[0], dims[1]), 0);
    if (bits)
        memcpy(texture->bits.data(), bits, texture->bits.size());
    return (HGrTexture)Create(texture, 0);
}

// A name listed as missing fails with null, a name with registered pixels gets their size and
// contents, and any other name gives a blank 64x32 texture, so tests need no files on disk.
HGrTexture GrTextureLoad(const wchar_t* filename, uint32_t flags) {
    for (const std::wstring& missing : g_grTestMissingFiles)
        if (missing == filename)
            return nullptr;
    auto           known   = g_grTestFilePixels.find(filename);
    const bool     given   = known != g_grTestFilePixels.end();
    const uint32_t dims[2] = {given ? known->second.width : 64u, given ? known->second.height : 32u};
    HGrTexture     texture = NewTexture(GR_PIXEL_ARGB8888, dims, flags, given ? known->second.argb.data() : nullptr);
    GrTestObjectOf(texture)->file = filename;
    return texture;
}
HGrTexture GrTextureCreate(const void* bits, uint32_t format, const uint32_t dims[2], uint32_t, uint32_t flags) {
    return NewTexture(format, dims, flags, ((const void* const*)bits)[0]);  // level 0 of the table
}
HGrTexture GrTextureCreateBlank(uint32_t format, const uint32_t dims[2], uint32_t, uint32_t flags) {
    return NewTexture(format, dims, flags, nullptr);
}
// The clone gets its own serial and bits but keeps the file name, so a blit from it still finds
// the pixels registered for that file.
HGrTexture GrTextureClone(HGrTexture texture) {
    const GrTestObject* source = GrTestObjectOf(texture);
    HGrTexture          clone  = NewTexture(source->format, source->dims, source->flags, source->bits.data());
    GrTestObjectOf(clone)->file = source->file;
    return clone;
}
void GrTextureCopy(HGrTexture dst, const uint32_t point[2], HGrTexture src, uint32_t) {
    GrTestObject*       d = GrTestObjectOf(dst);
    const GrTestObject* s = GrTestObjectOf(src);
    // Bits are copied only for a whole copy between equal formats and sizes at 0,0. In other cases
    // the destination keeps its old bits, but the file name and the log entry still change.
    if (d->format == s->format && d->dims[0] == s->dims[0] && d->dims[1] == s->dims[1] && !point[0] && !point[1])
        d->bits = s->bits;
    d->file = s->file;
    g_grTestBlts.push_back("copy " + std::to_string(d->serial) + "<-" + std::to_string(s->serial));
}
// The pixel work of a blit while g_grTestBltPixels is set: 32-bit words of
// the source rectangle into the destination at point, clipped to both.
static void BltPixels(GrTestObject* d, const uint32_t point[2], const GrTestObject* s, const GrPicture* picture,
                      const uint32_t rect[4], bool blend) {
    // A DXT1 destination holds compressed blocks, so writing 32-bit words by x and y would not
    // address its pixels.
    if (!g_grTestBltPixels || d->format == GR_PIXEL_DXT1)
        return;
    const uint32_t* from = nullptr;
    uint32_t        width = 0, height = 0, pitch = 0;
    if (s) {
        // Pixels registered for the source's file win over the bits stored in the texture.
        auto known = s->file.empty() ? g_grTestFilePixels.end() : g_grTestFilePixels.find(s->file);
        if (known != g_grTestFilePixels.end()) {
            from = known->second.argb.data(), width = known->second.width, height = known->second.height;
        } else if (s->format != GR_PIXEL_DXT1) {
            from = (const uint32_t*)s->bits.data(), width = s->dims[0], height = s->dims[1];
        }
        pitch = width;
    } else if (picture && picture->format != GR_PIXEL_DXT1) {
        from = (const uint32_t*)picture->bits, width = picture->width, height = picture->height;
        // The picture's pitch is in bytes, while the loops index 32-bit words.
        pitch = picture->pitch / 4;
    }
    if (!from)
        return;
    uint32_t* to = (uint32_t*)d->bits.data();
    // The rectangle is left, top, right, bottom, with right and bottom excluded. Columns 2 to 6
    // drawn at x = 10 into a texture 12 wide write source columns 2 and 3 to 10 and 11, then stop
    // at the edge.
    for (uint32_t y = rect[1]; y < std::min(rect[3], height) && point[1] + y - rect[1] < d->dims[1]; ++y)
        for (uint32_t x = rect[0]; x < std::min(rect[2], width) && point[0] + x - rect[0] < d->dims[0]; ++x) {
            const uint32_t src = from[(size_t)y * pitch + x];
            uint32_t&      out = to[(size_t)(point[1] + y - rect[1]) * d->dims[0] + point[0] + x - rect[0]];
            if (!blend) {
                out = src;
                continue;
            }
            const uint32_t a = src >> 24;
            // The result keeps the larger of the two alphas. It is built in mixed and stored at
            // the end, since each colour channel still needs the old destination value.
            uint32_t       mixed = std::max(a, out >> 24) << 24;
            for (uint32_t shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = src >> shift & 0xff, dc = out >> shift & 0xff;
                // Source-over mix where adding 127 rounds the division by 255. Source 200 over 100
                // at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
                mixed |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
            }
            out = mixed;
        }
}

// Adds an entry such as "7<-3 (0,0) [0,0,16,16] 1": destination and source serials, target point,
// source rectangle and blend value. A picture source shows as "pic". This list is separate from
// the graphics log and ignores its pause.
void GrTextureBlt(HGrTexture dst, const uint32_t point[2], HGrTexture srcTexture, const GrPicture* srcPicture,
                  const uint32_t rect[4], uint32_t, uint32_t blend) {
    BltPixels(GrTestObjectOf(dst), point, srcTexture ? GrTestObjectOf(srcTexture) : nullptr, srcPicture, rect,
              blend != 0);
    std::string src = srcTexture ? std::to_string(GrTestObjectOf(srcTexture)->serial) : srcPicture ? "pic" : "?";
    g_grTestBlts.push_back(std::to_string(GrTestObjectOf(dst)->serial) + "<-" + src + " (" + std::to_string(point[0]) +
                           "," + std::to_string(point[1]) + ") [" + std::to_string(rect[0]) + "," +
                           std::to_string(rect[1]) + "," + std::to_string(rect[2]) + "," + std::to_string(rect[3]) +
                           "] " + std::to_string(blend));
}

bool GrDeviceGetAdapterInfo(uint32_t, uint32_t, uint32_t nameChars, wchar_t* name, uint32_t* caps,
                            uint32_t* videoMemory) {
    // The out parameters are optional, and the terminator is written only if the name buffer has
    // room for it.
    if (name && nameChars)
        name[0] = 0;
    if (caps)
        *caps = g_grTestAdapterCaps;
    if (videoMemory)
        *videoMemory = 0;
    return true;
}
void GrDeviceSetCursor(HGrDevice, HGrTexture texture, const uint32_t hotSpot[2]) {
    g_grTestCursorCalls.push_back({texture ? GrTestObjectOf(texture)->serial : 0, hotSpot[0], hotSpot[1]});
}
void GrModelCaptureTransforms(HGrModel model) { GR_LOG("CaptureOne(" + GrTestModelName(model) + ")"); }
void GrModelSetSubmodelMaterial(HGrModel model, uint32_t submodel, HGrMaterial material) {
    EXPECT_EQ(0u, submodel);
    GrTestObject* m = ModelOf(model);
    // The new material is held before the old one is released, so setting the material a model
    // already has cannot destroy it in between.
    GrTestObject* held = Held(material);
    if (m->material)
        m->material->Release();
    m->material = held;
}

void  GrTransformLoadIdentity(uint32_t stack) { GR_LOG("Identity(" + std::to_string(stack) + ")"); }
void  GrTransformPush(uint32_t stack) { GR_LOG("Push(" + std::to_string(stack) + ")"); }
void  GrTransformPop(uint32_t stack, uint32_t count) {
    GR_LOG("Pop(" + std::to_string(stack) + "," + std::to_string(count) + ")");
}
void GrTransformMultiply(uint32_t stack, const float row0[4], const float row1[4], const float row2[4]) {
    std::string line = "Multiply(" + std::to_string(stack);
    for (const float* row : {row0, row1, row2})
        for (int k = 0; k < 4; ++k)
            line += "," + Num(row[k]);
    Log(line + ")");
}
float GrTransformConvertFov(float fov, float aspect, uint32_t fromKind, uint32_t kind) {
    EXPECT_EQ(0u, fromKind);
    GR_LOG("ConvertFov(" + Num(fov) + "," + Num(aspect) + "," + std::to_string(kind) + ")");
    // The doubled value differs from any non-zero input, so a later Perspective line shows whether
    // the converted angle was used: 1 becomes 2.
    return fov * 2;
}
void GrTransformPerspective(uint32_t stack, float fov, float zFar, float aspect, uint32_t kind) {
    GR_LOG("Perspective(" + std::to_string(stack) + "," + Num(fov) + "," + Num(zFar) + "," + Num(aspect) + "," +
        std::to_string(kind) + ")");
}
void GrTransformScaleTranslate(uint32_t stack, const GrVec3& scale, const GrVec3& move) {
    GR_LOG("ScaleTranslate(" + std::to_string(stack) + "," + Num(scale.x) + "," + Num(scale.y) + "," + Num(scale.z) +
        "," + Num(move.x) + "," + Num(move.y) + ")");
}
void GrTransformMapRect(uint32_t stack, const GrRect* from, const GrRect* to, const float offset[2],
                        const float scale[2], bool projective) {
    GR_LOG("MapRect(" + std::to_string(stack) + "," + Num(from->x0) + "," + Num(from->y0) + "," + Num(from->x1) + "," +
        Num(from->y1) + "," + Num(to->x0) + "," + Num(to->y0) + "," + Num(to->x1) + "," + Num(to->y1) + "," +
        Num(offset[0]) + "," + Num(offset[1]) + "," + Num(scale[0]) + "," + Num(scale[1]) + "," +
        (projective ? "projective" : "affine") + ")");
}
// Returns a fixed point for any screen position, which keeps results independent of the transform
// state.
GrVec3 GrTransformScreenToWorld(float, float, bool) { return GrVec3{0, 0, 0.5f}; }
void GrTransformTranslate(uint32_t stack, const GrVec3& v) {
    GR_LOG("Translate(" + std::to_string(stack) + "," + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + ")");
}

// Matches on frame name, message and class; a negative cls matches every class.
struct TestRule {
    std::string frame;
    uint32_t    msgId;
    int         cls;
    TestAction  action;
};

static std::vector<std::string>          s_log;
// Runs parallel to s_log, with one message id per line, and lets TestTakeLog filter without
// parsing text. Both must be filled and cleared together.
static std::vector<uint32_t>             s_logMsgIds;
static std::map<uint32_t, std::string>   s_names;
static std::vector<TestRule>             s_rules;
// The class each scripted class derives from, or -1 for none. ClassProc hands it out in answer to
// FRAME_MSG_GET_BASE.
static int                               s_base[TC_COUNT] = {-1, -1, -1, -1, -1, -1};
static uint32_t                          s_baseFlags[TC_COUNT];

namespace {
std::string Num(float value);
}

// Frame id 0 is "-", and a frame without a recorded name is shown as "#" and its id, such as
// "#12".
static std::string NameOf(uint32_t id) {
    if (!id)
        return "-";
    auto it = s_names.find(id);
    return it == s_names.end() ? "#" + std::to_string(id) : it->second;
}

static std::string Describe(const FrameMsgHdr* hdr, void* param) {
    std::string text = std::to_string(hdr->msgId);
    // These messages carry their value in the pointer itself, so a null param means the value 0
    // and must still be printed. For the others null means no data, and the text ends after the
    // message id.
    bool byValue = hdr->msgId == FRAME_MSG_ACTIVATE || hdr->msgId == FRAME_MSG_ENABLE || hdr->msgId == FRAME_MSG_SHOW ||
                   hdr->msgId == FRAME_MSG_KEY_FOCUS || hdr->msgId == FRAME_MSG_MOUSE_FOCUS ||
                   hdr->msgId == FRAME_MSG_DRAG_TARGET;
    if (!param && !byValue)
        return text;
    switch (hdr->msgId) {
    case FRAME_MSG_ACTIVATE:
    case FRAME_MSG_ENABLE:
    case FRAME_MSG_SHOW:
    case FRAME_MSG_KEY_FOCUS:
    case FRAME_MSG_MOUSE_FOCUS:
    case FRAME_MSG_DRAG_TARGET:
        text += "=" + std::to_string((uintptr_t)param);
        break;
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP:
    case FRAME_MSG_CHAR: {
        const FrameKeyMsg* k = (const FrameKeyMsg*)param;
        text += "(" + std::to_string(k->key) + " " + std::to_string(k->repeat) + " " + std::to_string(k->modifiers) +
                ")";
        break;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_MOTION:
    case FRAME_MSG_MOUSE_UP:
    case FRAME_MSG_MOUSE_WHEEL: {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        text += "(b" + std::to_string(m->button) + " " + Num(m->x) + " " + Num(m->y) + " over" +
                std::to_string(m->over) + " held" + std::to_string(m->buttonState) + ")";
        break;
    }
    case FRAME_MSG_DRAG_END:
    case FRAME_MSG_DRAG_MOVE:
        text += "(accept" + std::to_string(((const FrameDragSourceMsg*)param)->accept) + ")";
        break;
    case FRAME_MSG_DROP:
    case FRAME_MSG_DRAG_OVER:
        // Here accept is a pointer to the flag, unlike in the drag source messages above, so it is
        // dereferenced once more.
        text += "(accept" + std::to_string(*((const FrameDragTargetMsg*)param)->accept) + ")";
        break;
    case FRAME_MSG_NC_ELEMENT: {
        const FrameNcElementMsg* m = (const FrameNcElementMsg*)param;
        text += "(" + std::to_string(m->clickElement) + " " + std::to_string(m->trackElement) + " mask" +
                std::to_string(m->changed) + ")";
        break;
    }
    case FRAME_MSG_NOTIFY:
    case FRAME_MSG_NOTIFY_SELF: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        text += "(n" + std::to_string(n->notifyId) + " " + NameOf(n->childId) + ")";
        break;
    }
    case FRAME_MSG_TIMER:
        text += "(t" + std::to_string(((const FrameMsgTimer*)param)->code) + ")";
        break;
    case FRAME_MSG_OPACITY:
        // Opacity is logged as a rounded percentage: 0.5 gives "=50". Rounding instead of
        // truncating keeps values just below a whole percent from dropping by one.
        text += "=" + std::to_string((int)lrintf(*(const float*)param * 100));
        break;
    case FRAME_MSG_RECT_CHANGED: {
        const FrameRectChangedMsg* m = (const FrameRectChangedMsg*)param;
        text += "(" + Num(m->x) + " " + Num(m->y) + " " + Num(m->width) + " " + Num(m->height) + ")";
        break;
    }
    case FRAME_MSG_SIZE: {
        const FrameSizeMsg* m = (const FrameSizeMsg*)param;
        text += "(" + Num(m->contentWidth) + " " + Num(m->contentHeight) + ")";
        break;
    }
    case FRAME_MSG_MEASURE: {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        text += "(" + Num(m->width) + " " + Num(m->height) + ")";
        break;
    }
    case FRAME_MSG_PAINT:
        text += "(" + std::to_string(((const FramePaintMsg*)param)->layers) + ")";
        break;
    case FRAME_MSG_UPDATE:
    case FRAME_MSG_TIME:
        text += "(" + Num(((const float*)param)[0]) + " " + Num(((const float*)param)[1]) + ")";
        break;
    case FRAME_MSG_RENDER:
        text += "(" + Num(*(const float*)param) + ")";
        break;
    default:
        break;
    }
    return text;
}

// Each N gives a separate function, so the frame code sees distinct procedures while all classes
// share this body. It records names, answers the base query, logs the message, then runs at most
// one rule.
template <int N>
static uint32_t ClassProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Classes added later get a create parameter of 0.
    if (hdr->msgId == FRAME_MSG_CREATE && hdr->frameId && *(const char* const*)param)
        s_names[hdr->frameId] = *(const char* const*)param;
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        FrameGetBaseMsg* get = (FrameGetBaseMsg*)param;
        *get->baseProc       = s_base[N] >= 0 ? TestProc(s_base[N]) : nullptr;
        *get->baseFlags      = s_baseFlags[N];
    }
    std::string frame = NameOf(hdr->frameId);
    // Gives lines such as "A:12@root": class letter, message, frame. The line is added before any
    // rule runs, so messages sent from inside an action appear after the one that caused them.
    s_log.push_back(std::string(1, (char)('A' + N)) + ":" + Describe(hdr, param) + "@" + frame);
    s_logMsgIds.push_back(hdr->msgId);
    for (size_t i = 0; i < s_rules.size(); ++i) {
        const TestRule& rule = s_rules[i];
        if (rule.msgId == hdr->msgId && rule.frame == frame && (rule.cls < 0 || rule.cls == N)) {
            // Adding a rule can reallocate s_rules and destroy the stored function, so a copy must
            // be the one that runs.
            TestAction action = rule.action;  // the action may add rules
            return action(hdr, param, result);
        }
    }
    // Without a matching rule the message is logged and the result is left untouched.
    return 0;
}

FrameProc TestProc(int cls) {
    // The position in this table is the class number and must match N, since ClassProc indexes
    // s_base with N and logs it as a letter. A new class also needs an entry here.
    static const FrameProc procs[TC_COUNT] = {ClassProc<0>, ClassProc<1>, ClassProc<2>,
                                              ClassProc<3>, ClassProc<4>, ClassProc<5>};
    return procs[cls];
}

void TestSetBase(int cls, int baseCls, uint32_t baseFlags) {
    s_base[cls]      = baseCls;
    s_baseFlags[cls] = baseFlags;
}

// Rules are tried in the order they were added and the first match ends the search, so a later
// rule for the same frame, message and class has no effect. They last until SetUp or TearDown
// clears them.
void TestOn(const std::string& frame, uint32_t msgId, TestAction action, int cls) {
    s_rules.push_back({frame, msgId, cls, action});
}

uint32_t TestCreate(uint32_t parentId, const char* name, int cls, uint32_t styles, uint32_t childCode,
                    const wchar_t* controlName) {
    return FrameCreate(parentId, styles, childCode, TestProc(cls), name, controlName);
}

std::vector<std::string> TestTakeLog() {
    std::vector<std::string> lines;
    lines.swap(s_log);
    s_logMsgIds.clear();
    return lines;
}

// Returns the lines of the listed messages in log order and discards the rest, so one call must
// name all the messages a test wants to compare.
std::vector<std::string> TestTakeLog(std::initializer_list<uint32_t> msgIds) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < s_log.size(); ++i) {
        for (uint32_t id : msgIds) {
            if (s_logMsgIds[i] == id)
                lines.push_back(s_log[i]);
        }
    }
    s_log.clear();
    s_logMsgIds.clear();
    return lines;
}

// The note goes to the graphics log, so the order of broadcasts can be checked against graphics
// calls. The text is built up front and captured by value, so the name need not outlive this call.
void TestNoteBroadcast(uint32_t frameId, const char* name, uint32_t msgId) {
    FrameRegisterMsg(frameId, msgId);
    std::string note = std::string(name) + ":" + std::to_string(msgId);
    TestOn(name, msgId, [note](const FrameMsgHdr*, void*, void*) {
        GrTestNote(note);
        return 0u;
    });
}

// Registers a paint rule that creates the named models anew on each paint and adds them to their
// layers. Each pair is a layer number and a model name.
void TestPaintModels(const char* name, std::vector<std::pair<uint32_t, std::string>> models) {
    TestOn(name, FRAME_MSG_PAINT, [models](const FrameMsgHdr* hdr, void* param, void*) {
        for (const auto& m : models) {
            // The message's layers field is a bit mask, so layer 3 is painted only when bit value
            // 8 is set.
            if (!(((const FramePaintMsg*)param)->layers & (1u << m.first)))
                continue;
            HGrModel handle = GrTestModel(m.second);
            FrameAddModels(hdr->frameId, 1, &handle, m.first);
            // Closes the handle made for this paint, so that none is left over for TearDown's
            // model count.
            HandleClose(handle);
        }
        return 0u;
    });
}

void GrTestLogPause(bool paused) { s_grLogPaused = paused; }

void FrameTest::SetUp() {
    s_grLogPaused = false;
    for (int i = 0; i < TC_COUNT; ++i)
        TestSetBase(i, -1);
    s_rules.clear();
    g_grAlphaCalls.clear();
    s_grLog.clear();
    g_grTestAdapterCaps = GR_ADAPTER_CAP_HW_CURSOR;
    g_grTestCursorCalls.clear();
    g_grTestBlts.clear();
    g_grTestMissingFiles.clear();
    g_grTestFilePixels.clear();
    g_grTestBltPixels = false;
    g_grTestModeMetrics.clear();
    g_grTestRefusals = 0;
    // Root size and scale are set before FrameRootCreate, so each test starts its root from the
    // same 1024x768 layout.
    s_rootSize       = {1024, 768};
    s_interfaceScale = 1;
    ASSERT_EQ(0u, FrameGetCount());
    Frame* root = FrameRootCreate();
    // The root is not made through TestCreate, so its name is entered by hand; rules and log lines
    // can then refer to "root".
    s_names[root->msg.id] = "root";
    // Drops any messages logged while the root was created, so a test's log starts empty.
    TestTakeLog();
}

void FrameTest::TearDown() {
    // Rules go first so that no scripted action runs while the frames are torn down. The names are
    // cleared last, because messages logged during destruction still look them up.
    s_rules.clear();
    FrameRootDestroy();
    FrameReleaseIds();
    EXPECT_EQ(0u, FrameGetCount());
    EXPECT_EQ(0, s_cachedTotal) << "every cached model is released with the last frame";
    EXPECT_EQ(0, s_modelsAlive) << "every model is closed";
    s_grLog.clear();
    TestTakeLog();
    s_names.clear();
}

namespace {
class CStandInDevice : public CRefObject {};
HGrDevice s_windowDevice;

// The frames shut down before the device handle they were initialised with is closed. Clearing the
// variable keeps it from naming a closed handle.
void WindowFramesQuit(const EventMsg*, const void*) {
    FrameShutdown();
    HandleClose(s_windowDevice);
    s_windowDevice = nullptr;
}
}  // namespace

void* WindowFramesStart(const wchar_t* title) {
    // The device is a bare reference-counted object: the graphics functions above ignore the
    // device they receive, so it needs no behaviour, only a handle.
    s_windowDevice = (HGrDevice)HandleCreate(new CStandInDevice, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    void* window = DxWindowCreate(title, 320, 240, 0);
    FrameInitialize(s_windowDevice);
    EventSetHandler(EVENT_QUIT, WindowFramesQuit, 0);
    return window;
}

// Converts a point in root coordinates to a client pixel packed like a mouse message's lParam.
// Root y runs upwards and client y downwards, hence the 1 - y. With a 1024x768 root and a 320x240
// client area, (512, 192) becomes (160, 180).
uintptr_t WindowRootPixel(void* window, float x, float y, FrameSize root) {
    RECT client;
    GetClientRect((HWND)window, &client);
    int px = (int)(x / root.width * client.right);
    int py = (int)((1 - y / root.height) * client.bottom);
    return (uintptr_t)MAKELPARAM(px, py);
}

// Creates a frame of the given class, runs layout and content update once, and counts its models.
// The graphics log must not be paused, since part of the hidden count is read from it.
uint32_t TestPaintShownModels(FrameProc proc, FrameSize size, uint32_t* hidden) {
    uint32_t frameId = FrameCreate(0, 0, 0, proc, nullptr, nullptr);
    FrameSetRect(frameId, {10, 10}, size);
    // Empties the log so that only Visible lines from the layout and update passes below are
    // counted.
    GrTakeLog();
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    // This reference points into the frame, so the counting has to finish before FrameDestroy.
    const TArray<TArray<HGrModel>>& layers = FrameLookup(frameId)->content.m_layers;
    uint32_t                        shown  = 0;
    *hidden = (uint32_t)GrTakeLog({"Visible("}).size();
    // Models on the caret layer are added to the hidden count, which already holds the number of
    // Visible lines; models on other layers count as shown.
    for (uint32_t layer = 0; layer < layers.Count(); ++layer)
        (layer == FRAME_LAYER_CARET ? *hidden : shown) += layers[layer].Count();
    FrameDestroy(frameId);
    return shown;
}
