/*
 * Writes a plot as a one-page PDF 1.4 document built by hand in a string. Each drawing call
 * appends PDF operators to the content stream held in content_, and opacities and raster images
 * are collected on the side and named there by index as /GS0 or /Im0. Finish must come last: it
 * closes open clips, numbers the objects, and writes the cross-reference table from their byte
 * offsets. Text is converted from UTF-8 to WinAnsi codes and stretched to the widths the layout
 * measured. WritePdfPlot ties it together, from the size check through DiagramPdf to the file
 * descriptor.
 */
#include "diagram/pdf_canvas.h"

#include <cmath>
#include <cstdio>

#include "core/text/number_text.h"
#include "diagram/marker.h"
#include "diagram/point_raster.h"
#include "diagram/png_writer.h"
#include "diagram/style.h"
#include "diagram/svg_canvas.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

// The layer's resolution: print quality for a figure of a column's width.
constexpr double kLayerDpi = 300.0;

// Advance widths of Helvetica and Helvetica-Bold in thousandths of an em,
// for the WinAnsiEncoding codes 32 to 255 (0: no glyph), from Adobe's
// metrics of the base-14 fonts.
constexpr short kHelvetica[224] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 0,
    0, 0, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,
    0, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 0, 500, 667,
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,
};
// Indexed like the regular table, by code minus 32: "A" is code 65, entry 33, so 722 here against
// 667 there. The zeros stand at the same codes in both tables, which lets WinAnsiText test for a
// glyph in the regular one alone.
constexpr short kHelveticaBold[224] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 0,
    0, 0, 278, 556, 500, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,
    0, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333, 944, 0, 500, 667,
    278, 333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 333,
    400, 584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    722, 722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278,
    611, 611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556,
};

// A number to `decimals` places, without trailing zeros ("12.5", "-3", "0").
void PutTrimmed(std::string& out, double v, int decimals)
{
    // Only the text from here on is examined, since out already holds earlier operators whose
    // points and zeros must stay untouched.
    const std::size_t start = out.size();
    AppendFixed(out, v, decimals);
    if (out.find('.', start) != std::string::npos) {
        // Zeros are cut only behind a decimal point, so "100" stays whole, while "12.50" becomes
        // "12.5" and "3.00" becomes "3." and then "3".
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // A small negative value rounds to a signed zero: -0.001 to two places is "-0.00", trimmed to
    // "-0" and replaced by "0".
    if (out.compare(start, std::string::npos, "-0") == 0)
        out.replace(start, 2, "0");
}

// A length or position, to a hundredth of a point.
void Put(std::string& out, double v) { PutTrimmed(out, v, 2); }

// A colour component or a scale, to a thousandth.
void PutFine(std::string& out, double v) { PutTrimmed(out, v, 3); }

void PutPoint(std::string& out, PagePoint p)
{
    Put(out, p.x);
    out += ' ';
    Put(out, p.y);
}

// Writes 0xRRGGBB as three components from 0 to 1, red first, then the operator: "rg" sets the
// fill colour, "RG" the stroke colour. The byte 0x80 gives 128/255, written as 0.502.
void PutColour(std::string& out, std::uint32_t rgb, const char* op)
{
    for (int shift : {16, 8, 0}) {
        PutFine(out, static_cast<double>((rgb >> shift) & 0xff) / 255.0);
        out += ' ';
    }
    out += op;
    out += '\n';
}

// Only builds the path; the caller must follow with a painting operator such as S, f or B. The
// first point is a move and the others are lines, and "h" joins the last back to the first.
void PutPath(std::string& out, const std::vector<PagePoint>& points, bool close)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        PutPoint(out, points[i]);
        out += i == 0 ? " m\n" : " l\n";
    }
    if (close)
        out += "h\n";
}

// A circle as four Bezier curves (the usual 0.5523 of the radius).
void PutCircle(std::string& out, PagePoint c, double r)
{
    // The distance of the control points from the quarter points, along the tangent. With a radius
    // of 10 it is 5.523, so the first curve leaves (10, 0) by way of (10, 5.523) and (5.523, 10)
    // to reach (0, 10).
    const double k = 0.5523 * r;
    const auto at = [&](double dx, double dy) { return PagePoint{c.x + dx, c.y + dy}; };
    PutPoint(out, at(r, 0));
    out += " m\n";
    const PagePoint curves[4][3] = {{at(r, k), at(k, r), at(0, r)},
                                    {at(-k, r), at(-r, k), at(-r, 0)},
                                    {at(-r, -k), at(-k, -r), at(0, -r)},
                                    {at(k, -r), at(r, -k), at(r, 0)}};
    for (const auto& curve : curves) {
        for (const PagePoint& p : curve) {
            PutPoint(out, p);
            out += ' ';
        }
        out += "c\n";
    }
    out += "h\n";
}

