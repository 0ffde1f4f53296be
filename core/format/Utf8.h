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

// Whether a character, shown inside a row, would break the row or move the text around it:
// control characters (C0, DEL, C1), the line and paragraph separators, and the marks,
// embeddings, overrides and isolates of bidirectional text (Unicode's Bidi_Control set), with
// which a name could show its own letters, or what follows it, in another order ("abc" U+202E
// "xyz" reads "abczyx"; "v" U+061C "123-456" reads "v456-123").
bool shiftsOrBreaksText(char32_t c);

// Text from outside the program (a process, a sensor, a network, a volume) as it is shown:
// `bytes` repaired as above, with every character that shiftsOrBreaksText names dropped.
std::string sanitizedName(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 for an ASCII byte);
// 0 when none starts there or `bytes` is empty.
size_t utf8SequenceLength(std::string_view bytes);

} // namespace orvane
