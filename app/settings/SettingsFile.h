#pragma once

#include "core/store/StoreFile.h"

namespace orvane {

// How the settings and cloud files are kept. A link at the name is followed (a file kept in
// a dotfiles repository or linked into a synced folder), and every damaged copy is kept.
// The files hold a few kilobytes; the bound is far above any the program writes.
inline constexpr StoreRules settingsFileRules{
    .maxSize = 256 << 10,
    .link = LinkAtName::followed,
    .asides = AsideCopies::numbered,
    .area = diag::Area::settings,
    .unsaved = "setting changes last only until the program quits",
};

} // namespace orvane
