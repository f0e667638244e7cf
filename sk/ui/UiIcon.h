// Icons of the interface: the archive file of a skill's icon.
#pragma once
#include <cstdint>

// The icon file of a skill (0 for none).
uint32_t UiSkillGetIconFileId(uint32_t skill);
