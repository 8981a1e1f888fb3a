// A worksheet of an .xlsx or .ods file as the batch's records: the
// workbook reader (workbook/reader.h) behind the same reading as CSV.
#pragma once

#include <string>

#include "cli/record_source.h"
#include "cli/result.h"
#include "workbook/reader.h"

namespace quenwell::cli {

/// What the input FILE is: a CSV table, or a workbook of this format. An
/// error when its content and its name disagree (a zip archive named
/// .csv, a CSV table named .xlsx) or it is a workbook that is not read
/// (Excel 97-2003, or encrypted).
Result<std::optional<workbook::Format>> InputFormat(const std::string& name, int fd);

class WorkbookSource : public RecordSource {
public:
    /// Opens the workbook on `fd` (the caller's) and finds the worksheet
    /// `worksheet` (empty: the first); `name` is the file as messages name it,
    /// `fileBytes` its size, for progress.
    Status Open(int fd, const std::string& name, workbook::Format format, const std::string& worksheet,
                bool decimalComma, unsigned long long fileBytes);
    Result<bool> Next(Record& record) override;
    unsigned long long bytesRead() const override;

private:
    Error Failure() const;

    workbook::Reader reader_;
    std::string name_;
    workbook::Format format_ = workbook::Format::kXlsx;
    unsigned long long fileBytes_ = 0;
};

}  // namespace quenwell::cli
