// The game client's start record, installation check and the handlers of
// the game's event context.
//
// ClientStartup (Client.h) runs on the main thread and ends by creating the
// game's event context with a copy of the start record; MainOnCreate runs on
// the worker that first runs that context, which is the game thread from
// then on. The record reaches the game thread only as that copy.
#pragma once
#include "engine/event/Event.h"
#include "sk/main/start/MainStart.h"

#include <cstdint>

// Fills the record from the switches and the loaded local preferences.
void     MainBuildStartInfo(MainStartInfo* info);
// Overwrites the record with zeros where the compiler cannot drop it.
void     MainWipeStartInfo(MainStartInfo* info);
// Hands the installer its texts and the product's application identifier.
void     MainInstallInit();
// The installation and placement check: 1 go on starting, 0 end the program.
int      MainInstallCheck(int arg);
// 1 when this executable is the installed copy.
uint32_t MainIsInstalledCopy();

// Sets the sound device kind from the switches: the first of nosound, mute,
// dsound, sndasio and sndwinmm wins; sndfastbuf sets only its global.
void MainChooseSoundDevice();

// Handlers of the game's event context.
void MainOnCreate(const EventMsg* msg, const void* payload);
void MainOnQuit(const EventMsg* msg, const void* payload);
void MainOnActivate(const EventMsg* msg, const void* payload);
void MainOnFocusGained(const EventMsg* msg, const void* payload);
void MainOnFocusLost(const EventMsg* msg, const void* payload);
void MainOnTick(const EventMsg* msg, const void* payload);
void MainSetForeground(uint32_t active);
