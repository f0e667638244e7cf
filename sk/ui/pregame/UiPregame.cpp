// The pre-game frame: one 3D scene (backdrop, sky, lights, fog, wind and
// music) with an orbiting camera behind the login screen, and the account's
// characters standing in it behind character select and creation.
#include "sk/ui/pregame/UiPregame.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/UiWorldView.h"
#include "sk/ui/controls/UiDnStat.h"
#include "sk/ui/msg/UiState.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/pregame/UiPregameCamera.h"
#include "sk/ui/account/ActFrLogin.h"
#include "sk/ui/char/UiCharSelect.h"
#include "sk/ui/controls/UiCtl.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/sound/Snd.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/net/cli/GcApi.h"
#include "sk/param/Param.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <array>
#include <vector>

namespace {

// PregameState works out the current screen from which of the first three children exist.
// CHILD_SELECT may exist, hidden, beneath CHILD_KIND. CHILD_DNSTAT lives beside them and plays no
// part in the state.
enum : uint32_t {
    CHILD_LOGIN  = 0,
    CHILD_SELECT = 1,
    CHILD_KIND   = 2,
    CHILD_DNSTAT = 3,
};

// These values index MODEL_FILES and the scene's models array, so the order here and the order of
// the file ids must change together. MODELS is the count and stays last.
enum : uint32_t {
    MODEL_SCENE,
    MODEL_MARKER,
    MODEL_DETAIL_SIMPLE,
    MODEL_DETAIL_ADVANCED,
    MODEL_SURFACE,
    MODEL_STAND,
    MODEL_SKY,
    MODEL_EXTRA1,
    MODEL_EXTRA2,
    MODELS,
};
constexpr uint32_t MODEL_FILES[MODELS] = {301007, 301072, 300852, 300851, 229360, 164377, 301069, 301016, 301026};
constexpr uint32_t MODEL_FLAGS     = 0x22;
constexpr uint32_t MODEL_FLAGS_SKY = 0xA2;

constexpr uint32_t LINK_STAND  = 36543;
constexpr uint32_t LINK_MARKER = 39456;
constexpr uint32_t MUSIC_FILE   = 134812;
constexpr uint32_t AMBIENT_FILE = 96693;
constexpr uint32_t CLEAR_COLOR  = 0xFF111523;
constexpr uint32_t TIMER_MUSIC  = 2;
constexpr uint32_t NONE         = (uint32_t)-1;
constexpr uint32_t SURFACE_BLIT_SLOT = 5;
constexpr uint32_t POST_TARGET       = 3;
constexpr uint32_t KEY_FIRST = 28, KEY_LAST = 31;

// Colour words: bytes 0, 1, 2 are the three components.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Up is negative z, so a point above the stand has a smaller z: 60 units above a stand at z 0 is z
// -60.
const GrVec3 UP = {0.0f, 0.0f, -1.0f};

// One entry per slot of character select. An empty slot stays in the list with a null model, so an
// index here means the same slot there. The entry holds its own reference on the model, and the
// name has room for 19 characters and the terminator.
struct PregameCharSlot {
    CCharModel* model;
    wchar_t     name[20];
};

// State shared by the functions below. The camera keeps targets, which input and framing set, and
// current values, which Update advances and Render reads. The field selected picks the one
// character that is drawn, while charCreation marks the slot being filled. Update and Render both
// fill the draw lists and empty them before they return.
struct CPregameScene {
    uint32_t         frame = 0;
    HGrLight         mainLight = nullptr;
    HGrTexture       postTexture = nullptr;  // the effects' own reference
    HModel           models[MODELS] = {};
    CPregameCamera   camera;
    GrVec3           eye = {}, lookAt = {};
    uint32_t         charCreation = NONE;
    GrVec3           standDir = {};
    uint32_t         selected = NONE, savedSelected = NONE;
    TArray<PregameCharSlot> charSlots;
    uint32_t         createSlot = NONE;
    HGrLight         light2 = nullptr, light3 = nullptr;
    HGrLightZone     zone = nullptr;
    TArray<HGrModel> list1, list2;
};

// Set from OnCreate to OnDestroy. The helpers use it without a test, so each message entry point
// of UiPregame checks it first.
CPregameScene* s_scene;

// A unit vector from two angles: 0.278 radians of elevation and 1 radian around z, giving about
// (0.52, 0.81, 0.27). As up is negative z, the positive z makes the light point downward.
GrVec3 MainLightDirection() {
    const float a = 0.27830899f;
    return {cosf(a) * cosf(1.0f), cosf(a) * sinf(1.0f), sinf(a)};
}

// The measuring code and Render both take their flags from here. If they differed, the framing
// would be worked out for another projection than the one drawn.
uint32_t ProjectionFlags() { return ParamGetFlag(PARAM_OLDFOV) ? 0u : 2u; }

// The child of that code unless it is gone or going.
uint32_t LiveChild(uint32_t frame, uint32_t code) {
    uint32_t child = FrameGetChild(frame, code);
    return child && !FrameIsDestroying(child) ? child : 0;
}

void DestroyChild(uint32_t frame, uint32_t code) {
    if (uint32_t child = FrameGetChild(frame, code))
        FrameDestroy(child);
}

// Without a default archive the answer is false and the file is not looked up. The music timer
// relies on this to keep waiting.
bool ArchiveHasFile(uint32_t fileId) { return ArchiveHasDefault() && FileExists(nullptr, fileId, 0); }

void FileName(uint32_t fileId, wchar_t name[FILE_ID_MAX_PATH + 1]) {
    EmbedArchiveFileId(fileId, 0, name);
    name[FILE_ID_MAX_PATH] = 0;
}

// NONE is the largest uint32_t and fails the range check, so callers may pass selected or
// charCreation untested and get null for "no slot" as well as for an empty one.
CCharModel* SlotModel(uint32_t slot) {
    return slot < s_scene->charSlots.Count() ? s_scene->charSlots[slot].model : nullptr;
}

// The selected slot, else the character being created.
uint32_t FramedSlot() { return s_scene->selected != NONE ? s_scene->selected : s_scene->charCreation; }

// Gives up the slot's reference and clears the pointer, so a second call does nothing. The name is
// left for the caller to clear.
void ReleaseSlotModel(PregameCharSlot& slot) {
    if (slot.model)
        UiCharModelRelease(slot.model);
    slot.model = nullptr;
}

void ReleaseAllSlots() {
    for (PregameCharSlot& slot : s_scene->charSlots)
        ReleaseSlotModel(slot);
    s_scene->charSlots.SetCount(0);
}

// --- Framing -----------------------------------------------------------------------

void Reframe(bool poll) {
    // Works out where the camera's offset should settle so that the framed character fits the
    // view. It finds the world height visible at the stand, measures the character, and lets
    // FramingOffsetY combine the two. It changes targets only, so the picture moves as Advance
    // runs. With poll set, pending composite work is run before the measuring.
    CPregameScene&  scene  = *s_scene;
    CPregameCamera& camera = scene.camera;
    // The login view frames the backdrop and not a character, so it has a fixed offset and needs
    // no measuring.
    if (camera.view == PREGAME_VIEW_LOGIN) {
        camera.offset.target[0] = -50.0f;
        camera.offset.target[1] = 75.0f;
        return;
    }
    // A fixed starting offset goes in before the pose is taken, so the result of an earlier
    // framing cannot feed into this one.
    camera.offset.target[0] = 0.0f;
    camera.offset.target[1] = 35.0f;
    // The pose and the field of view are both the targets, so the measurement fits the place the
    // camera is heading for, not a point along the way.
    PregamePose pose = camera.Pose(true);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(scene.frame, camera.fov.target, UI_WORLD_FAR_PLANE, ProjectionFlags());
    GrTransformLookAt(GR_TRANSFORM_VIEW, pose.eye, GrVec3{camera.stand.x, camera.stand.y, pose.lookAt.z}, UP);
    // The world points under the bottom and top centre of the screen. They depend on the
    // transforms set just above, so they must be read before the pops.
    GrVec3 a  = GrTransformScreenToWorld(0.0f, -1.0f, false);
    GrVec3 b  = GrTransformScreenToWorld(0.0f, 1.0f, false);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    MathVec3 da = {a.x - pose.eye.x, a.y - pose.eye.y, a.z - pose.eye.z};
    MathVec3 db = {b.x - pose.eye.x, b.y - pose.eye.y, b.z - pose.eye.z};
    MathNormalizeInPlace(&da);
    MathNormalizeInPlace(&db);
    // h is the level distance from point a to the stand, and both rays are carried on by it to
    // find the heights seen there. With h 100, a.z -60, da.z 0.3, b.z -64 and db.z -0.3, the ends
    // are -30 and -94, so the span is 64.
    float h    = sqrtf((a.x - camera.stand.x) * (a.x - camera.stand.x) + (a.y - camera.stand.y) * (a.y - camera.stand.y));
    float span = (h * da.z + a.z) - (h * db.z + b.z);
    // A degenerate projection can give an infinite or undefined span. Zero keeps such a number out
    // of the camera's offset, where it would stay through later frames.
    if (!std::isfinite(span))
        span = 0.0f;

    if (CCharModel* model = SlotModel(FramedSlot())) {
        if (poll)
            CompositeUpdatePending(0.0f);
        UiCharModelGetSize(model, &camera.height, camera.refHeights);
        // Two zero reference heights mean that the model has no measured size yet. The camera then
        // gets its unmeasured marker in all three fields, so that zero is not taken for a real
        // height.
        if (camera.refHeights[0] == 0.0f && camera.refHeights[1] == 0.0f) {
            camera.height        = CPregameCamera::HEIGHT_UNMEASURED;
            camera.refHeights[0] = CPregameCamera::HEIGHT_UNMEASURED;
            camera.refHeights[1] = CPregameCamera::HEIGHT_UNMEASURED;
        }
    }
    camera.offset.target[0] = 0.0f;
    // This comes last because the camera's height fields, updated just above, belong to the
    // framing.
    camera.offset.target[1] = camera.FramingOffsetY(span);
}

// Reframe reads the camera's view and targets, so the preset has to be in place first.
void Preset(uint32_t preset) {
    s_scene->camera.SetPreset(preset);
    Reframe(true);
}

// The marker stands at the selected character's marker link point.
void MoveMarker() {
    // Without a model the marker keeps its old place. That does not show, as Render draws the
    // marker only with a selected model.
    CCharModel* model = SlotModel(s_scene->selected);
    if (!model)
        return;
    TArray<GrVec3> positions, directions;
    UiCharModelGetLinkPoints(model, LINK_MARKER, &positions, &directions);
    // A model without the link point gets the marker 60 units above the origin, facing along y.
    GrVec3 position  = positions.Count() ? positions[0] : GrVec3{0.0f, 0.0f, -60.0f};
    GrVec3 direction = {0.0f, 1.0f, 0.0f};
    if (directions.Count()) {
        direction   = directions[0];
        // Dropping z keeps the marker upright when the link point is tilted: (3, 4, 5) becomes
        // (0.6, 0.8, 0).
        direction.z = 0.0f;
        MathNormalizeInPlace(&direction);
    }
    ModelSetPositionFwd(s_scene->models[MODEL_MARKER], position, direction);
}

// Selecting the same slot again does nothing, so the marker is not moved and the view is not
// framed anew. Code that writes the selected field directly skips both steps and must do them
// itself where they are needed.
void Select(uint32_t slot) {
    if (slot == s_scene->selected)
        return;
    s_scene->selected = slot;
    MoveMarker();
    Reframe(false);
}

// --- Screens -------------------------------------------------------------------------

void RegisterArrowKeys(uint32_t frame) {
    // Both ends are included, so four keys are registered. BackToLogin unregisters the frame's
    // keys, which is why entering character select registers them again.
    for (uint32_t key = KEY_FIRST; key <= KEY_LAST; ++key)
        FrameRegisterKey(frame, key, 4);
}

void EnterCharacterSelect(uint32_t frame) {
    // Paired with the stop message that BackToLogin broadcasts.
    FrameBroadcastMsg(UI_MSG_RATING_NOTICE_START, nullptr, nullptr);
    RegisterArrowKeys(frame);
    FrameCreate(frame, 0x80, CHILD_SELECT, CharSelectProc, nullptr, nullptr);
    Preset(PREGAME_VIEW_SELECT);
}

void ReturnToCharacterSelect(uint32_t frame) {
    DestroyChild(frame, CHILD_KIND);
    RegisterArrowKeys(frame);
    uint32_t select = FrameGetChild(frame, CHILD_SELECT);
    if (!select)
        return;
    // Starts as NONE, so an unanswered message selects nothing. The range test below turns an
    // index beyond the slot list into NONE too.
    uint32_t focused = NONE;
    FrameSendMsg(select, CHARSELECT_MSG_GET_FOCUSED_SLOT, nullptr, &focused);
    s_scene->selected = focused < s_scene->charSlots.Count() ? focused : NONE;
    if (CCharModel* model = SlotModel(s_scene->selected))
        UiCharModelMakeCurrentPlayer(model);
    MoveMarker();
    FrameShow(select, 1);
    FrameEnable(select, 1);
    Preset(PREGAME_VIEW_SELECT);
}

// Undoes what EnterCharacterSelect set up and logs the account out. The selection and charCreation
// are cleared before the slots are released, since both are indexes into that list. The kind page
// is not destroyed here, so a caller that may have one open must close it first.
void BackToLogin(uint32_t frame) {
    FrameUnregisterAllKeys(frame);
    DestroyChild(frame, CHILD_SELECT);
    if (s_scene->selected != NONE) {
        s_scene->selected = NONE;
        Reframe(false);
    }
    s_scene->charCreation = NONE;
    ReleaseAllSlots();
    ChatLogClear();
    GcApiLogout();
    FrameCreate(frame, 0x80, CHILD_LOGIN, ActFrLoginProc, nullptr, nullptr);
    s_scene->camera.SetPreset(PREGAME_VIEW_LOGIN);
    Reframe(false);
    FrameBroadcastMsg(UI_MSG_RATING_NOTICE_STOP, nullptr, nullptr);
}

uint32_t PregameState(uint32_t frame) {
    // The order of the tests matters because children overlap. The kind page opens while character
    // select is only hidden, and PrepareCreation hides the kind page without destroying it, so it
    // is asked first. Character select comes before login because the login screen still exists
    // while it fades out.
    if (LiveChild(frame, CHILD_KIND))
        return UI_STATE_PREGAME_CHAR_CREATE_PREPARE;
    if (FrameGetChild(frame, CHILD_SELECT))
        return UI_STATE_CHAR_SELECT;
    if (LiveChild(frame, CHILD_LOGIN))
        return UI_STATE_LOGIN;
    return UI_STATE_PREGAME;
}

void ShowScreen(uint32_t frame, uint32_t show) {
    switch (PregameState(frame)) {
    case UI_STATE_LOGIN:
        FrameShow(FrameGetChild(frame, CHILD_LOGIN), show);
        break;
    case UI_STATE_CHAR_SELECT:
        FrameShow(FrameGetChild(frame, CHILD_SELECT), show);
        // Hiding the screen parks the selection, which also takes the character, stand and marker
        // out of Render. Showing it brings the same slot back.
        if (show) {
            s_scene->selected = s_scene->savedSelected;
        } else {
            s_scene->savedSelected = s_scene->selected;
            s_scene->selected      = NONE;
        }
        break;
    case UI_STATE_PREGAME_CHAR_CREATE_PREPARE:
        FrameShow(FrameGetChild(frame, CHILD_KIND), show);
        break;
    default:
        break;
    }
}

void LoggedIn(uint32_t frame) {
    // An earlier character select goes first, because EnterCharacterSelect creates a new one under
    // the same child code.
    DestroyChild(frame, CHILD_SELECT);
    if (uint32_t login = FrameGetChild(frame, CHILD_LOGIN)) {
        // The login screen is disabled at once so that it takes no input during its quarter-second
        // fade. The fade then destroys it.
        FrameEnable(login, 0);
        FrameFade(login, 1.0f, 0.0f, 0.25f, FRAME_FADE_DESTROY);
    }
    EnterCharacterSelect(frame);
}

// --- Characters ----------------------------------------------------------------------

void PlaceAtStand(CCharModel* model) {
    // Characters share this one spot. They do not overlap on screen because Render draws the
    // selected one alone.
    UiCharModelSetPosition(model, s_scene->camera.stand, s_scene->standDir);
    UiCharModelStartIdle(model);
}

void AddSlot(const CharSelectSlot* record) {
    // A missing or incomplete record still adds an entry, an empty one, so that the following
    // slots keep their numbers.
    PregameCharSlot slot = {};
    if (record && record->character && record->model) {
        slot.model = record->model;
        // The slot outlives the notification that carried the record, so it takes its own
        // reference. ReleaseSlotModel gives it back.
        UiCharModelAddRef(slot.model);
        wcsncpy(slot.name, record->character->name, 19);
        slot.name[19] = 0;
        PlaceAtStand(slot.model);
    }
    s_scene->charSlots.Add(slot);
}

uint32_t FindSlot(const wchar_t* name) {
    if (!name)
        return NONE;
    for (uint32_t i = 0; i < s_scene->charSlots.Count(); ++i) {
        // Comparing 20 characters includes the terminator of a stored 19-character name, so a
        // longer name with the same start does not match. An empty name finds the first slot that
        // has no name.
        if (!wcsncmp(s_scene->charSlots[i].name, name, 20))
            return i;
    }
    return NONE;
}

void PrepareCreation(uint32_t frame) {
    CPregameScene& scene = *s_scene;
    // No slot has been asked for yet, so there is nothing to prepare.
    if (scene.createSlot == NONE)
        return;
    for (uint32_t code : {CHILD_KIND, CHILD_SELECT}) {
        if (uint32_t child = FrameGetChild(frame, code)) {
            FrameShow(child, 0);
            FrameEnable(child, 0);
        }
    }
    // Picks the slot for the new character: the requested one if it is empty, else the first empty
    // one. With models in slots 0 and 1, none in 2 and createSlot 0, the result is 2. If no slot
    // is empty the requested one stays and its model is replaced below. A slot chosen by an
    // earlier call is kept.
    if (scene.charCreation == NONE) {
        ASSERT(scene.createSlot < scene.charSlots.Count());
        scene.charCreation = scene.createSlot;
        if (scene.charSlots[scene.charCreation].model) {
            for (uint32_t i = 0; i < scene.charSlots.Count(); ++i) {
                if (!scene.charSlots[i].model) {
                    scene.charCreation = i;
                    break;
                }
            }
        }
    }
    ASSERT(scene.charCreation != NONE);
    ASSERT(scene.charCreation < scene.charSlots.Count());
    PregameCharSlot& slot = scene.charSlots[scene.charCreation];
    ReleaseSlotModel(slot);
    slot.model = UiCharModelCreate();
    UiCharModelMakeCurrentPlayer(slot.model);
    PlaceAtStand(slot.model);
    slot.name[0]   = 0;
    // The new character is framed but not drawn yet: FramedSlot falls back to charCreation, while
    // Render needs selected. UI_PREGAME_SELECT_CREATE makes it visible.
    scene.selected = NONE;
}

void BackFromCreation(uint32_t frame) {
    if (uint32_t kind = FrameGetChild(frame, CHILD_KIND)) {
        FrameShow(kind, 1);
        FrameEnable(kind, 1);
        // Going back to the kind page discards the half-made character. The next PrepareCreation
        // then picks a slot afresh.
        if (s_scene->charCreation != NONE) {
            if (s_scene->charCreation < s_scene->charSlots.Count())
                ReleaseSlotModel(s_scene->charSlots[s_scene->charCreation]);
            s_scene->charCreation = NONE;
        }
    } else {
        ReturnToCharacterSelect(frame);
    }
    s_scene->selected = NONE;
}

void OnSelectNotify(uint32_t frame, const FrameNotifyMsg* n) {
    CPregameScene& scene = *s_scene;
    switch (n->notifyId) {
    case CHARSELECT_NOTIFY_EDIT_ACCOUNT:
        FrameNotifyParent(frame, UI_PREGAME_NOTIFY_EDIT_ACCOUNT, 0, 0);
        break;
    case CHARSELECT_NOTIFY_SLOT:
        // Slots are appended in the order they are announced, so the screen has to send them in
        // slot order, empty ones included.
        AddSlot((const CharSelectSlot*)n->param);
        break;
    case CHARSELECT_NOTIFY_CREATE: {
        // The parameter is the slot number itself, not a pointer.
        uint32_t slot = (uint32_t)n->param;
        if (uint32_t select = FrameGetChild(frame, CHILD_SELECT)) {
            FrameEnable(select, 0);
            FrameShow(select, 0);
        }
        ASSERT(slot < scene.charSlots.Count());
        scene.createSlot = slot;
        FrameCreate(frame, 0x80, CHILD_KIND, PvpPvmPageProc, nullptr, nullptr);
        // The camera glides back to the wide view through its targets. Setting the login view
        // makes Reframe use the fixed offset, and with no selection no character stands in the
        // picture while the kind is chosen.
        scene.camera.pitch.target    = 0.0f;
        scene.camera.distance.target = 100.0f;
        scene.camera.fov.target      = CPregameCamera::FOV_WIDE;
        scene.camera.view            = PREGAME_VIEW_LOGIN;
        scene.selected               = NONE;
        Reframe(false);
        break;
    }
    case CHARSELECT_NOTIFY_SLOTS_CLEARED:
        ReleaseAllSlots();
        // These are indexes into the list that was just emptied, so they are reset with it.
        scene.selected = scene.savedSelected = scene.charCreation = NONE;
        break;
    case CHARSELECT_NOTIFY_DELETED: {
        uint32_t slot = FindSlot((const wchar_t*)n->param);
        if (slot == NONE)
            break;
        // The slot is emptied but stays in the list. Removing it would shift the numbers of the
        // slots behind it.
        ReleaseSlotModel(scene.charSlots[slot]);
        scene.charSlots[slot].name[0] = 0;
        if (scene.selected == slot)
            Select(NONE);
        break;
    }
    case CHARSELECT_NOTIFY_LOG_OUT:
        BackToLogin(frame);
        break;
    case CHARSELECT_NOTIFY_STORE:
        FrameNotifyParent(frame, UI_PREGAME_NOTIFY_STORE, n->param, n->data);
        break;
    case CHARSELECT_NOTIFY_RENAMED: {
        // Two names of 20 characters each, one after the other: the old name, then the new one at
        // index 20.
        const wchar_t* names = (const wchar_t*)n->param;
        uint32_t       slot  = names ? FindSlot(names) : NONE;
        if (slot != NONE) {
            wcsncpy(scene.charSlots[slot].name, names + 20, 19);
            scene.charSlots[slot].name[19] = 0;
        }
        break;
    }
    case CHARSELECT_NOTIFY_PLAY:
        FrameNotifyParent(frame, UI_PREGAME_NOTIFY_PLAY, n->param, n->data);
        break;
    case CHARSELECT_NOTIFY_SELECTED:
        // An unknown or null name gives NONE, which clears the selection.
        Select(FindSlot((const wchar_t*)n->param));
        break;
    case CHARSELECT_NOTIFY_ACCOUNT_NAME:
        FrameNotifyParent(frame, UI_PREGAME_NOTIFY_ACCOUNT_NAME, n->param, n->data);
        break;
    default:
        break;
    }
}

void PregameNotify(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_LOGIN:
        if (n->notifyId == ACTFRLOGIN_NOTIFY_LOGGED_IN)
            FrameNotifyParent(frame, UI_PREGAME_NOTIFY_LOGGED_IN, n->param, n->data);
        else if (n->notifyId == ACTFRLOGIN_NOTIFY_CREATE_ACCOUNT)
            FrameNotifyParent(frame, UI_PREGAME_NOTIFY_CREATE_ACCOUNT, n->param, n->data);
        else if (n->notifyId == ACTFRLOGIN_NOTIFY_EDIT_ACCOUNT)
            FrameNotifyParent(frame, UI_PREGAME_NOTIFY_EDIT_ACCOUNT_LOGIN, 0, 0);
        break;
    case CHILD_SELECT:
        OnSelectNotify(frame, n);
        break;
    case CHILD_KIND:
        if (n->notifyId == PVPPVM_NOTIFY_BACK)
            ReturnToCharacterSelect(frame);
        else if (n->notifyId == PVPPVM_NOTIFY_CHOSEN)
            FrameNotifyParent(frame, UI_PREGAME_NOTIFY_CREATE_KIND, n->param, 0);
        break;
    default:
        break;
    }
}

