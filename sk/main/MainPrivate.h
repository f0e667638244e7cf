// State shared by the client start-up (main thread) and the game thread's
// create handler.
#pragma once
#include <cstdint>

struct LogQueue;
struct CharCliWorld;
struct GmCamWorld;
struct SndMapQueries;
enum CharCliViewOp : uint32_t;
union CharCliViewArg;
typedef struct HModel__* HModel;

// Process state: written on the main thread before the game context exists
// and after the run; the game thread reads the log queue and installedCopy
// during MainOnCreate only.
struct MainProcessState {
    LogQueue* logQueue;         // the in-memory log queue kept for crash reports
    uint32_t  downloadStarted;  // set once the installation check has passed
    uint32_t  installedCopy;    // written only by MainInstallCheck
};
extern MainProcessState s_mainProcess;

// Game thread, once the preferences are read: a "Territory" missing from the
// installation's registry folder, or outside 0..6, is replaced by the
// preference's (written only where the installation's "Path" is).
void MainFixTerritory();

// Makes every module that registers itself before main part of the program.
void MainLinkModules();

// Game thread, at start-up: what the character client asks of the session
// modules, the interface and the game-server connection.
void MainWireModules();
// The gadget client's views and the agent view's session table
// (MainGadgetView.cpp), from MainWireModules.
void MainGadgetViewWire();
// Until the item client keeps the map's items (sk/main/provisional): the
// item definition's agents and the development item's data.
struct AvItemData;
void MainItemAgentsStandIn();
bool MainItemDataStandIn(uint32_t item, AvItemData* data);

// The character client's world table: the engine's agents and timer queue
// and the map's rectangle. The character context registers its agent
// definition as the property context is made, before start-up, so the table
// is set as the program loads (MainWire.cpp).
const CharCliWorld* MainCharWorld();
// Fills what the table has no module for yet: the map's paths and the agent
// view (stand-ins, sk/main/provisional).
void MainCharWorldStandIns(CharCliWorld* world);
// The agent view's skill table from the constant rows (a stand-in,
// sk/main/provisional).
void MainSkillInfoStandIn();
// The character views of the agent view behind the table's view entry
// (MainCharView.cpp); its other requests go to MainCharViewStandIn.
void MainCharViewWire(CharCliWorld* world);
void MainCharViewStandIn(CharCliViewOp op, const CharCliViewArg* args, uint32_t count);
// A costume's piece (index 0..4, the piece word with its variant, its dye)
// on a costume's composite: null when the composite wears it, else a new
// handle on the piece's single model.
HModel MainCharViewCostumePiece(uintptr_t composite, uint32_t index, uint32_t piece, uint32_t dye);
// The guild client's broadcasts as the character views follow them
// (MainCharView.cpp): a guild told of again (UI_MSG_GUILD_ADDED or _UPDATED)
// may wear a new cape, which its characters put on.
void MainCharViewGuildChanged(uint32_t msgId, const void* param);

// The camera's world: the agent view's positions, facings, heights and view
// agent, the map's rectangle, altitudes, ground profile and line of sight,
// the character client's markers, the mission, the preferences and the
// random generator; MainCamWorldStandIns fills what has no module yet (the
// agents' status, team, fading and enumeration, the
// cinematic camera).
const GmCamWorld* MainCamWorld();
// The sound environment's map queries: whether a map is loaded and the map's
// line of sight (MainCamWorld.cpp).
const SndMapQueries* MainSoundMap();
void MainCamWorldStandIns(GmCamWorld* world);

// The client benchmark's report (MainBench.cpp), with the development
// build's switch "benchreport" only: started on the game thread once the
// root frame (the login screen) exists, stopped at quit before the device
// goes. The report goes to the standard output.
void MainBenchStart();
void MainBenchStop();

// Game thread, after TextSetStringCount: the text layer's download function,
// the string files of every language and the preferred text language.
void MainTextStartup();
