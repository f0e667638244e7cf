// The store's 3D backdrop behind its pages.
#include "sk/ui/store/StoreFrame.h"

void CStoreFrame::CreateBackdrop() {}
void CStoreFrame::CloseBackdrop() {}

void CStoreFrame::OnTime(void* record) {
    const FrameTimeMsg* time = (const FrameTimeMsg*)record;
    float               dt   = time ? time->elapsed : 0;
    MathSmoothDamp3(&m_color, dt);
    for (MathSmoothDamp1State& alpha : m_alpha)
        MathSmoothDamp1(&alpha, dt);
}

void CStoreFrame::OnPaint(void*) {}
void CStoreFrame::OnRenderCustom(void*) {}
