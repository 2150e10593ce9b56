/*
 * Holds parse_best_score to a second, independent reading of the same bytes: outer white space cut
 * off, an optional sign, digits, and a value within int. The two must agree on acceptance and on
 * the value, and an accepted value must come back unchanged when written out and parsed again.
 * Each disagreement aborts, which the fuzzer records as a crash.
 */
#include "store/best_score.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using store::parse_best_score;
using store::Parsed_best_score;

namespace {

// A fixed list, so the answer does not depend on the locale and a negative char does no harm, as
// it could with isspace.
bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_sign_and_digits(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // Refuses a lone sign too: "+" is empty once its sign is removed.
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Parsed_best_score parsed = parse_best_score(text);
    // Exactly one of value and problem must be filled.
    if (parsed.value.has_value() != parsed.problem.empty())
        std::abort();

    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_white_space(text[first]))
        ++first;
    while (last > first && is_white_space(text[last - 1]))
        --last;
    // The copy supplies the terminating NUL that strtoll needs and a string_view lacks.
    const std::string bare(text.substr(first, last - first));
    const bool well_formed = is_sign_and_digits(bare);

    // strtoll is the independent opinion; only well-formed text reaches it, so it cannot
    // stop early at a NUL or skip white space of its own.
    long long expected = 0;
    bool fits = false;
    if (well_formed) {
        // strtoll leaves errno alone on success, so an old ERANGE would look like an overflow.
        errno = 0;
        expected = std::strtoll(bare.c_str(), nullptr, 10);
        // 2147483648 passes strtoll without an error but is one above a 32-bit INT_MAX, so it does
        // not fit.
        fits = errno != ERANGE && expected >= INT_MIN && expected <= INT_MAX;
    }

    if (!parsed.value) {
        if (fits)
            std::abort();
        return 0;
    }
    if (!fits || *parsed.value != expected)
        std::abort();
    if (parse_best_score(std::to_string(*parsed.value)).value != parsed.value)
        std::abort();
    return 0;
}
