#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// A byte count in decimal file-size units, in English with a decimal point: the base form that
// formatBytes starts from.
//   - 1 KB is 1,000 bytes; units bytes, KB, MB, GB, TB, PB, EB; the largest unit that keeps
//     the number at 1 or above (a value that rounds up to 1000 moves to the next unit).
//   - Whole numbers for bytes and KB, one decimal for MB, two from GB on; halves round away
//     from zero; trailing fraction zeros are dropped ("1 GB", "1.5 GB", "1.25 GB").
//   - "bytes" for every count below 1000, so the word has one form to translate ("0 bytes",
//     "1 bytes"); a negative count is the positive one with a minus sign.
std::string formatByteCount(int64_t bytes);

// The bytes in one of the units formatByteCount writes `bytes` in: 10^9 for "1.5 GB", 1 for
// "999 bytes". Lets a figure shown beside a formatted one speak in the same unit.
uint64_t byteCountUnitSize(int64_t bytes);

// formatBytes' language pass over a formatter's text: the table's unit words and the decimal
// separator of the language `russian` selects.
std::string withByteLanguage(std::string text, bool russian);

} // namespace orvane
