/*
 * Snaps frequencies to the receiver's grids by working on the remainder within a 75,000 Hz span
 * and comparing each grid's nearest point. Typed frequencies are read by stripping a unit suffix,
 * checking the rest with IsTypedNumber and scaling it to hertz with ReadDecimal. Train tones are
 * rounded and megahertz text is formatted.
 */
#include "model/cmcFrequency.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr int64_t GridSpan = 75000; // the common multiple of every grid the receiver uses

// The candidate grids, in the order they are preferred on equal distance: 75,000 Hz is
// divided into this many steps (5, 6.25, 7.5 and 8.33 kHz).
constexpr int Divisions[] = {15, 12, 10, 9};

struct GridPoint {
    int64_t point;
    int64_t step;
};

// The grid point of r (0 <= r < 75,000) for n divisions. The point is scaled after the
// multiplication, so the 8.33 kHz grid lands on 8,333, 16,666, 25,000, 33,333 ...
GridPoint NearestPoint(int64_t r, int n) {
    // 7500 / n is a tenth of the step (833 for 8.33 kHz), so r over it counts tenths of steps, and
    // +5 then /10 rounds to the nearest step. units may equal n, which gives 75,000, the start of
    // the next span.
    const int64_t units = (r / (7500 / n) + 5) / 10;
    return {units * GridSpan / n, GridSpan / n};
}

} // namespace

uint32_t SnapFrequency(uint32_t f, int band, bool isOffset) {
    const int64_t value = f;
    int64_t snapped = value;
    if (!(band == 1 && value % 9000 == 0)) {
        const int64_t r = value % GridSpan;
        const int candidates = band == 5 ? 4 : 3;
        GridPoint best = NearestPoint(r, Divisions[0]);
        int64_t bestDistance = std::abs(best.point - r);
        // Only a strictly smaller distance wins, so a tie keeps the earlier grid, and a distance
        // of 0 stops the search. For 145,012,000 Hz in band 2 the remainder is 37,000: 5 kHz gives
        // 35,000, 6.25 kHz gives 37,500, and 7.5 kHz also gives 37,500 but is not nearer, so the
        // result is 145,012,500.
        for (int i = 1; i < candidates && bestDistance != 0; ++i) {
            const GridPoint point = NearestPoint(r, Divisions[i]);
            const int64_t distance = std::abs(point.point - r);
            if (distance < bestDistance) best = point, bestDistance = distance;
        }
        snapped = value / GridSpan * GridSpan + best.point;
        // Rounding up past the top of the range takes the grid point below instead.
        if (snapped > int64_t(UINT32_MAX)) snapped -= best.step;
    }
    if (isOffset) snapped = std::min<int64_t>(snapped, OffsetLimitHz);
    return static_cast<uint32_t>(snapped);
}

uint32_t RoundTrainFrequency(uint32_t hz) {
    // Rounds half up to a 10 Hz unit before clamping: 2,284 gives 2,280, 2,285 gives 2,290, and
    // 100 gives 300.
    const int64_t rounded = (int64_t(hz) + 5) / 10 * 10;
    return static_cast<uint32_t>(std::clamp<int64_t>(rounded, TrainLowHz, TrainHighHz));
}

std::string FormatMegahertz(uint32_t hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%3u.%06u", hz / 1000000, hz % 1000000);
    return text;
}

std::optional<int64_t> ReadDecimal(const std::string& text, int scaleDigits) {
    std::string kept;
    for (char ch : text) {
        // The nine-character cap also counts kept '-' and '.'. With scaleDigits up to 9, as Units
        // uses, it keeps the magnitude below 10^18, inside int64.
        if (kept.size() == 9) break;
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-') kept += ch;
    }
    size_t i = 0;
    const bool negative = i < kept.size() && kept[i] == '-';
    if (negative) ++i;
    int64_t magnitude = 0;
    bool anyDigit = false;
    // Parsing stops at the first character out of place, such as a second '.' or a later '-', and
    // the rest is ignored.
    for (; i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; ++i, anyDigit = true)
        magnitude = magnitude * 10 + (kept[i] - '0');
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < kept.size() && kept[i] == '.') {
        for (++i; i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; ++i, anyDigit = true) {
            if (fractionDigits < scaleDigits) {
                magnitude = magnitude * 10 + (kept[i] - '0');
                ++fractionDigits;
            } else if (fractionDigits == scaleDigits) {
                // "1.23456" with scale 3 reads 1234, and the '5' rounds it to 1235. The rounding
                // is added before the sign, so it goes away from zero.
                roundUp = kept[i] >= '5';
                ++fractionDigits; // only the first dropped digit decides
            }
        }
    }
    if (!anyDigit) return std::nullopt;
    for (int d = std::min(fractionDigits, scaleDigits); d < scaleDigits; ++d)
        magnitude *= 10;
    if (roundUp) ++magnitude;
    return negative ? -magnitude : magnitude;
}

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The units a frequency may be typed in, with the decimal places of a hertz in them.
struct FrequencyUnit {
    const char* name;
    int scaleDigits;
};
// The three-letter units stand before "hz" and the single letters, so "146 MHz" is not cut as
// hertz, which would leave "146 m".
constexpr FrequencyUnit Units[] = {{"ghz", 9}, {"mhz", 6}, {"khz", 3}, {"hz", 0},
                                   {"g", 9},   {"m", 6},   {"k", 3}};

bool EndsWithUnit(const std::string& lower, const char* unit) {
    const std::string name = unit;
    return lower.size() > name.size() && lower.compare(lower.size() - name.size(), name.size(),
                                                       name) == 0;
}

} // namespace

bool IsTypedNumber(const std::string& text) {
    const std::string number = Trim(text);
    size_t i = number.empty() || number[0] != '-' ? 0 : 1;
    bool digit = false, point = false;
    for (; i < number.size(); ++i) {
        const char ch = number[i];
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (ch == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

std::optional<int64_t> ReadTypedHertz(const std::string& text) {
    std::string number = Trim(text);
    std::string lower = number;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Without a unit the number is read in megahertz. Only one suffix is removed, cut from the
    // text in its typed case: "146.52 MHz" leaves "146.52 " and gives 146,520,000.
    int scale = 6;
    for (const FrequencyUnit& unit : Units) {
        if (!EndsWithUnit(lower, unit.name)) continue;
        number.resize(number.size() - std::string(unit.name).size());
        scale = unit.scaleDigits;
        break;
    }
    if (!IsTypedNumber(number)) return std::nullopt;
    return ReadDecimal(Trim(number), scale);
}

std::optional<uint32_t> ParseMegahertz(const std::string& text, uint32_t lowHz, uint32_t highHz) {
    const auto hz = ReadTypedHertz(text);
    if (!hz) return std::nullopt;
    return static_cast<uint32_t>(std::clamp<int64_t>(*hz, lowHz, highHz));
}
