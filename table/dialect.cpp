/*
 * Decides from the pasted text itself whether its commas are decimal marks, and names a delimiter
 * for messages.
 */
#include "table/dialect.h"

#include "core/text/number_text.h"
#include "core/text/words.h"

namespace quenwell::table {

bool PastedDecimalComma(std::string_view text)
{
    const char delimiter = DetectDelimiter(text);
    if (delimiter != '\t')
        return DecimalCommaByDefault(delimiter);
    bool commas = false;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\t\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view cell = TrimBlanks(text.substr(at, end - at));
        if (cell.find(',') != std::string_view::npos) {
            // A comma number only sets the flag, because a later "28.4" must still overrule an
            // earlier "-28,4"; the point number settles the answer at once.
            commas = commas || ParseField(cell).has_value();  // a comma between digits
        } else if (cell.find('.') != std::string_view::npos && ParseNumber(cell)) {
            return false;  // a number with a point
        }
        at = end + 1;
    }
    return commas;
}

const char* DelimiterName(char delimiter)
{
    return delimiter == ';' ? "semicolon" : delimiter == '\t' ? "tab" : "comma";
}

}  // namespace quenwell::table
