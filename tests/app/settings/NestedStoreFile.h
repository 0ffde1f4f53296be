#pragma once

#include <string>

namespace orvane::test {

enum class Nesting { arrays, objects, wrappedValues };

// A store file whose one key holds a value nested `levels` containers deep, the way a damaged
// or hostile synced file would be.
inline std::string nestedStoreFile(Nesting shape, size_t levels)
{
    std::string open;
    std::string inner;
    switch (shape) {
    case Nesting::arrays:
        open = "[";
        break;
    case Nesting::objects:
        open = "{\"a\":";
        inner = "1";
        break;
    case Nesting::wrappedValues:
        open = "[{\"$data\":";
        inner = "\"AA==\"";
        break;
    }
    const std::string close = shape == Nesting::arrays ? "]" : shape == Nesting::objects ? "}" : "}]";
    std::string text = "{\"x\":";
    text.reserve(text.size() + levels * (open.size() + close.size()) + inner.size() + 2);
    for (size_t n = 0; n < levels; ++n)
        text += open;
    text += inner;
    for (size_t n = 0; n < levels; ++n)
        text += close;
    return text + "}";
}

} // namespace orvane::test
