// Every JSON the game reads from outside (the save, settings, remote settings, the analytics log,
// content) is parsed through here: a text larger than `maxBytes` or nested deeper than `maxDepth`
// is refused before the parser sees it, because copying or walking such a value recurses once
// per level and a hostile file could exhaust the stack.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

struct JsonLimits {
    size_t maxBytes = 16u << 20;  // nothing the game writes comes near this
    int maxDepth = 64;            // the deepest content template nests about a dozen levels
};

// True when `text` is within the limits; otherwise false with `error` saying which limit and where
// ("nested deeper than 64 levels at byte 812", "larger than 16777216 bytes"). Does not check syntax.
bool WithinJsonLimits(std::string_view text, std::string& error, const JsonLimits& limits = {});

// Parses `text` within the limits. False with `error` naming the fault ("not valid JSON: ..." with
// the parser's position, or the broken limit); `out` is then null.
namespace detail {
// The parser's own message for a text that does not parse, without exceptions (the page is built
// without them): a second pass that only listens for the error.
std::string JsonSyntaxError(std::string_view text);
}  // namespace detail

// Parses `text` within the limits. False with `error` naming the fault ("not valid JSON: ..." with
// the parser's position, or the broken limit); `out` is then null.
template <class J>
bool ParseJsonBounded(std::string_view text, J& out, std::string& error, const JsonLimits& limits = {}) {
    out = nullptr;
    if (!WithinJsonLimits(text, error, limits)) return false;
    out = J::parse(text, nullptr, false);
    if (!out.is_discarded()) return true;
    out = nullptr;
    error = "not valid JSON: " + detail::JsonSyntaxError(text);
    return false;
}

}  // namespace eng
