#include "files/cmcNameFold.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Han, kana and the Japanese punctuation (with the long-vowel mark, which the Latin rules
// would turn into a macron) stay out of the transliteration.
constexpr char FoldRules[] =
    "[^[:Han:][:Hiragana:][:Katakana:][\\u3001-\\u303F\\u30FC\\uFF61-\\uFF9F]] "
    "Fullwidth-Halfwidth; Any-Latin; Latin-ASCII";

icu::Transliterator* folder() {
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(FoldRules), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

bool plainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string FoldName(std::string_view text) {
    if (plainAscii(text) || !folder()) return std::string(text);
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // A byte that is not UTF-8 (a Shift-JIS half-width katakana) would be lost as U+FFFD.
    if (unicode.indexOf(char16_t(0xFFFD)) >= 0) return std::string(text);
    folder()->transliterate(unicode);
    std::string folded;
    unicode.toUTF8String(folded);
    return folded;
}
