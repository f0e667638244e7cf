// Start-up and shutdown of the game client, called by the process entry on
// the main thread around ExeRun.
#pragma once

// Prepares the process and creates the game's event context. Every failure on
// this road asks the program to end, so that ExeRun returns at once.
void ClientStartup();
// Runs after ExeRun returns: stops what the start-up began.
void ClientShutdown();