// --- Construction --------------------------------------------------------------------

HModel CreateModel(uint32_t index) {
    wchar_t name[FILE_ID_MAX_PATH + 1];
    FileName(MODEL_FILES[index], name);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    return ModelCreate(name, origin, index == MODEL_SKY ? MODEL_FLAGS_SKY : MODEL_FLAGS, nullptr);
}

void Construct(uint32_t frame, const void* createParam) {
    CPregameScene& scene = *s_scene;
    // Reframe, called just below, may need the frame for its projection, so it is stored first.
    scene.frame          = frame;
    ModelSetOverbright(1);
    Reframe(false);

    // Runs before the ambient sound and the music are started, so that it ends earlier sounds and
    // not these.
    SndStopAll(500);
    FrameSetHideWithUi(frame, 0);
    FrameRegisterMsg(frame, FRAME_MSG_RENDER);
    FrameSetMouseFlags(frame, 0x26, 0);
    ModelSetView(GrVec3{0.0f, 0.0f, 0.0f}, GrVec3{0.0f, 1.0f, 0.0f});
    for (uint32_t i = 0; i < MODELS; ++i)
        scene.models[i] = CreateModel(i);

    const uint32_t mainColor = Rgb(70, 73, 80), mainSecondary = Rgb(99, 77, 52);
    scene.mainLight = GrLightCreate(GR_LIGHT_DIRECTIONAL, &mainColor, 0.8f);
    GrLightSetDirection(scene.mainLight, MainLightDirection(), false);
    GrLightSetSecondaryColor(scene.mainLight, &mainSecondary, 0.35f);
    // The two lights made in this zone are for the characters: Update assigns the zone to their
    // models. The main light is created outside it.
    scene.zone = GrLightZoneCreate(1);
    const uint32_t color2 = Rgb(87, 146, 183), secondary2 = Rgb(139, 85, 43);
    scene.light2 = GrLightCreateInZone(scene.zone, GR_LIGHT_DIRECTIONAL, &color2, 0.553554f);
    GrLightSetSecondaryColor(scene.light2, &secondary2, 0.503504f);
    GrLightSetDirection(scene.light2, GrVec3{-0.263263f, -0.801802f, -0.177177f}, false);
    scene.light3 = GrLightCreateInZone(scene.zone, GR_LIGHT_DIRECTIONAL, &mainColor, 0.6182184f);
    GrLightSetDirection(scene.light3, MainLightDirection(), false);

    PostProcClearEffects();
    PostProcSetBloom(0.5f, 1);

    // Only the model's preparation is wanted here, before its link points are read. The list it
    // filled is emptied at once and nothing is drawn.
    ModelPrepareRender(scene.models[MODEL_SCENE], 0.0f, &scene.list1, 0);
    scene.list1.Trim(0);
    std::vector<std::array<float, 3>> positions, directions;
    if (scene.models[MODEL_SCENE])
        ModelGetLinkPoints(scene.models[MODEL_SCENE], LINK_STAND, &positions, &directions);
    // The scene model says where characters stand. Without the link point the origin serves, and
    // the direction below stays zero.
    scene.camera.stand = GrVec3{0.0f, 0.0f, 0.0f};
    if (!positions.empty())
        scene.camera.stand = GrVec3{positions[0][0], positions[0][1], positions[0][2]};
    scene.standDir = GrVec3{0.0f, 0.0f, 0.0f};
    if (!directions.empty()) {
        scene.standDir = GrVec3{directions[0][0], directions[0][1], 0.0f};
        MathNormalizeInPlace(&scene.standDir);
    }
    ModelSetPositionFwd(scene.models[MODEL_STAND], scene.camera.stand, scene.standDir);

    // The first screen opens only after the stand is known, because framing and placing characters
    // both use it. A create parameter opens the login screen and is handed to it; without one,
    // character select opens directly.
    if (createParam)
        FrameCreate(frame, 0x80, CHILD_LOGIN, ActFrLoginProc, createParam, nullptr);
    else
        EnterCharacterSelect(frame);

    uint32_t dnStat = FrameCreate(frame, 0, CHILD_DNSTAT, DnStatProc, nullptr, nullptr);
    FrameSetLayer(dnStat, 1);
    FrameApplyForm(frame, L"UiPregame");

    // The music may not be in the archive yet, so it is requested here and started by the timer
    // once it is found.
    uint32_t music = MUSIC_FILE;
    DownloadRequestFiles(1, &music, 0x11);
    wchar_t ambient[FILE_ID_MAX_PATH + 1];
    FileName(AMBIENT_FILE, ambient);
    SndPlay(ambient, 0x41);
    FrameSetTimer(frame, TIMER_MUSIC, 0.0f);

    const uint32_t fog = CLEAR_COLOR;
    GrDeviceSetFog(nullptr, fog, 1190.0f, 13503.0f);
    GrDeviceSetHaze(nullptr, 4999.0f, 5000.0f);
    FrameRegisterMsg(frame, UI_MSG_PLAY_CANCELLED);
    FrameRegisterMsg(frame, UI_MSG_LEAVE_GAME);
}

