// One table row as cells of text, with the line of the input it began on:
// the CSV parser's record (csv/record.h). Whatever reads the table fills a
// Record; everything else in this library only reads it.
#pragma once

#include "csv/record.h"

namespace quenwell::table {

using Record = csv::Record;

}  // namespace quenwell::table
