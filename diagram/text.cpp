/*
 * Cleans, measures and shortens UTF-8 text without asking a font: widths come from built-in
 * tables, so a layout does not depend on the fonts installed. Everything rests on one decoder; the
 * measuring and shortening functions see the text as a list of characters with their byte
 * positions, and so never cut inside a character. Text is expected to pass through CleanText
 * before it goes into a document, but bytes that are not UTF-8 are also measured without failing.
 */
#include "diagram/text.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/text/number_text.h"

namespace quenwell::diagram {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEllipsis[] = "\xE2\x80\xA6";     // U+2026

// Decodes one UTF-8 character at text[i] into cp; returns its length, or 0
// when the bytes there are not UTF-8 (overlong, a surrogate, cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp)
{
    // Bytes are read as unsigned, since the range checks below would fail on a negative char.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
    } else {
        // Continuation bytes cannot begin a character, 0xc0 and 0xc1 would only begin overlong
        // forms, and bytes above 0xf4 lie beyond U+10FFFF.
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 82 starts as 2, becomes 0x82, then 0x2082. When
        // the result is 0, cp may hold a partial value that callers must not use.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // The first byte alone does not rule these out: E0 80 80 is overlong, and ED A0 80 is a
    // surrogate.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

// Advance widths of DejaVu Sans, in thousandths of an em, for ' ' to '~'.
constexpr short kRegular[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr short kBold[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};

// Gives every code point some width, in thousandths of an em; beyond the tables and the cases
// listed it is an estimate.
int Advance(std::uint32_t cp, bool bold)
{
    // The tables begin at the space and end at '~' (0x7e), so 0x7f must stay outside.
    if (cp >= 0x20 && cp < 0x7f)
        return (bold ? kBold : kRegular)[cp - 0x20];
    switch (cp) {
    case 0x2212: return 838;                // minus sign
    case 0x00b0: return 500;                // degree sign
    case 0x2013: return 500;                // en dash
    case 0x2026: return 1000;               // ellipsis
    case 0x2082: return bold ? 438 : 401;   // subscript two
    case 0xfffd: return bold ? 1113 : 1025;
    default: break;
    }
    if (cp >= 0x2e80)  // CJK and the like: a full em
        return 1000;
    return bold ? 700 : 640;
}

// The code points of clean text with where each begins.
struct Character {
    // Position and length in bytes of the original text.
    std::size_t at, size;
    int advance;
};

// The characters cover the text without gaps, so each ends where the next begins; the shortening
// functions cut at these positions.
std::vector<Character> Characters(std::string_view text, bool bold)
{
    std::vector<Character> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        std::size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) {  // a byte that is not UTF-8 is drawn as U+FFFD
            n = 1;
            cp = 0xfffd;
        }
        chars.push_back({i, n, Advance(cp, bold)});
        i += n;
    }
    return chars;
}

}  // namespace

std::string CleanText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, and the next is tried as a new beginning: E2 82 41 gives
            // two U+FFFD and then A.
            ++i;
            continue;
        }
        // XML 1.0 does not allow most control characters, U+FFFE or U+FFFF, even escaped. Tabs and
        // line ends become one space each, so CR LF gives two.
        if (cp == '\t' || cp == '\n' || cp == '\r')
            out += ' ';
        else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0xfffe || cp == 0xffff)
            out += kReplacement;
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

double TextWidth(std::string_view text, double sizePt, bool bold)
{
    // Summed as integers and scaled once, so no rounding adds up: NaCl is 748 + 613 + 698 + 278 =
    // 2337, or 23.37 pt at size 10.
    long thousandths = 0;
    for (const Character& c : Characters(text, bold))
        thousandths += c.advance;
    return static_cast<double>(thousandths) * sizePt / 1000.0;
}

std::string ElideRight(std::string_view text, double maxPt, double sizePt, bool bold)
{
    if (TextWidth(text, sizePt, bold) <= maxPt)
        return std::string(text);
    // Negative when even the ellipsis is too wide; the result is then the ellipsis alone, wider
    // than maxPt. At size 10, NaCl in 20 pt leaves 10 pt, which holds only the N.
    const double room = maxPt - TextWidth(kEllipsis, sizePt, bold);
    double used = 0.0;
    std::size_t end = 0;
    for (const Character& c : Characters(text, bold)) {
        used += c.advance * sizePt / 1000.0;
        if (used > room)
            break;
        end = c.at + c.size;
    }
    return std::string(text.substr(0, end)) + kEllipsis;
}

std::string ElideMiddle(std::string_view text, double maxPt, double sizePt, bool bold)
{
    if (TextWidth(text, sizePt, bold) <= maxPt)
        return std::string(text);
    const std::vector<Character> chars = Characters(text, bold);
    const double room = maxPt - TextWidth(kEllipsis, sizePt, bold);
    // Takes characters from the front and the back in turn while they fit.
    std::size_t front = 0, back = chars.size();
    double used = 0.0;
    // Stops at the first character that does not fit, even if the other end has a narrower one.
    // The front goes first: of five characters with room for three, the first two and the last
    // stay.
    for (bool fromFront = true; front < back; fromFront = !fromFront) {
        const Character& c = fromFront ? chars[front] : chars[back - 1];
        if (used + c.advance * sizePt / 1000.0 > room)
            break;
        used += c.advance * sizePt / 1000.0;
        fromFront ? ++front : --back;
    }
    // With nothing kept at an end there is no character to index, so the cut falls at the very
    // start or end of the text.
    const std::size_t headEnd = front == 0 ? 0 : chars[front - 1].at + chars[front - 1].size;
    const std::size_t tailStart = back == chars.size() ? text.size() : chars[back].at;
    return std::string(text.substr(0, headEnd)) + kEllipsis + std::string(text.substr(tailStart));
}

// Changes a leading hyphen only; the real minus sign is also wider, 838 against 361, so change the
// text before measuring it.
std::string SignedText(std::string text)
{
    if (!text.empty() && text[0] == '-')
        text.replace(0, 1, "\u2212");
    return text;
}

// Whole degrees lose their decimal: -10.0 gives −10, and -21.2 keeps its one digit.
std::string TemperatureText(double tempC)
{
    const bool whole = tempC == std::floor(tempC);
    return SignedText(FormatFixed(tempC, whole ? 0 : 1));
}

}  // namespace quenwell::diagram
