// The page's diagram: text from a table is escaped into well-formed XML.
#include <string>

#include <gtest/gtest.h>

#include "web/engine/svg_diagram.h"

namespace {

using quenwell::web::XmlText;

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"</script>&\"'", "&lt;/script&gt;&amp;&quot;&#39;"},
        {"a\tb\nc\rd", "a b c d"},
        {std::string("x\0y", 3), "x\uFFFDy"},
        {"\x01\x7f\xc2\x85", "\uFFFD\uFFFD\uFFFD"},        // C0, DEL, C1 controls
        {"\xef\xbf\xbe\xef\xbf\xbf", "\uFFFD\uFFFD"},      // U+FFFE, U+FFFF
        {"\xff\xc3\x28\xed\xa0\x80", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD"},  // not UTF-8, a surrogate
        {"Fluid \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xa7", "Fluid \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xa7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlText(c.in), c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(XmlText(std::string(50, 'a'), 10), std::string(10, 'a') + "\u2026");
}

}  // namespace
