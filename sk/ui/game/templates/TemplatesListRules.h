// The template list's rules that do not need its frames: item codes, the
// current folder path as the list moves into a folder or up, and the order of
// the items. The list window builds on these.
//
// Item codes: the parent entry 0, a folder its id x 2, a template its id x 2
// + 1. A path is relative to the type's root and always ends in a backslash
// ("\" at the root).
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t TEMPLATES_LIST_PARENT = 0;

inline uint32_t TemplatesListFolderCode(uint32_t folderId) { return folderId * 2; }
inline uint32_t TemplatesListTemplateCode(uint32_t templateId) { return templateId * 2 + 1; }
inline bool     TemplatesListIsTemplateCode(uint32_t code) { return (code & 1) != 0; }

// The path of a folder (its relative path, "\a\b") as the current path.
std::wstring TemplatesListPathInto(const std::wstring& folderRelative);
// The path one folder up; the root stays the root.
std::wstring TemplatesListPathUp(const std::wstring& path);

// What the order reads of an item.
struct TemplatesListEntry {
    bool         folder;
    bool         parent;        // the parent entry (a folder)
    bool         cannotApply;   // a template that cannot be applied to the list's agent
    std::wstring text;          // a folder's relative path, ".." for the parent, a template's name
};
// Digit runs compare by value ("2" before "10"), the rest without regard to
// the case of ASCII letters; <0, 0, >0.
int  TemplatesNaturalCompare(const wchar_t* a, const wchar_t* b);
// True when a belongs after b: folders first, the parent entry first among
// them, applicable templates before the others, then the natural order of
// their texts.
bool TemplatesListSort(const TemplatesListEntry& a, const TemplatesListEntry& b);
