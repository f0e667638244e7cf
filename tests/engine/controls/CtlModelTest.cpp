// The drag model: its model on content layer 4, a handle of its own that a
// new model or the frame's end closes.
#include "engine/controls/CtlModel.h"
#include "../frame/FrameTestSupport.h"

namespace {

typedef FrameTest CtlDragModelTest;

void Tick() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

Lines LayerModels(uint32_t frame) {
    Lines names;
    for (HGrModel m : FrameLookup(frame)->content.m_layers[4]) names.push_back(GrTestModelName(m));
    return names;
}

TEST_F(CtlDragModelTest, ShowsItsModelOnLayerFourAndClosesWhatItHeld) {
    HGrModel first = GrTestModel("first");
    const HGrModel* given = &first;
    uint32_t frame = FrameCreate(0, 0, 1, CtlDragModelProc, given, nullptr);
    FrameSetRect(frame, {0, 0}, {40, 40});
    HandleClose(first);  // the control keeps a handle of its own
    Tick();
    EXPECT_EQ(Lines{"first"}, LayerModels(frame));

    HGrModel second = GrTestModel("second");
    CtlDragModelSetModel(frame, second);
    HandleClose(second);
    Tick();
    EXPECT_EQ(Lines{"second"}, LayerModels(frame));
    CtlDragModelSetModel(frame, nullptr);
    Tick();
    EXPECT_EQ(Lines{}, LayerModels(frame));
    HGrModel third = GrTestModel("third");
    CtlDragModelSetModel(frame, third);
    FrameDestroy(frame);
    EXPECT_EQ(1, GrTestModelsAlive());  // the test's handle only
    HandleClose(third);
    EXPECT_EQ(0, GrTestModelsAlive());
}

}  // namespace
