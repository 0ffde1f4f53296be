// The history file's JSON scanner against nlohmann's parser: whatever the scanner accepts,
// nlohmann accepts, with the same value; and leaving strings unbuilt accepts the same texts.
#include "core/history/JsonScanner.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

namespace {

using Json = nlohmann::json;

// nlohmann's own value builder behind the handler interface the scanner reports to.
class ValueBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit ValueBuilder(Json& value) : dom_(value, /*allow_exceptions=*/false) {}
    bool null() override { return dom_.null(); }
    bool boolean(bool value) override { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) override { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override { return dom_.number_float(value, text); }
    bool string(string_t& value) override { return dom_.string(value); }
    bool binary(binary_t& value) override { return dom_.binary(value); }
    bool start_object(std::size_t size) override { return dom_.start_object(size); }
    bool key(string_t& value) override { return dom_.key(value); }
    bool end_object() override { return dom_.end_object(); }
    bool start_array(std::size_t size) override { return dom_.start_array(size); }
    bool end_array() override { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override
    {
        return dom_.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    Json scanned;
    ValueBuilder builder(scanned);
    const bool accepted = scanJson(text, builder);
    // Leaving string values unbuilt must not change what is accepted.
    Json unbuilt;
    ValueBuilder checker(unbuilt);
    fuzz::require(scanJson(text, checker, StringValues::checkedOnly) == accepted,
                  "checking strings without building them accepts the same texts");
    if (!accepted)
        return 0;
    const auto parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    fuzz::require(!parsed.is_discarded(), "nlohmann accepts what the scanner accepts");
    fuzz::require(parsed == scanned, "the scanner reads the value nlohmann reads");
    return 0;
}