void Destruct() {
    CPregameScene& scene = *s_scene;
    ModelSetOverbright(0);
    for (HModel model : scene.models)
        HandleCloseSafe(model);
    // The post-processing texture is missing from this list on purpose of ownership: the scene
    // holds the pointer without a reference of its own.
    HandleCloseSafe(scene.mainLight);
    HandleCloseSafe(scene.light2);
    HandleCloseSafe(scene.light3);
    HandleCloseSafe(scene.zone);
    ReleaseAllSlots();
}

// --- Per frame -----------------------------------------------------------------------

void Update(float dt) {
    CPregameScene& scene = *s_scene;
    if (CCharModel* model = SlotModel(FramedSlot())) {
        float height, refs[2] = {0.0f, 0.0f};
        UiCharModelGetSize(model, &height, refs);
        // A character's size can change while its composite loads or its appearance changes. A
        // difference above one unit places the marker and frames again: from 70 to 72.5 does, from
        // 70 to 70.6 does not.
        if (fabsf(height - scene.camera.height) > 1.0f) {
            MoveMarker();
            Reframe(true);
        }
    }
    // Repeats the values set in Construct, so a change to the main light has to be made in both
    // places.
    const uint32_t mainColor = Rgb(70, 73, 80), mainSecondary = Rgb(99, 77, 52);
    GrLightSetDirection(scene.mainLight, MainLightDirection(), false);
    GrLightSetSecondaryColor(scene.mainLight, &mainSecondary, 0.35f);
    GrLightSetColor(scene.mainLight, &mainColor, 0.8f);
    scene.camera.Advance(dt);
    CompositeUpdatePending(dt);
    ModelAdvanceFrame(dt);
    PostProcSetBloom(0.5f, 1);
    PostProcUpdateFrame(dt);
    // Characters that are not drawn are advanced too, so their animation keeps running. The list
    // now holds character models alone, which lets the zone be assigned to the whole of it. It is
    // then emptied, because Render builds its own.
    for (PregameCharSlot& slot : scene.charSlots) {
        if (slot.model)
            UiCharModelUpdate(slot.model, dt, &scene.list1);
    }
    GrModelArraySetLightZone(scene.list1.Count(), scene.list1.Ptr(), scene.zone);
    scene.list1.Trim(0);
}

