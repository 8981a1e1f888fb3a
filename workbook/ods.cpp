// .ods (OpenDocument spreadsheet): content.xml is read piece by piece, its
// tables passed over up to the one wanted; each cell's value comes from its
// office: attributes by its value type, text from its paragraphs, and
// repeated rows and cells stand for as many as they say.
#include <charconv>
#include <string>
#include <vector>

#include "workbook/cell_text.h"
#include "workbook/parts.h"

namespace quenwell::workbook::detail {
namespace {

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
constexpr std::string_view kCalcExt =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Most repeats one row or cell is taken to stand for: more than a worksheet
// holds, and far from overflowing a count.
constexpr long kMostRepeats = 1L << 24;

// Element and attribute names come as namespace, '|' and local name in one string, the '|' being
// the end of kTable and its like. The size test keeps "table-row" from passing for "table", and
// comparing in two pieces builds no string.
bool Is(std::string_view name, std::string_view space, std::string_view local)
{
    return name.size() == space.size() + local.size() && name.substr(0, space.size()) == space &&
           name.substr(space.size()) == local;
}

// `a` holds names and values by turns and ends with a null, hence the steps of two. Null means the
// attribute is absent, unlike an empty value. The result points into `a`'s own strings, so
// StartCell copies what it keeps.
const char* Of(const char** a, std::string_view space, std::string_view local)
{
    for (const char** p = a; *p; p += 2)
        if (Is(p[0], space, local))
            return p[1];
    return nullptr;
}

// Anything but a whole number of at least 1 counts as one: absent, "0", "-2" and "3x" give 1,
// while "3" gives 3 and a number too large for a long gives kMostRepeats.
long Repeats(const char* value)
{
    if (!value)
        return 1;
    long n = 0;
    const std::string_view s = value;
    const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec == std::errc::result_out_of_range)
        return kMostRepeats;
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 1)
        return 1;
    return n < kMostRepeats ? n : kMostRepeats;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Turns the elements of content.xml into calls of Rows: Begin at a table-row, Cell as each cell
// closes, End as the row closes. Its place in the document is kept in flags and depth counters, so
// what Start counts up End has to count down. Outside the chosen table only worksheet names are
// taken.
class ContentHandler : public XmlHandler {
public:
    ContentHandler(Rows& rows, const Limits& limits, std::string_view wanted, bool decimalComma)
        : rows_(rows), limits_(limits), wanted_(wanted), decimalComma_(decimalComma),
          text_(limits.recordBytes)
    {
    }
    // Set by OdsReader::Start before any parsing, since handler and parser each need the other.
    XmlParser* parser = nullptr;
    std::vector<std::string> names;
    std::string name;
    bool found = false;

    void Start(std::string_view element, const char** a) override
    {
        if (Is(element, kTable, "table")) {
            // Tables can sit inside cells, so only one at depth 1 is a worksheet, is named and can
            // be chosen. `found` stays true from then on, so the first match is the one read; with
            // no name wanted, that is the first worksheet.
            if (++tables_ == 1) {
                const char* n = Of(a, kTable, "name");
                names.emplace_back(n ? n : "");
                chosen_ = !found && (wanted_.empty() || names.back() == wanted_ ||
                                     SameLetters(names.back(), wanted_));
                if (chosen_) {
                    found = true;
                    name = names.back();
                    nextRow_ = 1;
                }
            }
            return;
        }
        if (!chosen_ || tables_ != 1)
            return;
        // A cell's comment is passed over whole; counting its nested elements shows End which
        // closing tag is the annotation's own.
        if (annotation_ > 0) {
            ++annotation_;
            return;
        }
        if (Is(element, kTable, "table-row") && !inRow_) {
            inRow_ = true;
            rowRepeats_ = Repeats(Of(a, kTable, "number-rows-repeated"));
            rows_.Begin(nextRow_);
            column_ = 0;
        } else if (inRow_ && !inCell_ &&
                   (Is(element, kTable, "table-cell") || Is(element, kTable, "covered-table-cell"))) {
            StartCell(a);
        } else if (inCell_) {
            // Direct children of the cell are at depth 1. Only a paragraph there starts a new line
            // of text; one deeper, as in a drawing's text box, does not.
            ++cellDepth_;
            if (Is(element, kOffice, "annotation")) {
                annotation_ = 1;
            } else if (cellDepth_ == 1 && Is(element, kText, "p")) {
                // The break goes between paragraphs, so one paragraph has none and an empty one in
                // the middle still counts.
                if (paragraphs_++ > 0)
                    Append("\n");
                inParagraph_ = true;
            } else if (inParagraph_ && Is(element, kText, "s")) {
                const long n = Repeats(Of(a, kText, "c"));
                for (long i = 0; i < n && i < 1024 && !rows_.error(); ++i)
                    Append(" ");
            } else if (inParagraph_ && Is(element, kText, "tab")) {
                Append("\t");
            } else if (inParagraph_ && Is(element, kText, "line-break")) {
                Append("\n");
            }
        }
    }

