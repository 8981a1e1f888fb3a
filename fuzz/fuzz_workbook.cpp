// The workbook reader on hostile parts. The first byte chooses what the
// rest is: the worksheet XML of an .xlsx (with shared strings and styles
// around it), the content.xml of an .ods, or the bytes of a whole archive;
// the parts are stored in a zip archive made here, so that the fuzzer's
// changes reach the XML rather than a checksum. Checked: no crash, every
// record holds something and lies on a row of the worksheet, no record is
// over the limit and an error has a message.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "workbook/reader.h"

namespace {

using quenwell::fuzz::Check;

// Appends the low bytes of value, lowest first, which is the order of zip fields: Put(out, 20, 2)
// adds 14 00. Bits above the requested width are dropped.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A zip archive of stored (uncompressed) parts.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts)
{
    // Entries go straight into out, while their directory records gather in central, which can
    // follow only after the last entry.
    std::string out, central;
    for (const auto& [name, data] : parts) {
        // Taken over the final data, so a reader that verifies checksums accepts whatever bytes
        // the fuzzer supplied.
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Must be read before the entry is appended: the directory needs the position where the
        // local header starts.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // Holds the 26 bytes that a local header and a directory record have in common, so both
        // are built from the same values.
        std::string header;
        Put(header, 20, 2);  // version needed
        Put(header, 0, 2);   // flags
        Put(header, 0, 2);   // stored
        Put(header, 0, 4);   // time, date
        Put(header, crc, 4);
        // Compressed and uncompressed size are equal because the part is stored.
        Put(header, static_cast<std::uint32_t>(data.size()), 4);
        Put(header, static_cast<std::uint32_t>(data.size()), 4);
        Put(header, static_cast<std::uint32_t>(name.size()), 2);
        Put(header, 0, 2);  // extra
        out += "PK\x03\x04" + header + name + data;
        // The directory record has one field more, the version that made the archive, before the
        // shared ones. Its length is given explicitly since a zero byte would otherwise end the
        // literal.
        central += std::string("PK\x01\x02") + std::string("\x14\x00", 2) + header;
        Put(central, 0, 2);  // comment
        Put(central, 0, 4);  // disk, internal attributes
        Put(central, 0, 4);  // external attributes
        Put(central, offset, 4);
        central += name;
    }
    // The end record needs the start of the directory, so this is read before central is appended.
    const std::uint32_t at = static_cast<std::uint32_t>(out.size());
    out += central;
    out += std::string("PK\x05\x06", 4);
    Put(out, 0, 4);
    // The entry count appears twice: on this disk and in total.
    Put(out, static_cast<std::uint32_t>(parts.size()), 2);
    Put(out, static_cast<std::uint32_t>(parts.size()), 2);
    Put(out, static_cast<std::uint32_t>(central.size()), 4);
    Put(out, at, 4);
    Put(out, 0, 2);
    return out;
}

const char* const kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const char* const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* const kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
// Cells can refer to two strings: index 0 is "Tm-HH", and index 1 is split into two runs that
// together read "Tm-ice".
const char* const kShared =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Tm-HH</t></si>"
    "<si><r><t>Tm</t></r><r><t>-ice</t></r></si></sst>";
// A cell's style index picks an xf by position: 0 is the general format, 1 the built-in date
// format 14, 2 the custom date and time format 164.
const char* const kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
    "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd hh:mm\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
    "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quenwell::workbook;
    // Without a first byte there is no mode to read, and size - 1 below would wrap around.
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The same byte also supplies flags further down. Byte 26 gives 26 % 3 = 2, a whole archive;
    // its bit 8 then selects .ods and its bit 16 sets the flag passed to Open.
    const int mode = data[0] % 3;
    std::string archive;
    Format format = Format::kXlsx;
    if (mode == 0) {
        archive = StoredZip({{"[Content_Types].xml", "<Types/>"},
                             {"_rels/.rels", kRels},
                             {"xl/workbook.xml", kWorkbook},
                             {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                             {"xl/sharedStrings.xml", kShared},
                             {"xl/styles.xml", kStyles},
                             {"xl/worksheets/sheet1.xml", std::string(rest)}});
    } else if (mode == 1) {
        format = Format::kOds;
        archive = StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", std::string(rest)}});
    } else {
        // Passed on unwrapped, so here the zip structure itself is under the fuzzer's control.
        archive = std::string(rest);
        format = data[0] & 8 ? Format::kOds : Format::kXlsx;
    }
    Limits limits;
    limits.rows = 5000;
    limits.columns = 200;
    limits.recordBytes = 1 << 14;
    Reader reader;
    // archive is declared before reader and so outlives it, which keeps the view valid for every
    // Next call. A refused input is a normal outcome, provided it is explained.
    if (!reader.Open(std::string_view(archive), format, "", data[0] & 16, limits)) {
        Check(!reader.error().message.empty(), "an error without a message");
        return 0;
    }
    quenwell::csv::Record record;
    while (true) {
        const Reader::Step step = reader.Next(record);
        if (step == Reader::Step::kEnd)
            break;
        // An error may also come after good records; it ends the run just as the end of the sheet
        // does.
        if (step == Reader::Step::kError) {
            Check(!reader.error().message.empty(), "an error without a message");
            break;
        }
        Check(!record.blank(), "a record of empty cells");
        Check(record.line() > 0 && record.line() <= limits.rows, "a line outside the worksheet");
        // The limit has a slack of 16 size_t values: with 8-byte ones, 16384 + 128 = 16512 bytes
        // pass.
        Check(record.bytes() <= limits.recordBytes + 16 * sizeof(std::size_t), "a record over the limit");
    }
    return 0;
}
