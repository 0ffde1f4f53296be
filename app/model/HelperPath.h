#pragma once

#include <filesystem>
#include <string_view>

namespace orvane {

// A helper program installed with this program: beside its executable (a build folder), or
// in ../libexec/orvane/ from it (an installed program). Empty when this program's own
// executable cannot be found.
std::filesystem::path installedHelper(std::string_view name);

} // namespace orvane
