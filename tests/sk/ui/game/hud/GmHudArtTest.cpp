// The HUD controls paint their cells of the archive's art: the status dots
// and the combo icon by state, the clear button by its state, and the
// dialogue bubble's body.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../GmTestSelection.h"

#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads back what a control painted from its models on the test graphics layer: the texture's path
// tells which art file, the texture coordinates which cell. Both are meaningful only after Tick.
class GmHudArtTest : public FrameTest {
protected:
    // The selection fake is global, so it is reset here and again in TearDown to keep one test's
    // agents out of the next.
    void SetUp() override {
        GmTestSel() = GmTestSelection{};
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        // Static, so the array outlives this call and stays valid if the text system keeps the
        // pointer. One bit per string makes 25000 bytes.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
    }
    // The property context is unset before it is destroyed, and only after the frames are torn
    // down, so it is still current while they go.
    void TearDown() override {
        GmTestSel() = GmTestSelection{};
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // Layout comes first so that the content is painted at the frames' final sizes. Call it again
    // after each change, or Art still sees the old models.
    static void Tick() {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    }
    // The art on the frame's layer 0: its file's id (0: none painted) and the
    // cell of a 64-wide strip its texture coordinates cover (4: the whole).
    struct Painted {
        uint32_t file, cell;
        bool operator==(const Painted& o) const { return file == o.file && cell == o.cell; }
    };
    // Returns {0, 0} when layer 0 has no models, but {1, 0} when it has some and none uses HUD
    // art, so a failed check tells the two cases apart.
    static Painted Art(uint32_t frame) {
        const auto& layers = FrameLookup(frame)->content.m_layers;
        if (layers.Count() == 0 || layers[0].Count() == 0)
            return {0, 0};
        // The first model of the layer with a texture of the HUD's art.
        for (HGrModel model : layers[0]) {
            GrTestObject* object = GrTestObjectOf(model);
            if (!object->material || object->material->textures.empty())
                continue;
            for (uint32_t id : {GM_HUD_ART_DOTS, GM_HUD_ART_COMBO, GM_HUD_ART_CLEAR, GM_HUD_ART_DIALOGUE}) {
                wchar_t path[FILE_ID_MAX_PATH + 1] = {};
                // Builds the path for each known id in the form the texture's file name has, so
                // that the two compare as strings.
                EmbedArchiveFileId(id, 0, path);
                if (object->material->textures[0]->file == path)
                    return {id, Cell(model)};
            }
        }
        return {1, 0};
    }
    // A cell is a quarter of the strip, so twice the sum of its edges, cut to an integer, is its
    // index: 0.5 to 0.75 gives 1.25 * 2 = 2.5, cell 2. A span wider than half the texture counts
    // as the whole image, 4.
    static uint32_t Cell(HGrModel model) {
        std::vector<float> u = GrTestColumn(model, 3);
        float lo = 1, hi = 0;
        for (float v : u)
            lo = v < lo ? v : lo, hi = v > hi ? v : hi;
        return hi - lo > 0.5f ? 4u : (uint32_t)((lo + hi) * 2);
    }
    PropContext* m_context = nullptr;
};

}  // namespace

TEST_F(GmHudArtTest, DotsAndComboPaintTheirCells) {
    // Agent 30's player, type and status are in the fake before message 70 hands the agent to the
    // dots.
    GmTestSel().agentPlayers = {{30, 0}};
    GmTestSel().agentTypes = {{30, AV_TYPE_CHAR}};
    GmTestSel().agentStatus = {{30, 0x800}};
    uint32_t dots = FrameCreate(0, 0, 5, GmAgentStatusDotProc, nullptr, nullptr);
    FrameSetRect(dots, {0, 0}, {80, 16});
    FrameSendMsg(dots, 70, (void*)(uintptr_t)30, nullptr);
    // The message carries a pair, the agent and then its combo state. The image is one less than
    // the state: 2 paints cell 1, and 3 paints cell 2.
    uint32_t combo[2] = {30, 2};
    FrameSendMsg(dots, UI_MSG_CHAR_COMBO_CHANGED, combo, nullptr);
    Tick();
    // Child 0 is the combo icon and the dots follow it, so dot image 2 is on child 3.
    EXPECT_EQ((Painted{GM_HUD_ART_DOTS, 2}), Art(FrameGetChild(dots, 3))) << "status 0x800: dot image 2";
    EXPECT_EQ((Painted{0, 0}), Art(FrameGetChild(dots, 1))) << "a hidden dot paints nothing";
    EXPECT_EQ((Painted{GM_HUD_ART_COMBO, 1}), Art(FrameGetChild(dots, 0))) << "combo state 2: image 1";
    combo[1] = 3;
    FrameSendMsg(dots, UI_MSG_CHAR_COMBO_CHANGED, combo, nullptr);
    Tick();
    EXPECT_EQ((Painted{GM_HUD_ART_COMBO, 2}), Art(FrameGetChild(dots, 0))) << "repainted on a change";
    FrameDestroy(dots);
}

TEST_F(GmHudArtTest, ClearButtonAndDialogueBubblePaintTheirArt) {
    uint32_t clear = FrameCreate(0, 0, 2, GmAgentSelectionBtnProc, nullptr, nullptr);
    FrameSetRect(clear, {0, 0}, {16, 16});
    GmAgentDialogueCreate create = {7, TextEncodeId(1), TextEncodeId(1), 1000};
    uint32_t              bubble = FrameCreate(0, 0, 3, GmAgentDialogueProc, &create, nullptr);
    FrameSetRect(bubble, {20, 0}, {200, 80});
    // The test sets full opacity itself rather than wait for the bubble to appear.
    FrameSetOpacity(bubble, 1.0f);   // as shown
    Tick();
    EXPECT_EQ((Painted{GM_HUD_ART_CLEAR, 0}), Art(clear)) << "the normal image";
    const auto& layers = FrameLookup(clear)->content.m_layers;
    // The count is checked first because layer 4 may not exist, and indexing it then would read
    // past the end.
    EXPECT_TRUE(layers.Count() <= 4 || layers[4].Count() == 0) << "no button square";
    // Only the file is compared; which part of the art the first matching model covers is left
    // open.
    EXPECT_EQ(GM_HUD_ART_DIALOGUE, Art(bubble).file);
    FrameDestroy(bubble);
    FrameDestroy(clear);
}
