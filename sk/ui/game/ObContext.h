// The observer windows' context: nothing is kept yet beside the record
// itself, which is made, checked on reset and freed with the game
// interface's context (GmContext.h). Game thread.
#pragma once

// Creating twice, and resetting without a context, are faults.
void ObContextCreate();
// Destroying when none exists does nothing.
void ObContextDestroy();
void ObContextReset();
// Whether the context exists.
bool ObContextExists();
