/*
 * Screens a JSON text in one linear scan before a parser builds anything from it, and words the
 * fault of a text the parser then refuses. The scan follows just string state and bracket depth,
 * so syntax faults pass through it. ParseJsonBounded runs the scan first, then the real parse, and
 * asks for the syntax message when that parse comes back discarded.
 */
#include "core/bounded_json.h"

namespace eng {
namespace {

// Drops the values as they arrive, so the second pass builds no tree; returning true from an event
// keeps the parser reading until it meets the fault.
class ErrorListener final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag.
        std::string what = ex.what();
        size_t tag = what.find("] ");
        message = tag == std::string::npos ? what : what.substr(tag + 2);
        return false;
    }
};

}  // namespace

std::string detail::JsonSyntaxError(std::string_view text) {
    ErrorListener listener;
    nlohmann::json::sax_parse(text, &listener);
    // Covers a pass that recorded no message, so the caller's error text does not end after its
    // colon.
    return listener.message.empty() ? "cannot be read" : listener.message;
}

bool WithinJsonLimits(std::string_view text, std::string& error, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character cannot end the string
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The bracket is counted before the comparison, so exactly maxDepth levels pass: with
            // a limit of 2, "[[[" fails at byte 2.
            if (++depth > limits.maxDepth) {
                error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels at byte " + std::to_string(i);
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;  // unbalanced closers are the parser's to report
        }
    }
    return true;
}

}  // namespace eng
