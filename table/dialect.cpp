#include "table/dialect.h"

namespace quenwell::table {

const char* DelimiterName(char delimiter)
{
    return delimiter == ';' ? "semicolon" : delimiter == '\t' ? "tab" : "comma";
}

}  // namespace quenwell::table