void Render(uint32_t frame, float dt) {
    CPregameScene& scene = *s_scene;
    ModelSetWind(scene.camera.Wind(dt));
    // The current pose, not the target, so the drawing and the sound listener follow the camera as
    // it moves.
    PregamePose pose = scene.camera.Pose(false);
    scene.eye        = pose.eye;
    scene.lookAt     = pose.lookAt;
    SndVector listener = {pose.eye.x, pose.eye.y, pose.eye.z};
    SndVector forward  = {pose.lookAt.x - pose.eye.x, pose.lookAt.y - pose.eye.y, pose.lookAt.z - pose.eye.z};
    SndSetListener(listener, forward);
    GrDeviceFlush(nullptr);
    // Every frame's transforms stay within this render.
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(frame, scene.camera.fov.value, UI_WORLD_FAR_PLANE, ProjectionFlags());

    HGrTexture target = PostProcGetTargetTexture(POST_TARGET);
    // The effects may replace their texture, so the surface model is bound again when the handle
    // differs. Without a texture the surface is left out of this frame.
    if (target != scene.postTexture) {
        scene.postTexture = target;
        ModelSetBlitTexture(scene.models[MODEL_SURFACE], SURFACE_BLIT_SLOT, target);
    }

    // Each look-at starts from identity: the view the interface left is not the scene's.
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, pose.eye, pose.lookAt, UP);
    // The point and ray at the screen's centre come from the transforms just set, and the models
    // need them before they are prepared.
    GrVec3 origin = GrTransformScreenToWorld(0.0f, 0.0f, false);
    GrVec3 ray    = GrTransformScreenToRay(0.0f, 0.0f);
    ModelSetView(origin, ray);

    ModelPrepareRender(scene.models[MODEL_SCENE], dt, &scene.list1, 0);
    if (target)
        ModelPrepareRender(scene.models[MODEL_SURFACE], dt, &scene.list2, 0);
    ModelPrepareRender(scene.models[MODEL_EXTRA1], dt, &scene.list1, 0);
    ModelPrepareRender(scene.models[MODEL_EXTRA2], dt, &scene.list1, 0);
    bool advanced = (GrDeviceGetMetric(nullptr, 19) & 0x10000) && GrDeviceGetMetric(nullptr, 9) > 1;
    ModelPrepareRender(scene.models[advanced ? MODEL_DETAIL_ADVANCED : MODEL_DETAIL_SIMPLE], dt, &scene.list1, 0);
    // The stand and the marker appear only with a selected character. Its elapsed time is 0
    // because Update has already advanced it; passing dt would run its animation twice as fast.
    if (CCharModel* model = SlotModel(scene.selected)) {
        ModelPrepareRender(scene.models[MODEL_STAND], dt, &scene.list1, 0);
        ModelPrepareRender(scene.models[MODEL_MARKER], dt, &scene.list1, 0);
        UiCharModelUpdate(model, 0.0f, &scene.list1);
    }
    // The scene's models take their transforms while its view is still active. The sky is added
    // afterwards because it is captured under a different view.
    GrModelArrayCaptureTransforms(scene.list1.Count(), scene.list1.Ptr());
    GrModelArrayCaptureTransforms(scene.list2.Count(), scene.list2.Ptr());

    // Marks where the sky's entries begin. With 12 entries before it and 2 added, the later
    // capture covers entries 12 and 13 and leaves the others as they are.
    uint32_t skyFirst = scene.list1.Count();
    ModelPrepareRender(scene.models[MODEL_SKY], dt, &scene.list1, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    // The sky is seen in the same direction but from x and y 0, so level camera movement does not
    // shift it. An eye at (100, 200, -50) looking at (100, 300, -40) becomes (0, 0, -50) looking
    // at (0, 100, -40): the direction is (0, 100, 10) in both.
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{0.0f, 0.0f, pose.eye.z},
                      GrVec3{pose.lookAt.x - pose.eye.x, pose.lookAt.y - pose.eye.y, pose.lookAt.z}, UP);
    GrModelArrayCaptureTransforms(scene.list1.Count() - skyFirst, scene.list1.Ptr() + skyFirst);

    PostProcRenderScene(&scene.list1, &scene.list2, 1, &CLEAR_COLOR);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    scene.list1.Trim(0);
    scene.list2.Trim(0);
}

