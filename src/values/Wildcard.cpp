/*
 * Decodes both texts to code points, so that "?" takes one character and not one byte, then walks
 * them with two indexes, remembering just the last star.
 */
#include "values/Wildcard.h"

#include <vector>

#include "values/TextEncoding.h"

namespace Wildcard {

namespace {

std::vector<char32_t> CodePoints(std::string_view s, bool fold)
{
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < s.size();) {
        char32_t c = TextEncoding::NextCodePoint(s, pos);
        // Folds ASCII letters only; "É" and "é" stay different.
        if (fold && c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        out.push_back(c);
    }
    return out;
}

} // namespace

bool IsMatch(std::string_view str, std::string_view pattern, Comparison comparison)
{
    if (str.empty() || pattern.empty())
        return false;
    const bool fold = comparison == Comparison::OrdinalIgnoreCase;
    const std::vector<char32_t> s = CodePoints(str, fold);
    const std::vector<char32_t> p = CodePoints(pattern, fold);

    // Greedy walk that returns to the last "*" on a mismatch: linear in practice, never exponential.
    size_t i = 0, j = 0;
    // `star` at p.size() means no star has been met yet.
    size_t star = p.size(), resume = 0;
    while (j < s.size()) {
        if (i < p.size() && (p[i] == U'?' || (p[i] != U'*' && p[i] == s[j]))) {
            ++i;
            ++j;
        } else if (i < p.size() && p[i] == U'*') {
            star = i++;
            resume = j;
        } else if (star != p.size()) {
            // Lets the last star take one more character and retries what follows it. "aab"
            // against "*ab" fails at the second "a", resumes at j = 1 and then matches.
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    // Left-over stars match an empty run, so "ab*" accepts "ab".
    while (i < p.size() && p[i] == U'*')
        ++i;
    return i == p.size();
}

} // namespace Wildcard