// Decodes the UTF-8 character at text[i] (clean text: CleanText has made
// it whole) into cp; returns its length.
std::size_t Decode(std::string_view text, std::size_t i, std::uint32_t& cp)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length. A sequence that would run past the end of the text is taken
    // as one byte, so no read goes beyond it and the caller's index still moves on.
    std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    if (i + n > text.size())
        n = 1;
    // Keeps the payload bits of the lead byte; each following byte then adds six. For the bytes C3
    // A9 this is 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (b(i + k) & 0x3f);
    return n;
}

// ASCII and the range 0xA0 to 0xFF have the same numbers in Unicode and WinAnsi. Codes 0x80 to
// 0x9F differ, so their characters need the table below, and whatever has no entry becomes a
// question mark.
unsigned char WinAnsiOf(std::uint32_t cp)
{
    if (cp >= 0x20 && cp < 0x7f)
        return static_cast<unsigned char>(cp);
    if (cp >= 0xa0 && cp <= 0xff)
        return static_cast<unsigned char>(cp);
    switch (cp) {
    case 0x2212: return 0x96;  // minus sign: the en dash, Helvetica's nearest
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x2026: return 0x85;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201c: return 0x93;
    case 0x201d: return 0x94;
    case 0x2022: return 0x95;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x2030: return 0x89;
    case 0x2122: return 0x99;
    case 0x0152: return 0x8c;
    case 0x0153: return 0x9c;
    case 0x0160: return 0x8a;
    case 0x0161: return 0x9a;
    case 0x0178: return 0x9f;
    case 0x017d: return 0x8e;
    case 0x017e: return 0x9e;
    case 0x0192: return 0x83;
    default: return '?';
    }
}

// A run of text split where subscript digits begin and end, so that
// "CaCl₂" in one run is set as "CaCl" and a subscript "2".
std::vector<TextRun> SplitSubscripts(const std::vector<TextRun>& runs)
{
    std::vector<TextRun> out;
    for (const TextRun& run : runs) {
        std::size_t i = 0;
        while (i < run.text.size()) {
            std::uint32_t cp = 0;
            const std::size_t n = Decode(run.text, i, cp);
            const bool sub = cp >= 0x2080 && cp <= 0x2089;
            // WinAnsi has no subscript digits, so U+2082 is turned into a plain "2" here and its
            // lowered place is kept in the run's flag.
            const std::string piece = sub ? std::string(1, static_cast<char>('0' + (cp - 0x2080)))
                                          : run.text.substr(i, n);
            const bool subscript = run.subscript || sub;
            // A new piece starts when the flag changes and also at the start of each later input
            // run, so two neighbouring runs of the same kind are not merged. Pieces are opened
            // only when there is a character to add, hence an empty run leaves none.
            if (out.empty() || out.back().subscript != subscript || (&run != &runs.front() && i == 0))
                out.push_back({std::string(), subscript});
            out.back().text += piece;
            i += n;
        }
    }
    return out;
}

// Sums the table widths and scales them from thousandths of an em: "A" in regular at 10 points is
// 667 * 10 / 1000 = 6.67 points. The input must already be WinAnsi bytes, one per character.
double HelveticaWidth(const std::string& winAnsi, double sizePt, bool bold)
{
    const short* widths = bold ? kHelveticaBold : kHelvetica;
    double w = 0.0;
    for (char c : winAnsi) {
        const auto code = static_cast<unsigned char>(c);
        w += code >= 32 ? widths[code - 32] : 0;
    }
    return w * sizePt / 1000.0;
}

// Parentheses delimit a PDF string and the backslash escapes, so these three get a backslash in
// front. Other bytes, including those above 0x7F, go in as they are.
void PutString(std::string& out, const std::string& winAnsi)
{
    out += '(';
    for (char c : winAnsi) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    out += ')';
}

