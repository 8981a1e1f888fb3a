// Writes the records the workbook reader gives for a worksheet as CSV, each
// led by its row number, for the tests to compare with what they expect and
// with what the web page's reader gives:
//   workbook_to_csv FILE [WORKSHEET]    exit 0, or 1 with the error on stderr
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "csv/writer.h"
#include "workbook/reader.h"

int main(int argc, char** argv)
{
    using namespace quenwell;
    if (argc < 2 || argc > 3) {
        std::fputs("usage: workbook_to_csv FILE [WORKSHEET]\n", stderr);
        return 2;
    }
    const std::optional<workbook::Format> format = workbook::FormatOfName(argv[1]);
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (!format || fd < 0) {
        std::fprintf(stderr, "cannot open %s as a workbook\n", argv[1]);
        return 2;
    }
    workbook::Reader reader;
    std::string out;
    bool ok = reader.Open(fd, *format, argc == 3 ? argv[2] : "", false);
    close(fd);
    csv::Record record;
    while (ok) {
        const workbook::Reader::Step step = reader.Next(record);
        if (step != workbook::Reader::Step::kRecord) {
            ok = step == workbook::Reader::Step::kEnd;
            break;
        }
        out += std::to_string(record.line());
        for (std::size_t i = 0; i < record.size(); ++i) {
            out += ',';
            csv::AppendCell(out, record[i], ',');
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (!ok) {
        std::fprintf(stderr, "%ld: %s\n", reader.error().row, reader.error().message.c_str());
        return 1;
    }
    return 0;
}
