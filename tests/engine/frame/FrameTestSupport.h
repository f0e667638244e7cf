// Scripted frame classes for the frame tests.
//
// Test classes A to F log every message they receive as one line
// "<class>:<message>[detail]@<frame>", where the frame is named by the create
// parameter (a narrow string) it was created with. Actions attached to a frame
// name and a message run when that frame receives it, so a test can create,
// destroy, veto or re-register from inside a message.
#pragma once
#include "engine/frame/FrPrivate.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

typedef std::vector<std::string> Lines;

enum TestClass { TC_A, TC_B, TC_C, TC_D, TC_E, TC_F, TC_COUNT };

typedef std::function<uint32_t(const FrameMsgHdr* hdr, void* param, void* result)> TestAction;

FrameProc TestProc(int cls);
// The base class a class names in message 4 (-1: none) and the flags it gives it.
void      TestSetBase(int cls, int baseCls, uint32_t baseFlags = 0);
// Runs action when the named frame receives msgId (at class cls, or at any).
void      TestOn(const std::string& frame, uint32_t msgId, TestAction action, int cls = -1);
// Creates a frame of class cls named name under parent (0: the root).
uint32_t  TestCreate(uint32_t parentId, const char* name, int cls = TC_A, uint32_t styles = 0,
                     uint32_t childCode = 0, const wchar_t* controlName = nullptr);
// The lines logged since the last call.
std::vector<std::string> TestTakeLog();
// Only the lines of these message ids.
std::vector<std::string> TestTakeLog(std::initializer_list<uint32_t> msgIds);


// What the graphics stand-in keeps of every object it makes, for the tests
// to read. Fonts are fixed-width: every character is one cell of cell[0] x
// cell[1] pixels (the built-in font's cell is 10 x 14).
struct GrTestObject : public CRefObject {
    std::string name;
    int         cached = 0;
    uint32_t    serial = 0;  // unique per object
    // Textures (GrTextureCreate keeps the pixels; loaded ones keep the file name).
    uint32_t             format = 0, flags = 0, dims[2] = {0, 0};
    std::vector<uint8_t> bits;
    std::wstring         file;
    // Fonts.
    uint32_t                  cell[2] = {0, 0};
    std::vector<std::wstring> rangeFiles;  // "first-last:file"
    // Geosets: five floats per vertex (x, y, z, u, v).
    std::vector<float>    vertices;
    std::vector<uint16_t> indices;
    // Materials.
    std::vector<GrTestObject*> textures;
    std::vector<uint32_t>      texOps, layerFlags;
    uint32_t                   materialFlags = 0, sortOrder = 0;
    // Models.
    GrTestObject* geoset = nullptr;
    GrTestObject* material = nullptr;
    uint32_t      tag = 0, layer = 0, color = 0, fontFlags = 0;
    int           transformSlot = -1;
    std::wstring  text;
    float         pos[3] = {0, 0, 0}, rect[4] = {0, 0, 0, 0}, textHeight = 0;