    void End(std::string_view element) override
    {
        if (Is(element, kTable, "table")) {
            // Once done_ is set, Pump stops reading. The rest of the current piece is still
            // parsed, but with chosen_ false it makes no rows.
            if (tables_-- == 1 && chosen_) {
                chosen_ = false;
                done_ = true;
            }
            return;
        }
        if (!chosen_ || tables_ != 1)
            return;
        if (annotation_ > 0) {
            // Start counted the annotation itself in cellDepth_ too, so its end takes that one
            // back.
            if (--annotation_ == 0)
                --cellDepth_;
            return;
        }
        if (inCell_ && cellDepth_ > 0) {
            if (cellDepth_ == 1 && Is(element, kText, "p"))
                inParagraph_ = false;
            --cellDepth_;
        } else if (inCell_) {
            inCell_ = false;
            EndCell();
        } else if (inRow_ && Is(element, kTable, "table-row")) {
            inRow_ = false;
            // Rows already holds the error when it refuses a row, so Stop needs no message of its
            // own.
            if (!rows_.End(rowRepeats_))
                parser->Stop({});
            // Blank rows count here too, though Rows makes no record of them: row 4 repeated 3
            // times puts the next at 7.
            nextRow_ += rowRepeats_;
        }
    }

    void Text(std::string_view text) override
    {
        if (inParagraph_ && annotation_ == 0)
            Append(text);
    }

    bool done() const { return done_; }

private:
    void Append(std::string_view text)
    {
        if (!text_.Append(text)) {
            rows_.Fail("cell " + ColumnLetters(column_) + std::to_string(nextRow_) +
                           " is longer than the longest row",
                       nextRow_);
            parser->Stop({});
        }
    }

    // Clears what the last cell left, then looks for a typed value. If none is found, fromText_
    // has EndCell use the paragraphs gathered in between; a cell without a type stays empty
    // whatever its paragraphs say.
    void StartCell(const char** a)
    {
        inCell_ = true;
        cellDepth_ = 0;
        paragraphs_ = 0;
        inParagraph_ = false;
        text_.Clear();
        cellRepeats_ = Repeats(Of(a, kTable, "number-columns-repeated"));
        value_.reset();
        fromText_ = false;
        const char* type = Of(a, kOffice, "value-type");
        if (!type)
            return;  // an empty cell
        const std::string_view t = type;
        const char* calc = Of(a, kCalcExt, "value-type");
        if (t == "float" || t == "percentage" || t == "currency") {
            const char* v = Of(a, kOffice, "value");
            if (v)
                value_ = StoredNumberText(v, decimalComma_);
        } else if (t == "date") {
            const char* v = Of(a, kOffice, "date-value");
            if (v)
                value_ = OdsDateText(v);
        } else if (t == "time") {
            const char* v = Of(a, kOffice, "time-value");
            if (v)
                value_ = OdsTimeText(v);
        } else if (t == "boolean") {
            const char* v = Of(a, kOffice, "boolean-value");
            if (v)
                value_ = std::string_view(v) == "true" ? "TRUE" : "FALSE";
        } else if (t == "string" && !(calc && std::string_view(calc) == "error")) {
            if (const char* v = Of(a, kOffice, "string-value"))
                value_ = v;
        }
        // The shown text stands in when the value attribute is missing or cannot be converted,
        // when the type is none of these, or when a string is marked as an error. A string-value
        // of "" is a value and does not fall back.
        fromText_ = !value_;
    }