// A text string of the document's information: PDFDocEncoding's ASCII as
// it is, anything else in UTF-16BE behind its byte-order mark, in hex.
std::string InfoString(std::string_view utf8)
{
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    std::string out;
    if (ascii) {
        PutString(out, std::string(utf8));
        return out;
    }
    out += "<FEFF";
    char hex[8];
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = 0;
        i += Decode(utf8, i, cp);
        // UTF-16 holds characters above U+FFFF as a surrogate pair. U+1F600 less 0x10000 is
        // 0xF600, which gives D83D from the upper ten bits and DE00 from the lower ten.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(0xd800 + (cp >> 10)));
            out += hex;
            cp = 0xdc00 + (cp & 0x3ff);
        }
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
        out += hex;
    }
    out += '>';
    return out;
}

}  // namespace

// Returns one byte per character, so the result can go both to HelveticaWidth and to PutString. A
// code without a glyph in the width table is replaced by a question mark, which keeps every byte's
// width above zero.
std::string WinAnsiText(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = 0;
        i += Decode(utf8, i, cp);
        const unsigned char code = WinAnsiOf(cp);
        out += static_cast<char>(code >= 32 && kHelvetica[code - 32] > 0 ? code : '?');
    }
    return out;
}

PdfCanvas::PdfCanvas(double widthPt, double heightPt, std::string_view title)
    : width_(widthPt), height_(heightPt), title_(CleanText(title))
{
    // PDF puts the origin at the bottom left with y upwards. This matrix must be the first
    // operator, because everything drawn later relies on it: on a page 200 points high, y = 0
    // lands at 200 and y = 200 at 0.
    content_.reserve(65536);
    // The page's own coordinates: points from the top left, y downwards.
    content_ += "1 0 0 -1 0 ";
    Put(content_, heightPt);
    content_ += " cm\n";
}

// Sets colour, width and dash pattern together, so nothing is left over from an earlier pen.
// Dashes scale with the width: a pen of 0.5 points gets dashes of 2 and gaps of 1. The solid case
// must write the empty pattern, or earlier dashes would carry on.
void PdfCanvas::Stroke(const Pen& pen)
{
    PutColour(content_, pen.rgb, "RG");
    Put(content_, pen.width);
    content_ += " w\n";
    if (pen.dashed) {
        content_ += '[';
        Put(content_, 4 * pen.width);
        content_ += ' ';
        Put(content_, 2 * pen.width);
        content_ += "] 0 d\n";
    } else {
        content_ += "[] 0 d\n";
    }
}

// Equal opacities share one graphics state. The index returned is the number in the /GS name, and
// Finish writes the states in this same order, so entries must not be removed or reordered.
std::size_t PdfCanvas::StateFor(double opacity)
{
    for (std::size_t i = 0; i < opacities_.size(); ++i)
        if (opacities_[i] == opacity)
            return i;
    opacities_.push_back(opacity);
    return opacities_.size() - 1;
}

void PdfCanvas::Line(PagePoint a, PagePoint b, const Pen& pen)
{
    Polyline({a, b}, pen);
}

void PdfCanvas::Polyline(const std::vector<PagePoint>& points, const Pen& pen)
{
    if (points.size() < 2)
        return;
    Stroke(pen);
    PutPath(content_, points, false);
    content_ += "S\n";
}

void PdfCanvas::Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                        const std::optional<Pen>& outline)
{
    if (points.size() < 2 || (!fill && !outline))
        return;
    // The opacity would stay in force for later fills, so only a translucent fill is wrapped in q
    // and Q. An opaque one needs no state of its own.
    const bool translucent = fill && fill->opacity < 1.0;
    if (translucent) {
        content_ += "q /GS" + std::to_string(StateFor(fill->opacity)) + " gs\n";
    }
    // Colours and pen come before the path, since PDF allows no such operators between building a
    // path and painting it.
    if (fill)
        PutColour(content_, fill->rgb, "rg");
    if (outline)
        Stroke(*outline);
    PutPath(content_, points, true);
    // B fills and then strokes, f only fills, S only strokes. The check at the top ensures that at
    // least one of the two is present.
    content_ += fill && outline ? "B\n" : fill ? "f\n" : "S\n";
    if (translucent)
        content_ += "Q\n";
}

