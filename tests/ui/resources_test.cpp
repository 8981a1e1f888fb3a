// The resources against what the rest of the program expects of them.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "platform/app.h"
#include "platform/resource_registry.h"
#include "res/register_resources.h"
#include "res/resource_ids.h"
#include "res/version.h"
#include "res/warning_templates.h"

namespace {

// The warning a rule raises must be a template of its own that shows that
// rule's text: a swapped row would warn about the wrong bound. How the
// warnings open, in which order and how they are answered is
// calculator_dlg_test's.
TEST(Resources, EachRulesWarningTemplateShowsThatRulesText)
{
    std::set<UINT> templates;
    for (const quenwell::RuleInfo& rule : quenwell::kRules) {
        SCOPED_TRACE(rule.text);
        const UINT templateId = quenwell::res::WarningTemplateOf(rule.rule);
        EXPECT_TRUE(templates.insert(templateId).second) << "template " << templateId << " twice";
        const platform::DialogTemplate* t = platform::FindDialogTemplate(templateId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, "Warning");
        std::vector<std::string> statics;
        for (const platform::DialogItemTemplate& item : t->items)
            if (item.controlClass == platform::ControlClass::Static)
                statics.push_back(item.text);
        EXPECT_EQ(statics, std::vector<std::string>{rule.text});
    }
}

TEST(Resources, AboutBoxShowsTheVersionAndTheIcon)
{
    const platform::DialogTemplate* about = platform::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    ASSERT_EQ(about->items.size(), 4u);
    EXPECT_EQ(about->items[0].style & SS_TYPEMASK, SS_ICON);
    EXPECT_NE(platform::FindIcon(about->items[0].iconId), nullptr);
    // The one version, project(VERSION), as major.minor.
    EXPECT_EQ(about->items[1].text, "Quenwell Version " + std::to_string(QUENWELL_VERSION_MAJOR) +
                                        "." + std::to_string(QUENWELL_VERSION_MINOR));
    const std::string* entry = platform::FindString(IDS_ABOUTBOX);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, "&About Quenwell...");
}

// The calculator's first line names the chemical system its equations are
// for, not the program.
TEST(Resources, CalculatorsFirstLineNamesTheChemicalSystem)
{
    const platform::DialogTemplate* calculator = platform::FindDialogTemplate(IDD_CALCULATOR_DIALOG);
    ASSERT_NE(calculator, nullptr);
    ASSERT_GE(calculator->items.size(), 2u);
    EXPECT_EQ(calculator->items[1].text,
              "This program calculates XNaCl and salinity from Tm-ice and Tm-HH of fluid "
              "inclusions of the H2O-NaCl-CaCl2 system.");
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
