// The resources against what the rest of the program expects of them.
#include <set>

#include <gtest/gtest.h>

#include "core/rules.h"
#include "platform/app.h"
#include "platform/resource_registry.h"
#include "res/resource_ids.h"
#include "res/register_resources.h"
#include "res/warning_templates.h"

namespace {

// The warning a rule raises must be the template that shows that rule's
// text: a swapped row would warn about the wrong bound.
TEST(Resources, EachRulesWarningTemplateShowsThatRulesText)
{
    // The rules in evaluation order raise templates 129, 130, 133, 132, 131.
    const UINT order[] = {129, 130, 133, 132, 131};
    for (const quenwell::RuleInfo& rule : quenwell::kRules) {
        SCOPED_TRACE(rule.warningText);
        const UINT templateId = quenwell::res::WarningTemplateOf(rule.rule);
        EXPECT_EQ(templateId, order[static_cast<std::size_t>(rule.rule)]);
        const platform::DialogTemplate* t = platform::FindDialogTemplate(templateId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, "Warning");
        EXPECT_EQ(t->style, 0x80C800C0u);
        EXPECT_EQ(t->cx, 186);
        ASSERT_EQ(t->items.size(), 3u);
        EXPECT_EQ(t->items[0].id, IDOK);
        EXPECT_EQ(t->items[0].style, 0x50010001u);
        EXPECT_EQ(t->items[1].id, IDCANCEL);
        EXPECT_EQ(t->items[1].style, 0x50010000u);
        EXPECT_EQ(t->items[2].text, rule.warningText);
        EXPECT_EQ(t->items[2].style, 0x50020000u);
        EXPECT_EQ(t->items[2].id, templateId == IDD_WARN_TMICE_BELOW ? IDC_WARN_TEXT : IDC_STATIC);
    }
}

TEST(Resources, AboutBoxShowsTheVersionAndTheIcon)
{
    const platform::DialogTemplate* about = platform::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    ASSERT_EQ(about->items.size(), 4u);
    EXPECT_EQ(about->items[0].style & SS_TYPEMASK, SS_ICON);
    EXPECT_NE(platform::FindIcon(about->items[0].iconId), nullptr);
    EXPECT_EQ(about->items[1].text, "Quenwell Version 1.0");
    const std::string* entry = platform::FindString(IDS_ABOUTBOX);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, "&About Quenwell...");
}

// Both images decoded from the icon data, at their sizes, in 16 colours at
// most, with the drawing's cyan ground in the corner.
TEST(Resources, IconHasA32And16PixelImageOf16Colours)
{
    const std::vector<platform::IconImage> images = quenwell::res::MainIconImages();
    ASSERT_EQ(images.size(), 2u);
    int size = 32;
    for (const platform::IconImage& image : images) {
        SCOPED_TRACE(size);
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(size * size));
        const std::set<std::uint32_t> colours(image.argb.begin(), image.argb.end());
        EXPECT_LE(colours.size(), 16u);
        EXPECT_EQ(image.argb.front(), 0xFF00FFFFu);
        EXPECT_GT(colours.count(0xFFFF0000u), 0u);  // the red bands
        size /= 2;
    }
}

}  // namespace
