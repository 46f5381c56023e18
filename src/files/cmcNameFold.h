#pragma once

// Names from other programs, folded to letters the receiver can show before any character
// becomes a blank: accented Latin letters to their plain letters (ł → l, ß → ss), Cyrillic,
// Greek and other alphabets transliterated to Latin, full-width letters and digits to
// half-width. Han characters are left alone (a transliteration would read them as Chinese),
// and so are kana, which the Japanese text mode turns into half-width katakana itself.

#include <string>
#include <string_view>

// The UTF-8 text folded; text that is not UTF-8 comes back as it is.
std::string FoldName(std::string_view text);