    void EndCell()
    {
        const std::string_view value = value_ ? std::string_view(*value_)
                                       : fromText_ ? std::string_view(text_.text())
                                                   : std::string_view();
        if (!rows_.Cell(column_, value, cellRepeats_))
            parser->Stop({});
        // Held at one past the limit, so a long run of trailing empty cells is no error, while a
        // later cell with text is still refused. With 100 columns, column 2 and 5000 repeats give
        // 101, and Rows::Cell fails on 101 + 1 > 100.
        column_ = std::min<long>(column_ + cellRepeats_, limits_.columns + 1);
    }

    Rows& rows_;
    const Limits& limits_;
    std::string wanted_;
    bool decimalComma_;
    CellText text_;
    int tables_ = 0;
    bool chosen_ = false, done_ = false;
    bool inRow_ = false, inCell_ = false, inParagraph_ = false;
    int cellDepth_ = 0, annotation_ = 0, paragraphs_ = 0;
    long nextRow_ = 1, rowRepeats_ = 1, cellRepeats_ = 1, column_ = 0;
    std::optional<std::string> value_;
    bool fromText_ = false;
};

// Feeds content.xml to the handler, one piece for each Pump. Start has to succeed first: it makes
// the handler and parser, opens the part and sizes the buffer that Pump reads into.
class OdsReader : public FormatReader {
public:
    OdsReader(const Archive& archive, Rows& rows, const Limits& limits, bool decimalComma)
        : archive_(archive), rows_(rows), limits_(limits), decimalComma_(decimalComma)
    {
    }

    bool Start(std::string_view wanted) override
    {
        // The mimetype, when there is one, says which OpenDocument it is.
        if (const std::optional<std::string> mime = archive_.ReadSmall("mimetype", 256)) {
            // A mimetype that is absent or cannot be read within 256 bytes is let pass; one that
            // was read must match to the byte.
            if (*mime != kMimeType)
                return rows_.Fail("it is an OpenDocument file but not a spreadsheet (" + *mime + ")", 0);
        }
        wanted_ = std::string(wanted);
        handler_ = std::make_unique<ContentHandler>(rows_, limits_, wanted, decimalComma_);
        parser_ = std::make_unique<XmlParser>(*handler_);
        handler_->parser = parser_.get();
        if (std::string failed = archive_.OpenPart("content.xml", limits_.worksheetBytes, part_);
            !failed.empty())
            return rows_.Fail(failed, 0);
        piece_.resize(kPieceBytes);
        return true;
    }

    bool Pump() override
    {
        std::string failed;
        const Piece parsed = ParseNextPiece(part_, piece_, *parser_, "its content.xml", failed);
        if (parsed == Piece::Failed)
            return rows_.Fail(failed, 0);  // keeps a handler's own error, which came first
        if (handler_->done())
            return false;  // the worksheet wanted has ended
        if (parsed == Piece::End) {
            if (!handler_->found) {
                std::string list;
                for (const std::string& name : handler_->names)
                    list += (list.empty() ? "'" : ", '") + name + "'";
                return rows_.Fail(wanted_.empty() ? "it has no worksheet"
                                                  : "it has no worksheet named '" + wanted_ +
                                                        "' (it has " + (list.empty() ? "none" : list) + ")",
                                  0);
            }
            return false;
        }
        return true;
    }

    const std::string& worksheetName() const override { return handler_->name; }
    const std::vector<std::string>& worksheetNames() const override { return handler_->names; }
    std::uint64_t bytesRead() const override { return part_.read(); }
    std::uint64_t totalBytes() const override { return part_.size(); }

private:
    const Archive& archive_;
    Rows& rows_;
    const Limits& limits_;
    bool decimalComma_;
    std::string wanted_;
    std::unique_ptr<ContentHandler> handler_;
    // Declared after handler_ and so destroyed before it, as the parser was made with a reference
    // to it.
    std::unique_ptr<XmlParser> parser_;
    Archive::Part part_;
    std::vector<char> piece_;
};

}  // namespace

std::unique_ptr<FormatReader> MakeOds(const Archive& archive, Rows& rows, const Limits& limits,
                                      bool decimalComma, Error&)
{
    return std::make_unique<OdsReader>(archive, rows, limits, decimalComma);
}

}  // namespace quenwell::workbook::detail
