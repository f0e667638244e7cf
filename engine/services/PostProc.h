// Full-screen post-processing: what start-up and shutdown call. Game thread.
#pragma once

// Checks that the default device can run the effects; turns them off when not.
void PostProcCheckDevice();
// Releases the effects' device objects.
void PostProcReset();
