// What the login screen's files share.
#pragma once
#include <cstdint>

// The territory the login server gave this connection; -1 until known.
int32_t UiLoginClientTerritory();
