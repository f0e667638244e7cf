// The cinematic client's statement table.
//
// Statement ids index a table of CINE_STATEMENTS entries; an entry names the
// descriptor of the statement, and several ids may share one descriptor.
// Ids arrive from the server: an id without a descriptor, or one past the
// table, gives none.
#pragma once
#include <cstdint>

constexpr uint32_t CINE_STATEMENTS = 95;

// A statement descriptor: its number among the descriptors (ids that share a
// descriptor share the number).
struct CineStatement {
    uint32_t descriptor;
};

// Null when the id has no statement.
const CineStatement* CineCliGetStatement(uint32_t statement);
