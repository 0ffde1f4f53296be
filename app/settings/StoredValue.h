#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One stored object of a key-value store: a Boolean, an integer, a float, a text, a list,
// or bytes (held as a JSON binary value). A missing key is an empty optional.
using StoredValue = nlohmann::json;
using MaybeStored = std::optional<StoredValue>;

// Readings of a stored object, as a key-value store offers them.
std::optional<std::string> readText(const MaybeStored& value);
std::optional<std::vector<std::string>> readTextList(const MaybeStored& value); // every element a text
std::optional<std::string> readBytes(const MaybeStored& value);
std::optional<double> readNumber(const MaybeStored& value);
std::optional<bool> readStrictBoolean(const MaybeStored& value);      // only a stored Boolean
std::optional<std::int64_t> readStrictInteger(const MaybeStored& value); // only a stored integer

// The store's Boolean reading: a Boolean as it is; a number other than zero, or the text
// "true", "yes" or a non-zero integer, is true; everything else, a missing key included, false.
bool readBoolean(const MaybeStored& value);

// The store's integer reading: an integer as it is; a float with its fraction dropped; a
// Boolean as 0 or 1; a text that is an integer; everything else, a missing key included, 0.
std::int64_t readInteger(const MaybeStored& value);

StoredValue bytesValue(std::string_view bytes);

// The file form of a whole store: a JSON object; bytes are written as {"$data": "<base64>"}.
std::string encodeStoreFile(const StoredValue& object);
// Nothing when the text is no JSON object (empty, cut short, or another JSON value).
std::optional<StoredValue> decodeStoreFile(std::string_view text);

} // namespace orvane