void PdfCanvas::Text(const TextItem& text)
{
    const std::vector<TextRun> runs = SplitSubscripts(text.runs);
    // Each run as wide as the layout measures it, so that the line fills
    // the box the layout gave it.
    double width = 0.0;
    for (const TextRun& run : runs)
        width += TextWidth(run.text, run.subscript ? kSubscriptScale * text.sizePt : text.sizePt,
                           text.bold);
    const double start = text.anchor == Anchor::Start    ? 0.0
                         : text.anchor == Anchor::Middle ? -width / 2.0
                                                         : -width;
    content_ += "BT\n";
    PutColour(content_, text.rgb, "rg");
    // Text space: along (dirX, dirY), its up the page's "up" across it.
    const double m[6] = {text.dirX, text.dirY, text.dirY, -text.dirX, text.at.x, text.at.y};
    for (double v : m) {
        PutFine(content_, v);
        content_ += ' ';
    }
    content_ += "Tm\n";
    Put(content_, start);
    content_ += " 0 Td\n";
    double rise = 0.0;
    for (const TextRun& run : runs) {
        const double size = run.subscript ? kSubscriptScale * text.sizePt : text.sizePt;
        const std::string bytes = WinAnsiText(run.text);
        const double helvetica = HelveticaWidth(bytes, size, text.bold);
        const double wanted = TextWidth(run.text, size, text.bold);
        content_ += text.bold ? "/F2 " : "/F1 ";
        Put(content_, size);
        content_ += " Tf\n";
        // Horizontal scaling in percent that makes the run as wide as the layout expects. If
        // Helvetica gives 6.67 points and 7 are wanted, it is 104.948. The test guards the
        // division against a zero width.
        PutFine(content_, helvetica > 0.0 ? 100.0 * wanted / helvetica : 100.0);
        content_ += " Tz\n";
        const double r = run.subscript ? -kSubscriptDropEm * text.sizePt : 0.0;
        if (r != rise) {
            Put(content_, r);
            content_ += " Ts\n";
            rise = r;
        }
        PutString(content_, bytes);
        // Showing a string also moves the text position by its scaled width, so the next run
        // follows on without a position of its own.
        content_ += " Tj\n";
    }
    content_ += "ET\n";
}

void PdfCanvas::Marker(PagePoint at, std::size_t group)
{
    PutColour(content_, GroupColour(group), "rg");
    Stroke(Pen{0xffffff, kMarkerEdge});
    // A shape without corners is the circle, which is drawn from curves instead.
    const std::vector<PagePoint> corners = MarkerCorners(GroupShape(group), at, kMarkerRadius);
    if (corners.empty())
        PutCircle(content_, at, kMarkerRadius);
    else
        PutPath(content_, corners, true);
    content_ += "B\n";
}

// The q saves the graphics state along with the old clip, so the matching Q also brings back
// colours and pens set in between. W takes the rectangle as the clip and n ends the path without
// painting it.
void PdfCanvas::PushClip(const PageRect& area)
{
    content_ += "q ";
    PutPoint(content_, {area.left, area.top});
    content_ += ' ';
    PutPoint(content_, {area.width, area.height});
    content_ += " re W n\n";
    ++open_;
}

void PdfCanvas::PopClip()
{
    // An unmatched call is ignored, because a Q without its q would make the content stream
    // invalid.
    if (open_ == 0)
        return;
    --open_;
    content_ += "Q\n";
}

void PdfCanvas::PointLayer(const PageRect& area, const PointSource& source)
{
    // The scale is in pixels per point: 300 / 72 is about 4.17, so an inch of the area gets 300
    // pixels. The source fills the raster before its pixels are read.
    PointRaster raster(area, kLayerDpi / 72.0);
    source(raster);
    const std::vector<std::uint8_t>& pixels = raster.Pixels();
    const std::vector<std::uint32_t> palette = PointRaster::Palette();
    const std::string data = IndexedRowsZlib(raster.width(), raster.height(), pixels);
    std::string image = "<< /Type /XObject /Subtype /Image /Width " +
                        std::to_string(raster.width()) + " /Height " +
                        std::to_string(raster.height()) + " /ColorSpace [/Indexed /DeviceRGB " +
                        std::to_string(palette.size() - 1) + " <";
    char hex[8];
    for (std::uint32_t rgb : palette) {
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(rgb & 0xffffff));
        image += hex;
    }
    // The mask makes palette index 0 transparent, so whatever was drawn under the layer shows
    // through where no point lies. Predictor 15 says that the rows carry PNG filter bytes, so this
    // dictionary must match what IndexedRowsZlib writes.
    image += ">] /BitsPerComponent 8 /Mask [0 0] /Filter /FlateDecode /DecodeParms << /Predictor 15 "
             "/Colors 1 /BitsPerComponent 8 /Columns " +
             std::to_string(raster.width()) + " >> /Length " + std::to_string(data.size()) +
             " >>\nstream\n" + data + "\nendstream";
    images_.push_back(std::move(image));
    // The unit square onto the area, the image's first row at its top.
    content_ += "q ";
    Put(content_, area.width);
    content_ += " 0 0 ";
    // An image's first row lies at the top of its unit square, y = 1. With the origin at the
    // area's lower edge and a negative height, y = 1 lands on area.top and y = 0 on area.top +
    // area.height.
    Put(content_, -area.height);
    content_ += ' ';
    PutPoint(content_, {area.left, area.top + area.height});
    content_ += " cm /Im" + std::to_string(images_.size() - 1) + " Do Q\n";
}

