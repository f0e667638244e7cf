// The detail tooltip of a feat entry: the medal of its rank, the current
// mission's name, one line of category, rank and score, and the members'
// names flowed in lines with bullets between them.
#include "sk/ui/game/feat/FeatBoard.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPlace.h"
#include "sk/ui/shared/UiArt.h"

#include <algorithm>

namespace {

// Builds a tooltip from one feat record: creation looks the record up by the create parameter and
// makes the child frames, measuring asks for a size, and sizing places the children. Measuring and
// sizing share one flow routine, so the height asked for and the lines drawn follow the same
// wrapping rules. The medal child doubles as the mark that creation found a record; without it
// both passes leave at once. The medal image list belongs to the class, not to a tooltip, and
// lives from ClassInit to ClassTerm.
constexpr uint32_t TEXT_LINE = 34034, TEXT_RANK = 27505;
constexpr uint32_t TEXT_STYLES = 0x80300;
constexpr uint32_t MEDAL_CELLS = 4;
constexpr float    NAME_GAP = 2, BULLET = 7, MIN_WIDTH = 224, MIN_HEIGHT = 96, MEDAL_MARGIN = 68;

HFrameImageList s_medalImageList = nullptr;

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

// The member names: the engine's text on one line, insets 2, 4, 2, 4.
class CFeatNameText : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x80000; }
    void             OnQueryRect(float* insets) override {
        UiSetInsets(insets, 2, 4, 2, 4);
        Answer(1);
    }
};
uint32_t FeatNameTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFeatNameText>(hdr, param, result);
}

class CFeatDetail : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }
    static void      ClassInit() {
        // A second init without a ClassTerm in between would lose the handle of the first list.
        ASSERT(!s_medalImageList);
        s_medalImageList = UiArtImageList(193163, 64, 96, 256, 128, MEDAL_CELLS);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_medalImageList);
        s_medalImageList = nullptr;
    }

    void OnCreate(void* record) override {
        const FeatDetailParam* p = (const FeatDetailParam*)CreateParam(record);
        ASSERT(p && "msg.createParam");
        const MissionCliFeat* feat = p ? MissionCliFeatFind(p->featClass, p->category, p->position) : nullptr;
        if (!feat)
            return;
        // Names take codes from 3 and bullets from 11. The bullet made along with name k stands
        // between it and name k + 1, so the last name gets none: 3 members give names 3 to 5 and
        // bullets 11 and 12.
        for (uint32_t k = 1; k <= feat->memberCount && k <= MISSION_FEAT_MEMBERS; ++k) {
            uint32_t name =
                FrameCreate(m_frameId, TEXT_STYLES, FEAT_DETAIL_CHILD_NAMES + k - 1, FeatNameTextProc, nullptr, nullptr);
            CtlTextSetText(name, feat->members[k - 1].c_str());
            if (k < feat->memberCount) {
                uint32_t bullet =
                    FrameCreate(m_frameId, 0, FEAT_DETAIL_CHILD_BULLETS + k - 1, UiCtlBulletProc, nullptr, nullptr);
                FrameSendMsg(bullet, UICTLBULLET_MSG_SET_ON, (void*)(uintptr_t)1, nullptr);
            }
        }
        // Positions 0 to 2 have a cell each and later ones share the last: position 7 gives min(7,
        // 3) = 3.
        CtlImageListImage medal = {s_medalImageList, (int32_t)std::min(feat->position, MEDAL_CELLS - 1)};
        FrameCreate(m_frameId, 0x300, FEAT_DETAIL_CHILD_MEDAL, CtlImageListProc, &medal, nullptr);
        const uint32_t  current = MissionCliGetMission();
        // A mission id outside the table gives no record, and the name frame is then created
        // without a text.
        const uint32_t* mission = current < CONST_MISSIONS ? ConstMissionGetClientData(current) : nullptr;
        uint32_t        name = FrameCreate(m_frameId, TEXT_STYLES, FEAT_DETAIL_CHILD_MISSION, CtlTextProc,
                                           mission ? TextEncodeId(mission[MISSION_CLIENT_DATA_NAME_TEXT]) : nullptr,
                                           nullptr);
        FrameSetTextStyle(name, 8);
        // The two locals keep the encoded strings alive while TextEncode reads them through their
        // pointers.
        const std::wstring category = TextEncodeId(FeatCategoryGetName(feat->category));
        const std::wstring rank = TextEncode(TEXT_RANK, {TextParam(TEXT_PARAM_NUM1, feat->position + 1)});
        uint32_t line = FrameCreate(m_frameId, TEXT_STYLES, FEAT_DETAIL_CHILD_LINE, CtlTextProc,
                                    TextEncode(TEXT_LINE, {TextParam(TEXT_PARAM_CODED1, category.c_str()),
                                                           TextParam(TEXT_PARAM_CODED1 + 1, rank.c_str()),
                                                           TextParam(TEXT_PARAM_NUM1, feat->score)}),
                                    nullptr);
        FrameSetTextStyle(line, 7);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size || !Child(m_frameId, FEAT_DETAIL_CHILD_MEDAL))
            return;
        // The placements share m, so their order matters: medal, mission name, line, and the names
        // in what is left. y grows upward, which is why each step down lowers top.
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        UiPlaceInMargins(Child(m_frameId, FEAT_DETAIL_CHILD_MEDAL), 148, &m);
        m.left += 4;
        UiPlaceInMargins(Child(m_frameId, FEAT_DETAIL_CHILD_MISSION), 276, &m);
        m.top -= 2;
        UiPlaceInMargins(Child(m_frameId, FEAT_DETAIL_CHILD_LINE), 276, &m);
        m.top -= FrameGetFontHeight(m_frameId);
        if (m.left <= m.right && m.bottom <= m.top)
            FlowNames(m.left, m.right, m.top, true);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* me = (const FrameMeasureMsg*)record;
        if (!me || !me->wanted || !Child(m_frameId, FEAT_DETAIL_CHILD_MEDAL))
            return;
        const FrameSize avail = {me->width, me->height};
        const FrameSize mission = FrameMeasureSize(Child(m_frameId, FEAT_DETAIL_CHILD_MISSION), avail);
        const FrameSize line = FrameMeasureSize(Child(m_frameId, FEAT_DETAIL_CHILD_LINE), avail);
        const float     width = std::max({MIN_WIDTH, mission.width, line.width});
        const float     names = FlowNames(0, width, 0, false);
        // The 2 and the font height repeat the gaps OnSize leaves, so change both together.
        // Heights 20 and 16, font 14 and names 30 give 20 + 2 + 16 + 14 + 30 = 82, which is raised
        // to 96.
        const float     text = mission.height + 2 + line.height + FrameGetFontHeight(m_frameId) + names;
        *me->wanted = {width + MEDAL_MARGIN, std::max(MIN_HEIGHT, text)};
        Answer(1);
    }

    // Places the names (and their bullets) when place is set; the height
    // the lines take.
    float FlowNames(float left, float right, float top, bool place) {
        FrameSize sizes[MISSION_FEAT_MEMBERS];
        uint32_t  count = 0;
        // Counting stops at the first missing code, so the name frames must be numbered without a
        // gap.
        for (; count < MISSION_FEAT_MEMBERS; ++count) {
            const uint32_t name = Child(m_frameId, FEAT_DETAIL_CHILD_NAMES + count);
            if (!name)
                break;
            sizes[count] = FrameMeasureSize(name, FrameSize{right - left, 10000});
        }
        const FeatNameFlow flow = FeatDetailFlowNames(sizes, count, left, right, top);
        for (uint32_t k = 0; place && k < count; ++k) {
            FrameSetRect(Child(m_frameId, FEAT_DETAIL_CHILD_NAMES + k), flow.names[k], sizes[k]);
            if (k == 0)
                continue;
            // k counts from 0 here, so the bullet before name k is the one OnCreate made along
            // with the name ahead of it.
            const uint32_t bullet = Child(m_frameId, FEAT_DETAIL_CHILD_BULLETS + k - 1);
            ASSERT(bullet && "currBulletFrame");
            FrameShow(bullet, flow.bulletsShown >> (k - 1) & 1);
            FrameSetRect(bullet, flow.bullets[k - 1], FrameSize{BULLET, BULLET});
        }
        return flow.height;
    }
};

}  // namespace