    explicit GrTestObject(const std::string& n);
    ~GrTestObject() override;
};
GrTestObject* GrTestObjectOf(const void* handle);
// Component k (0 x, 1 y, 3 u, 4 v) of every vertex of a model's geoset.
std::vector<float> GrTestColumn(HGrModel model, uint32_t k);
// The live object of that serial, or null.
GrTestObject* GrTestFindObject(uint32_t serial);
// Objects of the stand-in alive now (models included).
int           GrTestObjectsAlive();
// The capability word of GrDeviceGetAdapterInfo (GR_ADAPTER_CAP_HW_CURSOR by
// default, restored for every test).
extern uint32_t g_grTestAdapterCaps;
// Calls of GrDeviceSetCursor: texture serial (0 for none) and hot spot.
struct GrTestCursorCall {
    uint32_t serial, x, y;
};
extern std::vector<GrTestCursorCall> g_grTestCursorCalls;
// Calls of GrTextureBlt and GrTextureCopy: "dst<-src (x,y) [x0,y0,x1,y1] blend"
// with serials, or "pic" for caller pixels.
extern Lines g_grTestBlts;
// Texture loads that fail: files named here give null.
extern std::vector<std::wstring> g_grTestMissingFiles;
// Pixels of files (ARGB words, rows from the top): a load of a file named
// here gets them, and, while g_grTestBltPixels is set, a blit or copy from a
// texture of that file reads them whenever the file was loaded. With the
// flag set, blits and copies between 32-bit textures also move the pixels
// (a blend mixes each colour channel by the source's alpha and keeps the
// larger alpha). Both restored for every test.
struct GrTestPixels {
    uint32_t              width = 0, height = 0;
    std::vector<uint32_t> argb;
};
extern std::map<std::wstring, GrTestPixels> g_grTestFilePixels;
extern bool                                 g_grTestBltPixels;
// The device's mode metrics (GrDeviceSetModeMetric stores, GrDeviceGetModeMetric
// reads; 0 unless set) and how many of the next GrDeviceValidate calls
// refuse; both restored for every test.
extern std::map<std::pair<uint32_t, uint32_t>, uint32_t> g_grTestModeMetrics;
extern uint32_t g_grTestRefusals;

// Recording graphics stand-in. Every call is logged as one line
// "<Call>(<arguments>)" (models by name, floats with at most 3 decimals).
struct GrAlphaCall {
    HGrModel model;
    uint8_t  alpha;
};
extern std::vector<GrAlphaCall> g_grAlphaCalls;
// A model handle of its own named name; the caller closes it.
HGrModel    GrTestModel(const std::string& name);
std::string GrTestModelName(HGrModel model);
// Models alive, and the cached count of all models together.
int         GrTestModelsAlive();
int         GrTestCachedCount();
// The graphics lines logged since the last call; with prefixes, only the
// lines that begin with one of them.
// Adds a line of the test's own to the graphics log (to see order).
void        GrTestNote(const std::string& line);
// While paused the stand-in logs nothing (and builds no line), so that a test
// can count what the code under test allocates.
void        GrTestLogPause(bool paused);
Lines       GrTakeLog();
Lines       GrTakeLog(std::initializer_list<const char*> prefixes);
// A frame of the procedure, of the size, painted once (a layout pass and a
// content update) and destroyed: the models it put on its layers; models on
// the caret layer, or hidden while painted, go to *hidden (art there shows
// only while the frame has the key focus).
uint32_t    TestPaintShownModels(FrameProc proc, FrameSize size, uint32_t* hidden);

// Registers the frame for a broadcast and notes "<name>:<msgId>" in the
// graphics log whenever it arrives.
void      TestNoteBroadcast(uint32_t frameId, const char* name, uint32_t msgId);
// Whenever the frame paints, adds a new model of each name to its layer
// (when that layer is being painted).
void      TestPaintModels(const char* name, std::vector<std::pair<uint32_t, std::string>> models);

// Each test runs on a fresh root; the root and every frame go at the end, and
// the ids of the destroyed frames are released.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// For tests that run the program on a thread: whatever fails, the run ends.
// When the run is still going at the end of the scope, close is called and
// the run gets 5 s to end; then, always, after.
class TestRunGuard {
public:
    TestRunGuard(std::future<void>& run, std::function<void()> close, std::function<void()> after = nullptr)
        : m_run(run), m_close(std::move(close)), m_after(std::move(after)) {}
    ~TestRunGuard() {
        if (m_run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            m_close();
            m_run.wait_for(TEST_WAIT);
        }
        if (m_after)
            m_after();
    }

private:
    std::future<void>&    m_run;
    std::function<void()> m_close;
    std::function<void()> m_after;
};

// For a test's event-context create handler: a hidden 320 x 240 render window
// and the frame system on a stand-in device; the context's quit shuts the
// frame system down and closes the device. Returns the window (an HWND).
void* WindowFramesStart(const wchar_t* title);
// The client pixel of the window under a point of a root of that size (y up),
// as a mouse message's position word.
uintptr_t WindowRootPixel(void* window, float x, float y, FrameSize root);