// --- Camera input --------------------------------------------------------------------

bool InStore() {
    // Stays NONE if nobody answers, which counts as not being in the store.
    uint32_t state = UI_STATE_NONE;
    FrameBroadcastMsg(UI_MSG_GET_UI_STATE, nullptr, &state);
    return state == UI_STATE_STORE;
}

void PregameMouseDown(const FrameMouseMsg* m) {
    if (InStore())
        return;
    bool right  = (m->buttonState & 4) != 0;
    bool middle = (m->buttonState & 2) != 0;
    if ((m->button == 1 && !right) || (m->button == 2 && !middle))
        FrameBeginMouseCapture(m->button);
}

void OnMouseMotion(const FrameMouseMsg* m) {
    // With both bits set the drag wins and there is no zoom.
    if (m->buttonState & 4)
        s_scene->camera.Drag(m->x, m->y);
    else if (m->buttonState & 2)
        s_scene->camera.DragZoom(m->y);
}

void OnLeaveGame(uint32_t frame, const uint32_t* words) {
    // A zero first word means that this screen stays. The message broadcast for
    // UI_MSG_PLAY_CANCELLED carries two zeros, so the frame ignores it when it comes back here.
    if (!words || !words[0])
        return;
    // BackToLogin leaves the kind page alone, so ReturnToCharacterSelect is used first to destroy
    // it.
    if (PregameState(frame) == UI_STATE_PREGAME_CHAR_CREATE_PREPARE) {
        DestroyChild(frame, CHILD_SELECT);
        ReturnToCharacterSelect(frame);
    }
    BackToLogin(frame);
}