// Call it once, after all drawing: the image objects are moved out of the canvas, and clips left
// open are closed in the content.
std::string PdfCanvas::Finish()
{
    while (open_ > 0)
        PopClip();
    // The objects: 1 catalog, 2 pages, 3 the page, 4 its content, 5 and 6
    // the fonts, 7 the information, then the graphics states and images.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Seven fixed objects come first, so the graphics states start at 8 and the images follow
    // them. With two opacities the states are 8 and 9 and the first image is 10. The push_back
    // calls below must keep this order, or the references point at the wrong objects.
    const std::size_t first = 8;
    std::string resources = "/Font << /F1 5 0 R /F2 6 0 R >>";
    if (!opacities_.empty()) {
        resources += " /ExtGState <<";
        for (std::size_t i = 0; i < opacities_.size(); ++i)
            resources += " /GS" + std::to_string(i) + " " + std::to_string(first + i) + " 0 R";
        resources += " >>";
    }
    if (!images_.empty()) {
        resources += " /XObject <<";
        for (std::size_t i = 0; i < images_.size(); ++i)
            resources += " /Im" + std::to_string(i) + " " +
                         std::to_string(first + opacities_.size() + i) + " 0 R";
        resources += " >>";
    }
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    Put(page, width_);
    page += ' ';
    Put(page, height_);
    page += "] /Resources << " + resources + " >> /Contents 4 0 R >>";
    objects.push_back(page);
    // The length counts the content's bytes alone. Each drawing method ends its output with a line
    // break, so "endstream" starts on a line of its own.
    objects.push_back("<< /Length " + std::to_string(content_.size()) + " >>\nstream\n" + content_ +
                      "endstream");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Title " + InfoString(title_) + " /Producer (Quenwell) >>");
    for (double opacity : opacities_) {
        // The fill's opacity only: an outline stays opaque, as in the SVG.
        std::string state = "<< /Type /ExtGState /ca ";
        PutFine(state, opacity);
        state += " >>";
        objects.push_back(state);
    }
    for (std::string& image : images_)
        objects.push_back(std::move(image));

    // The four bytes above 0x7F in the second line tell programs that handle the file that it is
    // binary.
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Offsets count bytes from the start of the file, so nothing may be put in front of or
        // between the objects after this loop.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the head of the free list, which is why both this count and /Size are one more
    // than the number of objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t offset : offsets) {
        // PDF readers find entries by position, so each must be exactly 20 bytes: ten digits, a
        // blank, five digits, a blank, "n" and a two-byte line end, here a blank and a line feed.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string DiagramPdf(const PlotData& data, const PlotOptions& options)
{
    const Page page = PageOf(options.size);
    PdfCanvas canvas(page.width, page.height, DocumentTitle(data, options));
    DrawDiagram(canvas, data, options, page);
    return canvas.Finish();
}

bool WritePdfPlot(const PlotData& data, const PlotOptions& options, int fd, const std::string& name,
                  std::string* error)
{
    // The size is checked before anything is painted or written, so a bad one leaves the
    // descriptor untouched. An empty problem text means the size is fine, and error may be null if
    // the caller wants no message.
    if (const std::string problem = PlotSizeProblem(options.size); !problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    return WriteDiagramBytes(DiagramPdf(data, options), fd, name, error);
}

}  // namespace quenwell::diagram
