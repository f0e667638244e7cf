// The account client, as far as the interface reads it. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t ACCOUNT_TEMPLATE_TYPES = 2;

// The type (0 or 1) of a template code text; ACCOUNT_TEMPLATE_TYPES or more
// when the text is no template code.
uint32_t AccountCliTemplateGetType(const wchar_t* code);
