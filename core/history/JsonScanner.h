#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace orvane {

// Reads strict JSON text (RFC 8259: one value, nothing after it but white space) and reports
// it as events to a SAX handler, like nlohmann::json::sax_parse but several times faster on
// a file of many small numbers. Stops and gives false at the first error or the first event
// the handler refuses. Nesting deeper than 256 levels counts as an error.
//
// With StringValues::checkedOnly, string values are checked but not built: the handler is
// given an empty text for each, which spares the memory of long strings nobody reads.
// Object keys are always given in full.
enum class StringValues { reported, checkedOnly };
bool scanJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& handler,
              StringValues strings = StringValues::reported);

} // namespace orvane
