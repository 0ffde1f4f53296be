#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// The whole text of a file a store keeps, read only when it is a plain file at the name itself
// of at most maxSize bytes. A link there is not followed, and a pipe, a device or a folder in
// the file's place is not read (nor waited on): those, a larger file and one that cannot be
// opened give nothing, which a store takes as an unreadable file that its next save replaces.
std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize);

} // namespace orvane
