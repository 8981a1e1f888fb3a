// The PDF back end without Qt: its text in Helvetica's encoding, a document
// whose cross-reference table points at every object, the same bytes every
// time, and the point layer as an image.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagram/layout.h"
#include "diagram/pdf_canvas.h"

namespace {

using namespace quenwell::diagram;

TEST(WinAnsiText, MapsTheSignsTheDiagramsUseAndQuestionsTheRest)
{
    const struct {
        const char* utf8;
        const char* winAnsi;
    } cases[] = {
        {"Th (\u00b0C)", "Th (\xb0" "C)"},
        {"\u221221.2 \u00b1 0.4", "\x96" "21.2 \xb1 0.4"},  // minus as the en dash
        {"NaCl\u2013H\u2082O", "NaCl\x96H?O"},               // subscripts are the runs' business
        {"m\u00b2, \u00e9t\u00e9\u2026", "m\xb2, \xe9t\xe9\x85"},
        {"\u6c34 \U0001f4a7 \ufffd \u20ac", "? ? ? ?"},       // no glyph in Helvetica
        {"(a\\b)", "(a\\b)"},                                 // escaping is the writer's
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinAnsiText(c.utf8), c.winAnsi) << c.utf8;
}

PlotData Assemblage(std::size_t n)
{
    PlotData data("site \u2013 7 (\u00e9t\u00e9).csv", "FIA");
    for (std::size_t i = 0; i < n; ++i)
        data.Add(0.3 + 0.05 * static_cast<double>(i % 7), 12.0 + static_cast<double>(i % 11),
                 0.01, 0.2, i % 3 == 0 ? "Q1" : "Q2", 150.0 + static_cast<double>(i % 13));
    return data;
}

// Every object the cross-reference table names begins at its offset, and
// startxref points at the table.
void ExpectWhole(const std::string& pdf)
{
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    ASSERT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    const std::size_t start = pdf.rfind("startxref\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(start + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::size_t count = std::stoul(pdf.substr(xref + 7));
    ASSERT_GE(count, 8u);
    const std::size_t entries = pdf.find('\n', xref + 5) + 1;  // 20 bytes each
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t offset = std::stoul(pdf.substr(entries + 20 * i, 10));
        EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 7, std::to_string(i) + " 0 obj\n"), 0)
            << "object " << i;
    }
    // Every stream as long as it says.
    for (std::size_t at = pdf.find("/Length "); at != std::string::npos;
         at = pdf.find("/Length ", at + 1)) {
        const std::size_t length = std::stoul(pdf.substr(at + 8));
        const std::size_t data = pdf.find("stream\n", at) + 7;
        EXPECT_TRUE(pdf.compare(data + length, 10, "\nendstream") == 0 ||
                    pdf.compare(data + length, 9, "endstream") == 0)
            << "the stream at " << at;
    }
}

TEST(PdfDiagram, IsWholeTheSameEachTimeAndSetsItsTextInHelvetica)
{
    for (PlotType type :
         {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity, PlotType::Isochores}) {
        SCOPED_TRACE(static_cast<int>(type));
        PlotData data = Assemblage(12);
        data.AddIsochore(10.0, 200.0, 14.0, 15.0, "Q1");
        const std::string pdf = DiagramPdf(data, OptionsOf(type));
        ExpectWhole(pdf);
        EXPECT_EQ(DiagramPdf(data, OptionsOf(type)), pdf);
        EXPECT_NE(pdf.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
        EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding"), std::string::npos);
        EXPECT_EQ(pdf.find("/CreationDate"), std::string::npos);
        EXPECT_EQ(pdf.find("/ID"), std::string::npos);
        // The title as UTF-16 (it is not ASCII): "site – 7 (été).csv".
        EXPECT_NE(pdf.find("/Title <FEFF"), std::string::npos);
        EXPECT_NE(pdf.find("(site \x96 7 \\(\xe9t\xe9\\).csv) Tj"), std::string::npos);
    }
    PlotOptions titled = OptionsOf(PlotType::ThSalinity);
    titled.title = "Q1 (quartz)";
    EXPECT_NE(DiagramPdf(Assemblage(12), titled).find("/Title (Q1 \\(quartz\\))"), std::string::npos);
}

// Beyond the vector limit the points are one image: palette indices,
// deflated with the PNG predictor, index 0 transparent.
TEST(PdfDiagram, ADenseCloudIsOneImage)
{
    const std::string few = DiagramPdf(Assemblage(5000), OptionsOf(PlotType::SalinityXNaCl));
    const std::string many = DiagramPdf(Assemblage(5001), OptionsOf(PlotType::SalinityXNaCl));
    EXPECT_EQ(few.find("/Subtype /Image"), std::string::npos);
    ExpectWhole(many);
    EXPECT_NE(many.find("/Subtype /Image /Width "), std::string::npos);
    EXPECT_NE(many.find("/ColorSpace [/Indexed /DeviceRGB 8 <FFFFFFFFFFFF0072B2"), std::string::npos);
    EXPECT_NE(many.find("/Mask [0 0] /Filter /FlateDecode /DecodeParms << /Predictor 15"),
              std::string::npos);
    EXPECT_NE(many.find(" cm /Im0 Do Q"), std::string::npos);
    EXPECT_LT(many.size(), few.size());
}

}  // namespace
