#include "cli/row_pipeline.h"

#include <utility>

namespace quenwell::cli {

RowPipeline::RowPipeline(CsvReader& reader, const table::TableLayout& layout,
                         std::function<bool()> beforeWait)
    : reader_(reader), layout_(layout)
{
    reader_.SetBeforeWait(std::move(beforeWait));
}

Result<const RowPipeline::Row*> RowPipeline::Next()
{
    const Result<bool> more = reader_.Next(row_.record);
    if (!more)
        return more.error();
    if (!*more)
        return static_cast<const Row*>(nullptr);
    row_.result = table::EvaluateRow(row_.record, layout_);
    row_.bytesRead = reader_.bytesRead();
    return &row_;
}

}  // namespace quenwell::cli
