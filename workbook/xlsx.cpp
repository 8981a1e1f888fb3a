// .xlsx (Office Open XML, transitional or strict): the package's
// relationships lead to the workbook, its sheets, their shared strings and
// their styles (which tell dates from numbers); the worksheet's sheetData is
// then read piece by piece.
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbook/cell_text.h"
#include "workbook/parts.h"

namespace quenwell::workbook::detail {
namespace {

// Relationship types are compared by their ending, because the transitional and strict forms of a
// type differ in what comes before it. The size test comes first, as the subtraction would wrap
// for a suffix longer than s.
bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Folds A to Z only: "DATA" matches "data", while letters outside ASCII must agree byte for byte.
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

// Takes the whole string or nothing: "12" gives 12, while "", "12a", "+1", "-1" and a number too
// large for unsigned long give nullopt. from_chars stops at the first character it cannot use,
// hence the test that it reached the end.
std::optional<unsigned long> Whole(std::string_view s)
{
    unsigned long value = 0;
    const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

// A relationship's target as a part name: relative to the folder of the
// part whose relationships these are, or from the package's root.
std::string Resolve(std::string_view folder, std::string_view target)
{
    // The folder ends in a slash or is empty, as FolderOf gives it, so the two can simply be
    // joined. With "xl/" and "../docs/a.xml", "xl" is pushed, then popped by "..", and the result
    // is "docs/a.xml". A ".." with nothing left to pop is dropped.
    std::string path = target.empty() || target[0] != '/' ? std::string(folder) : std::string();
    path += target;
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // After the last part slash equals path.size(), so this steps one past it and ends the
        // loop.
        at = slash + 1;
    }
    std::string name;
    for (const std::string& p : parts)
        name += (name.empty() ? "" : "/") + p;
    return name;
}

std::string FolderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the root gives "_rels/" and its
// name.
std::string RelsOf(const std::string& part)
{
    return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

// The attribute whose local name is `local`, in any namespace (r:id).
const char* NamespacedAttribute(const char** attributes, std::string_view local)
{
    // The array holds name, value, name, value and ends with a null, as expat passes it. A plain
    // id without a namespace is passed over.
    for (const char** a = attributes; *a; a += 2)
        if (Namespaced(a[0]) && LocalName(a[0]) == local)
            return a[1];
    return nullptr;
}

struct Relationship {
    std::string type, target;
};

// Keeps a relationship twice: byId answers the r:id of a sheet, and inOrder is walked to find
// parts by their type. When an Id repeats, the later one replaces the earlier in byId, while
// inOrder keeps both.
class RelsHandler : public XmlHandler {
public:
    std::unordered_map<std::string, Relationship> byId;
    std::vector<Relationship> inOrder;
    void Start(std::string_view name, const char** a) override
    {
        if (LocalName(name) != "Relationship")
            return;
        const char* id = Attribute(a, "Id");
        const char* type = Attribute(a, "Type");
        const char* target = Attribute(a, "Target");
        const char* mode = Attribute(a, "TargetMode");
        // An external target lies outside the package, so it could not be resolved to a part name.
        if (!id || !type || !target || (mode && std::string_view(mode) == "External"))
            return;
        byId[id] = Relationship{type, target};
        inOrder.push_back(Relationship{type, target});
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

struct SheetEntry {
    std::string name, relationship;
};

class WorkbookHandler : public XmlHandler {
public:
    // In the order of the workbook part, which decides both which worksheet is the first and how
    // the names are listed.
    std::vector<SheetEntry> sheets;
    bool system1904 = false;
    void Start(std::string_view name, const char** a) override
    {
        const std::string_view local = LocalName(name);
        if (local == "sheet") {
            const char* worksheetName = Attribute(a, "name");
            const char* id = NamespacedAttribute(a, "id");
            sheets.push_back(SheetEntry{worksheetName ? worksheetName : "", id ? id : ""});
        } else if (local == "workbookPr") {
            const char* v = Attribute(a, "date1904");
            // When set, serial dates count from 1904 instead of 1900; SheetHandler hands this on
            // to SerialDateText.
            system1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
        }
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The shared strings, back to back in one string, with where each ends.
class SharedStringsHandler : public XmlHandler {
public:
    explicit SharedStringsHandler(std::size_t cellCap) : text_(cellCap) {}
    std::string all;
    // For the strings "ab", "" and "cde", all is "abcde" and ends is 2, 2, 5. The 32-bit offsets
    // need the text to stay below 4 GiB; the default sharedStringBytes is 64 MiB.
    std::vector<std::uint32_t> ends;
    XmlParser* parser = nullptr;

    void Start(std::string_view name, const char**) override
    {
        const std::string_view local = LocalName(name);
        if (local == "si") {
            text_.Clear();
            phonetic_ = 0;
        } else if (local == "rPh") {
            // Phonetic runs hold reading aids in t elements of their own, and the depth count
            // keeps these out of the string. The t elements of rich text runs are joined, since
            // text_ is cleared only where an si starts.
            ++phonetic_;
        } else if (local == "t" && phonetic_ == 0) {
            inText_ = true;
        }
    }
    void End(std::string_view name) override
    {
        const std::string_view local = LocalName(name);
        if (local == "t") {
            inText_ = false;
        } else if (local == "rPh") {
            --phonetic_;
        } else if (local == "si") {
            all += text_.text();
            // Pushed for an empty si too, since cells refer to a string by its position.
            ends.push_back(static_cast<std::uint32_t>(all.size()));
        }
    }
    void Text(std::string_view text) override
    {
        if (inText_ && !text_.Append(text))
            parser->Stop("a shared string longer than the longest row");
    }
    // Needs i below ends.size(), which EndCell checks first. The view points into all, so it holds
    // only until all changes.
    std::string_view At(std::size_t i) const
    {
        const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(all).substr(begin, ends[i] - begin);
    }

private:
    CellText text_;
    int phonetic_ = 0;
    bool inText_ = false;
};

// A cell's s attribute is an index into cellFormats, and the id found there is looked up in
// customFormats. XlsxReader::Start joins the two once the part is parsed, so their order in the
// XML does not matter.
class StylesHandler : public XmlHandler {
public:
    std::unordered_map<unsigned long, DateParts> customFormats;
    std::vector<unsigned long> cellFormats;  // numFmtId of each cell format, by index
    void Start(std::string_view name, const char** a) override
    {
        const std::string_view local = LocalName(name);
        if (local == "numFmt") {
            const char* id = Attribute(a, "numFmtId");
            const char* code = Attribute(a, "formatCode");
            if (id && code)
                if (const std::optional<unsigned long> n = Whole(id))
                    customFormats[*n] = DatePartsOfFormatCode(code);
        } else if (local == "cellXfs") {
            // Elements named xf also occur in cellStyleXfs, which cells do not index; taking those
            // in would shift the indexes.
            inCellFormats_ = true;
        } else if (local == "xf" && inCellFormats_) {
            const char* id = Attribute(a, "numFmtId");
            // A missing or unreadable id still takes a place, as 0, so that the formats after it
            // keep their index.
            cellFormats.push_back(id ? Whole(id).value_or(0) : 0);
        }
    }
    void End(std::string_view name) override
    {
        if (LocalName(name) == "cellXfs")
            inCellFormats_ = false;
    }
    void Text(std::string_view) override {}

private:
    bool inCellFormats_ = false;
};

// "B12" as a 0-based column; nothing when it is not a cell reference.
std::optional<long> ColumnOf(std::string_view ref)
{
    // Letters count as digits from 1 to 26 in base 26: "B" makes 2 and returns 1, "AA" makes 1 *
    // 26 + 1 = 27 and returns 26. At most four are taken, so a fifth is left to Whole, which
    // refuses it. The row digits must form a number but are not compared with the row being read.
    long column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4; ++i)
        column = column * 26 + (ref[i] - 'A' + 1);
    if (i == 0 || i == ref.size() || !Whole(ref.substr(i)))
        return std::nullopt;
    return column - 1;
}

// Turns the XML events into calls on rows_: Begin where a row starts, Cell where a c ends, End
// where the row ends. The flags say which text belongs to a value, and text_ gathers it, because
// expat may deliver one value in several pieces. The constructor keeps references, so what they
// name must outlive the handler, and parser must be set before parsing starts.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(Rows& rows, const Limits& limits, const SharedStringsHandler& shared,
                 const std::vector<DateParts>& styleParts, bool system1904, bool decimalComma)
        : rows_(rows), limits_(limits), shared_(shared), styleParts_(styleParts),
          system1904_(system1904), decimalComma_(decimalComma), text_(limits.recordBytes)
    {
    }
    XmlParser* parser = nullptr;

    void Start(std::string_view name, const char** a) override
    {
        const std::string_view local = LocalName(name);
        if (local == "row") {
            const char* r = Attribute(a, "r");
            // A row without r follows the one before: after row 7 it is row 8, and at the start
            // row 1.
            const std::optional<unsigned long> n = r ? Whole(r) : std::optional<unsigned long>(previous_ + 1);
            if (!n || *n < 1 || *n > static_cast<unsigned long>(limits_.rows)) {
                Stop(r && Whole(r) ? "the worksheet has rows past row " + std::to_string(limits_.rows) +
                                         ", the last a worksheet has"
                                   : std::string("a row numbered '") + (r ? r : "") + "'");
                return;
            }
            rows_.Begin(static_cast<long>(*n));
            column_ = 0;
            inRow_ = true;
        } else if (local == "c" && inRow_) {
            const char* r = Attribute(a, "r");
            // A cell without r takes the column after the last cell: after C5, column_ is 3, which
            // is D.
            const std::optional<long> column = r ? ColumnOf(r) : std::optional<long>(column_);
            if (!column) {
                Stop(std::string("a cell reference '") + r + "'");
                return;
            }
            cell_ = *column;
            const char* t = Attribute(a, "t");
            type_ = t ? t : "n";
            const char* s = Attribute(a, "s");
            // Without a usable s the cell has style 0, the first entry of the style table.
            style_ = s ? Whole(s).value_or(0) : 0;
            text_.Clear();
            inCell_ = true;
        } else if (inCell_) {
            // Stored values are in v, and a t counts only inside an inline string (is). A
            // formula's f element sets no flag, so Text drops its content.
            if (local == "v") {
                inValue_ = true;
            } else if (local == "is") {
                inInline_ = true;
            } else if (local == "rPh") {
                ++phonetic_;
            } else if (local == "t" && inInline_ && phonetic_ == 0) {
                inValue_ = true;
            }
        }
    }

    void End(std::string_view name) override
    {
        const std::string_view local = LocalName(name);
        if (local == "v" || local == "t") {
            inValue_ = false;
        } else if (local == "is") {
            inInline_ = false;
        } else if (local == "rPh") {
            --phonetic_;
        } else if (local == "c" && inCell_) {
            inCell_ = false;
            EndCell();
        } else if (local == "row" && inRow_) {
            inRow_ = false;
            previous_ = rows_.number();
            if (!rows_.End())
                parser->Stop({});
        } else if (local == "sheetData") {
            // Finish ends the parse without an error, so what follows the cells in the part is not
            // parsed.
            parser->Finish();
        }
    }

    void Text(std::string_view text) override
    {
        // Checked as the pieces arrive, so an oversized cell ends the reading before its closing
        // tag is reached.
        if (inValue_ && !text_.Append(text))
            Stop("cell " + ColumnLetters(cell_) + std::to_string(rows_.number()) +
                 " is longer than the longest row");
    }

private:
    void Stop(std::string message)
    {
        // The message goes to rows_ first, because the empty Stop leaves XmlParser with only
        // expat's general text for an aborted parse. A refused row number is reported with row 0,
        // as inRow_ is not yet set then.
        rows_.Fail(std::move(message), inRow_ ? rows_.number() : 0);
        parser->Stop({});
    }

    void EndCell()
    {
        column_ = cell_ + 1;
        const std::string& text = text_.text();
        std::string value;
        // The text is a 0-based index: "3" means the fourth shared string. The string goes to
        // rows_ as a view, without a copy in value.
        if (type_ == "s") {
            const std::optional<unsigned long> i = Whole(text);
            if (!i || *i >= shared_.ends.size()) {
                Stop("cell " + ColumnLetters(cell_) + std::to_string(rows_.number()) +
                     " refers to shared string '" + text + "', and the workbook has " +
                     std::to_string(shared_.ends.size()));
                return;
            }
            if (!rows_.Cell(cell_, shared_.At(*i)))
                parser->Stop({});
            return;
        }
        if (type_ == "b") {
            value = text == "1" ? "TRUE" : text == "0" ? "FALSE" : text;
        } else if (type_ == "n" && !text.empty()) {
            const std::optional<std::string> number = StoredNumberText(text, decimalComma_);
            value = number ? *number : text;
            // A style index past the table counts as a plain number. The number's text also stands
            // when SerialDateText gives no date.
            const DateParts parts = style_ < styleParts_.size() ? styleParts_[style_] : DateParts::kNone;
            if (number && parts != DateParts::kNone) {
                if (const std::optional<std::string> date =
                        SerialDateText(*StoredNumber(text), parts, system1904_))
                    value = *date;
            }
        } else if (type_ == "d") {
            const std::optional<std::string> date = OdsDateText(text);
            value = date ? *date : text;
        } else {
            // A cell of type n without a value ends up here too and is passed on as empty text.
            value = text;  // str (a formula's text), inlineStr, e (an error: #N/A)
        }
        if (!rows_.Cell(cell_, value))
            parser->Stop({});
    }

    Rows& rows_;
    const Limits& limits_;
    const SharedStringsHandler& shared_;
    const std::vector<DateParts>& styleParts_;
    bool system1904_, decimalComma_;
    CellText text_;
    unsigned long previous_ = 0;
    long column_ = 0, cell_ = 0;
    std::string type_;
    unsigned long style_ = 0;
    bool inRow_ = false, inCell_ = false, inValue_ = false, inInline_ = false;
    int phonetic_ = 0;
};

// Start must succeed before Pump is called: it finds the worksheet, loads what its cells refer to
// and sets up the parser that Pump then feeds.
class XlsxReader : public FormatReader {
public:
    XlsxReader(const Archive& archive, Rows& rows, const Limits& limits, bool decimalComma)
        : archive_(archive), rows_(rows), limits_(limits), decimalComma_(decimalComma),
          shared_(limits.recordBytes)
    {
    }

    bool Start(std::string_view wanted) override
    {
        // The package's relationships name the workbook part.
        RelsHandler package;
        if (!Parse("_rels/.rels", limits_.otherPartBytes, package))
            return false;
        std::string workbookPart = "xl/workbook.xml";
        // The usual name stands when no relationship has this type; when several do, the last one
        // wins.
        for (const Relationship& r : package.inOrder)
            if (EndsWith(r.type, "/officeDocument"))
                workbookPart = Resolve("", r.target);
        WorkbookHandler workbook;
        if (!Parse(workbookPart, limits_.otherPartBytes, workbook))
            return false;
        RelsHandler rels;
        if (!Parse(RelsOf(workbookPart), limits_.otherPartBytes, rels))
            return false;
        const std::string folder = FolderOf(workbookPart);

        for (const SheetEntry& s : workbook.sheets)
            names_.push_back(s.name);
        const SheetEntry* chosen = nullptr;
        const Relationship* chosenRel = nullptr;
        // An exact name is preferred to one that differs in letter case, even when it comes later:
        // with tabs "Data" and "data", asking for "data" finds the second. With no name wanted,
        // the first tab that is a worksheet is taken, so a chart tab in front is skipped.
        for (int pass = 0; pass < 2 && !chosen; ++pass) {
            for (const SheetEntry& s : workbook.sheets) {
                const auto rel = rels.byId.find(s.relationship);
                const Relationship* r = rel == rels.byId.end() ? nullptr : &rel->second;
                const bool match = wanted.empty() ? r && EndsWith(r->type, "/worksheet")
                                   : pass == 0    ? s.name == wanted
                                                  : SameLetters(s.name, wanted);
                if (match) {
                    chosen = &s;
                    chosenRel = r;
                    break;
                }
            }
        }
        if (!chosen) {
            std::string list;
            for (const std::string& n : names_)
                list += (list.empty() ? "'" : ", '") + n + "'";
            return rows_.Fail(wanted.empty() ? "it has no worksheet"
                                             : "it has no worksheet named '" + std::string(wanted) +
                                                   "' (it has " + (list.empty() ? "none" : list) + ")",
                              0);
        }
        // A tab found by name has not had its type checked yet, and its relationship may not exist
        // at all.
        if (!chosenRel || !EndsWith(chosenRel->type, "/worksheet"))
            return rows_.Fail("its tab '" + chosen->name + "' is a chart, not a worksheet, and has no cells", 0);
        name_ = chosen->name;

        // Strings and styles are loaded before the worksheet, whose cells hold only indexes into
        // them.
        for (const Relationship& r : rels.inOrder) {
            if (EndsWith(r.type, "/sharedStrings")) {
                shared_.parser = nullptr;
                XmlParser parser(shared_);
                // Parser and handler need each other, so the pointer is set once both exist. This
                // parser ends with the block while shared_ lives on, and from then on only its
                // stored strings are used.
                shared_.parser = &parser;
                if (std::string failed = archive_.ParsePart(Resolve(folder, r.target),
                                                            limits_.sharedStringBytes, parser);
                    !failed.empty())
                    return rows_.Fail(failed, 0);
            } else if (EndsWith(r.type, "/styles")) {
                StylesHandler styles;
                if (!Parse(Resolve(folder, r.target), limits_.otherPartBytes, styles))
                    return false;
                // One entry per cell format, in order, so that a cell with s="2" reads
                // styleParts_[2]. A format code in the workbook takes precedence over the built-in
                // meaning of the same id.
                for (const unsigned long id : styles.cellFormats) {
                    const auto custom = styles.customFormats.find(id);
                    styleParts_.push_back(custom != styles.customFormats.end()
                                              ? custom->second
                                              : DatePartsOfBuiltInFormat(static_cast<long>(id)));
                }
            }
        }

        sheet_ = std::make_unique<SheetHandler>(rows_, limits_, shared_, styleParts_,
                                                workbook.system1904, decimalComma_);
        parser_ = std::make_unique<XmlParser>(*sheet_);
        sheet_->parser = parser_.get();
        // Only opens the part; the rows come as Pump feeds it to the parser.
        if (std::string failed = archive_.OpenPart(Resolve(folder, chosenRel->target),
                                                   limits_.worksheetBytes, part_);
            !failed.empty())
            return rows_.Fail(failed, 0);
        piece_.resize(kPieceBytes);
        return true;
    }

    bool Pump() override
    {
        std::string failed;
        // The end of the part and a Finish from the handler both return false without recording an
        // error, which is how they differ from a failure.
        switch (ParseNextPiece(part_, piece_, *parser_, "its worksheet", failed)) {
        case Piece::More: return true;
        case Piece::End:
        case Piece::Finished: return false;
        case Piece::Failed: return rows_.Fail(failed, 0);  // keeps a handler's own error
        }
        return false;
    }

    const std::string& worksheetName() const override { return name_; }
    const std::vector<std::string>& worksheetNames() const override { return names_; }
    std::uint64_t bytesRead() const override { return part_.read(); }
    std::uint64_t totalBytes() const override { return part_.size(); }

private:
    bool Parse(const std::string& part, std::uint64_t cap, XmlHandler& handler)
    {
        XmlParser parser(handler);
        if (std::string failed = archive_.ParsePart(part, cap, parser); !failed.empty())
            return rows_.Fail(failed, 0);
        return true;
    }

    const Archive& archive_;
    Rows& rows_;
    const Limits& limits_;
    bool decimalComma_;
    SharedStringsHandler shared_;
    std::vector<DateParts> styleParts_;
    // Declared before parser_, so it is destroyed after it: the parser holds a reference to this
    // handler.
    std::unique_ptr<SheetHandler> sheet_;
    std::unique_ptr<XmlParser> parser_;
    Archive::Part part_;
    std::vector<char> piece_;
    std::string name_;
    std::vector<std::string> names_;
};

}  // namespace

// The archive, rows and limits are kept by reference and must outlive the reader. Nothing is
// parsed until Start.
std::unique_ptr<FormatReader> MakeXlsx(const Archive& archive, Rows& rows, const Limits& limits,
                                       bool decimalComma, Error&)
{
    return std::make_unique<XlsxReader>(archive, rows, limits, decimalComma);
}

}  // namespace quenwell::workbook::detail