uint32_t PregameClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t frame = hdr->frameId;
    CPregameScene& scene = *s_scene;
    switch (hdr->msgId) {
    case UI_PREGAME_BACK_FROM_CREATE:
        BackFromCreation(frame);
        return 1;
    case UI_PREGAME_PREPARE_CREATE:
        PrepareCreation(frame);
        return 1;
    case UI_PREGAME_GET_CREATE_HEIGHT: {
        float height = 0.0f;
        if (CCharModel* model = SlotModel(scene.charCreation)) {
            float refs[2] = {0.0f, 0.0f};
            UiCharModelGetSize(model, &height, refs);
            // Two zero reference heights mean the model is not measured yet; 0 is answered, as for
            // no character.
            if (refs[0] == 0.0f && refs[1] == 0.0f)
                height = 0.0f;
        }
        if (result)
            *(float*)result = height;
        return 1;
    }
    case UI_PREGAME_GET_CREATE_EXTENT: {
        float extent[2] = {0.0f, 0.0f};
        if (CCharModel* model = SlotModel(scene.charCreation)) {
            float height, refs[2] = {0.0f, 0.0f};
            UiCharModelGetSize(model, &height, refs);
            if (refs[0] != 0.0f || refs[1] != 0.0f) {
                // Projects the character's two reference heights to screen y with the camera's
                // target pose, so the answer does not change while the camera glides there.
                // Without a measured character both values stay 0.
                PregamePose pose = scene.camera.Pose(true);
                GrTransformPush(GR_TRANSFORM_PROJECTION);
                GrTransformPush(GR_TRANSFORM_VIEW);
                FrameSetProjection(frame, scene.camera.fov.target, UI_WORLD_FAR_PLANE, ProjectionFlags());
                GrTransformLookAt(GR_TRANSFORM_VIEW, pose.eye, pose.lookAt, UP);
                const GrVec3& s = scene.camera.stand;
                // Heights are subtracted because up is negative z.
                GrVec3 points[2] = {{s.x, s.y, s.z - refs[0]}, {s.x, s.y, s.z - refs[1]}};
                GrTransformPoints(GR_TRANSFORM_VIEW, false, 2, points);
                float projected[2][4] = {{points[0].x, points[0].y, points[0].z, 1.0f},
                                         {points[1].x, points[1].y, points[1].z, 1.0f}};
                GrTransformProjectPoints(2, projected);
                GrTransformPop(GR_TRANSFORM_VIEW, 1);
                GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
                // The perspective divide, with 0 for a point whose w is 0: y 3 and w 6 give 0.5.
                // The pair is then put in ascending order, so 0.4 and -0.6 are returned as -0.6
                // and 0.4.
                float y0 = projected[0][3] != 0.0f ? projected[0][1] / projected[0][3] : 0.0f;
                float y1 = projected[1][3] != 0.0f ? projected[1][1] / projected[1][3] : 0.0f;
                extent[0] = y0 < y1 ? y0 : y1;
                extent[1] = y0 < y1 ? y1 : y0;
            }
        }
        if (result)
            memcpy(result, extent, sizeof(extent));
        return 1;
    }
    case UI_PREGAME_SET_APPEARANCE:
        if (CCharModel* model = SlotModel(scene.charCreation)) {
            UiCharModelSetAppearance(model, (uint32_t)(uintptr_t)param);
            // Pending composite work and an update without elapsed time run before the framing and
            // the scale are read, so both can reflect the new appearance.
            CompositeUpdatePending(0.0f);
            UiCharModelUpdate(model, 0.0f, nullptr);
            // The two creation views keep their framing when the appearance changes.
            if (scene.camera.view != PREGAME_VIEW_CREATE_NEAR && scene.camera.view != PREGAME_VIEW_CREATE_FAR)
                Reframe(true);
            ModelSetScale(scene.models[MODEL_STAND], UiCharModelGetScale(model));
        }
        return 1;
    case UI_PREGAME_SET_CREATE_ITEM:
        if (CCharModel* model = SlotModel(scene.charCreation)) {
            if (param) {
                const uint32_t* item = (const uint32_t*)param;
                UiCharModelSetItem(model, item[0], item[1]);
            }
        }
        return 1;
    case UI_PREGAME_SELECT_CREATE:
        Select(param ? scene.charCreation : NONE);
        return 1;
    case UI_PREGAME_GET_CREATE_SLOT:
        if (result)
            *(uint32_t*)result = scene.charCreation;
        return 1;
    case UI_PREGAME_GET_STATE:
        ASSERT(result);  // "state"
        *(uint32_t*)result = PregameState(frame);
        return 1;
    case UI_PREGAME_AUTO_LOGIN: {
        if (FrameGetChild(frame, CHILD_SELECT))
            ErrAssert("IsStateLogin()", __FILE__, __LINE__);
        const UiAutoLogin* login = (const UiAutoLogin*)param;
        uint32_t           child = FrameGetChild(frame, CHILD_LOGIN);
        if (login && child)
            ActFrLoginAutoLogin(child, login->account, login->password, login->character);
        return 1;
    }
    case UI_PREGAME_LOGGED_IN:
        LoggedIn(frame);
        return 1;
    case UI_PREGAME_CAMERA_PRESET:
        Preset((uint32_t)(uintptr_t)param);
        return 1;
    case UI_PREGAME_CHAR_SELECT_MSG:
        if (uint32_t select = FrameGetChild(frame, CHILD_SELECT))
            FrameSendMsg(select, CHARSELECT_MSG_STORE_CLOSED, nullptr, nullptr);
        return 1;
    case UI_PREGAME_SHOW_SCREEN:
        ShowScreen(frame, param ? 1u : 0u);
        return 1;
    case UI_MSG_LEAVE_GAME:
        OnLeaveGame(frame, (const uint32_t*)param);
        return 0;
    case UI_MSG_PLAY_CANCELLED: {
        // A zero first word tells OnLeaveGame to do nothing, so cancelling does not log the
        // account out here.
        uint32_t leave[2] = {0, 0};
        FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
        return 0;
    }
    default:
        return 0;
    }
}

