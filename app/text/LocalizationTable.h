#pragma once

#include <span>

namespace orvane {

// One row of the interface texts: a lookup key with its English and Russian text (UTF-8).
struct LocEntry {
    const char* key;
    const char* en;
    const char* ru;
};

// Every fixed text of the interface, in the order the texts are grouped.
std::span<const LocEntry> locEntries();

// The project's own site, named by the maker line "made".
inline constexpr const char* makerSite = "https://orvane.example.org";

} // namespace orvane