// Widths 40, 30 and 50, height 15, left 0, right 100, top 0: name 1 would start at 42 and 42 + 30
// + 9 = 81 fits, so its bullet goes to 42 and the name to 51. Name 2 would start at 83 and 83 + 50
// + 9 = 142 does not fit, so it goes to x 0 on a second line. The result is bulletsShown 1 and
// height 30; no names give height 0.
FeatNameFlow FeatDetailFlowNames(const FrameSize* sizes, uint32_t count, float left, float right, float top) {
    FeatNameFlow flow = {};
    if (!count)
        return flow;
    float x = left, lineTop = top;
    flow.names[0] = {x, lineTop - sizes[0].height};
    flow.height = sizes[0].height;
    for (uint32_t k = 1; k < count && k < MISSION_FEAT_MEMBERS; ++k) {
        const FrameSize& prev = sizes[k - 1];
        x += prev.width + NAME_GAP;
        if (x + sizes[k].width + BULLET + NAME_GAP <= right) {
            flow.bulletsShown |= 1u << (k - 1);
            // Centres the bullet on the previous name's height and lifts it by 1: height 15 gives
            // lineTop - 10.
            flow.bullets[k - 1] = {x, lineTop + 1 - prev.height + (prev.height - BULLET) / 2};
            x += BULLET + NAME_GAP;
        } else {
            x = left;
            lineTop -= prev.height;
            flow.height += sizes[k].height;
        }
        flow.names[k] = {x, lineTop - sizes[k].height};
    }
    return flow;
}

uint32_t FeatDetailProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFeatDetail>(hdr, param, result);
}
