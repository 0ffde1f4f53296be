#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// `bytes` as well-formed UTF-8, so that a name read from the system shows the same way
// everywhere: each byte that starts no well-formed sequence (a stray or cut byte, an overlong
// form, a surrogate, a code point past U+10FFFF) becomes U+FFFD. Control characters are left
// alone; what to do with them is the caller's concern.
std::string repairUtf8(std::string_view bytes);

// A name read from the system (a process, a sensor) as it is shown: `bytes` repaired as above,
// with control characters dropped.
std::string sanitizedName(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 for an ASCII byte);
// 0 when none starts there or `bytes` is empty.
size_t utf8SequenceLength(std::string_view bytes);

} // namespace orvane