// The pre-game screen; its scene is the process's one (s_scene).
class UiPregame : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= FRAME_STYLE_CLIP_CHILDREN; }

    void OnCreate(void* record) override {
        // One scene exists at a time. It is assigned before Construct runs, because Construct and
        // the functions it calls reach it through s_scene.
        ASSERT(!s_scene);
        s_scene = new CPregameScene;
        Construct(m_frameId, CreateParam(record));
    }
    void OnDestroy() override {
        if (s_scene) {
            Destruct();
            delete s_scene;
            s_scene = nullptr;
        }
    }
    void OnEnable(void* record) override {
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child          = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child))
            FrameEnable(child, (uint32_t)(uintptr_t)record);
    }
    void OnMouseDown(void* record) override {
        if (s_scene && record)
            PregameMouseDown((const FrameMouseMsg*)record);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (s_scene && note)
            PregameNotify(m_frameId, note);
    }
    void OnRenderCustom(void* record) override {
        if (s_scene && record)
            Render(m_frameId, ((const FrameRenderCustomMsg*)record)->elapsed);
    }
    void OnSize(void*) override {
        // The height visible at the stand depends on the frame's projection, so a new size needs a
        // new framing.
        if (s_scene)
            Reframe(false);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!s_scene || !timer || timer->code != TIMER_MUSIC)
            return;
        // The timer is set again only while the file is missing, so the archive is asked once a
        // second and the music is started once.
        if (ArchiveHasFile(MUSIC_FILE)) {
            wchar_t music[FILE_ID_MAX_PATH + 1];
            FileName(MUSIC_FILE, music);
            SndPlay(music, 0x43);
        } else {
            FrameSetTimer(m_frameId, TIMER_MUSIC, 1.0f);
        }
    }
    void OnRender(void* record) override {
        if (s_scene && record)
            Update(*(const float*)record);
    }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        case FRAME_MSG_MOUSE_MOTION:
            if (s_scene && param)
                OnMouseMotion((const FrameMouseMsg*)param);
            return false;
        case FRAME_MSG_MOUSE_WHEEL:
            if (s_scene && param && !InStore())
                s_scene->camera.Wheel((int32_t)((const FrameMouseMsg*)param)->button);
            return false;
        default:
            // Ids below FRAME_MSG_EX are left to the control's own handling. The rest are answered
            // here, with 0 when there is no scene.
            if (hdr->msgId < FRAME_MSG_EX)
                return false;
            *answer = s_scene ? PregameClassMsg(hdr, param, result) : 0;
            return true;
        }
    }
};

}  // namespace

uint32_t UiPregameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiPregame>(hdr, param, result);
}
