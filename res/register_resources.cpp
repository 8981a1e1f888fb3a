/*
 * Builds the calculator, About and warning dialogs as in-memory templates, decodes the icon from
 * XPM data, and hands them with one menu string to the platform registry. RegisterResources drives
 * it: it fetches the templates from DialogTemplates and the images from MainIconImages, both of
 * which build new values on every call. The template builders pass their controls through Item,
 * and the warnings come from one table of layouts. The only shared state is constant data, so the
 * builders can run in any order.
 */
#include "res/register_resources.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "res/resource_ids.h"
#include "res/version.h"
#include "res/warning_templates.h"

// The two images of the icon as XPM data, drawn by res/icon/make_icon.py.
#include "res/icon/quenwell-16.xpm"
#include "res/icon/quenwell-32.xpm"

namespace quenwell::res {
namespace {

using platform::ControlClass;
using platform::DialogItemTemplate;
using platform::DialogTemplate;

// WS_VISIBLE is left out here, so a template built on this stays hidden until shown; the
// calculator adds the flag itself. DS_SETFONT goes with the font that each template sets.
constexpr DWORD kDialogFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEditField = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

// Two steps are needed because # does not expand its argument. Used directly, the inner macro
// would give the text "QUENWELL_VERSION_MAJOR" instead of the number.
#define QUENWELL_STRINGIFY_(x) #x
#define QUENWELL_STRINGIFY(x) QUENWELL_STRINGIFY_(x)

// The About box names the major and minor version: "Quenwell Version 1.0".
const char kAboutVersion[] = "Quenwell Version " QUENWELL_STRINGIFY(QUENWELL_VERSION_MAJOR) "." QUENWELL_STRINGIFY(
    QUENWELL_VERSION_MINOR);
const char kCopyright[] = "Copyright (C) 2026 Quenwell";

const char kDescription[] =
    "This program calculates XNaCl and salinity from Tm-ice and Tm-HH of fluid "
    "inclusions of the H2O-NaCl-CaCl2 system.";
// Both cases amount to the lower of Tm-ice and -21.2: a Tm-ice of -25 gives Tm-HH = -25, a Tm-ice
// of -10 gives -21.2.
const char kGuidance[] =
    "If Tm-HH is not measured, set Tm-HH = Tm-ice (for Tm-ice <= -21.2 oC) or "
    "Tm-HH = -21.2oC (for Tm-ice > -21.2oC): the calculated XNaCl and salinity "
    "represent the maximum possible values; the potential error of salinity is "
    "less than 2 wt.%.";
const char kReference[] =
    "Recommended reference: the published equation set for fluid inclusions in "
    "H2O-NaCl-CaCl2 that gives XNaCl from the melting temperature of hydrohalite "
    "and the salinity from the melting temperature of the last ice, with the "
    "ice-melting curve of NaCl-H2O where XNaCl = 1.";

// Sets the fields common to all controls; iconId keeps its default, so an icon control needs it
// set afterwards. The style is taken as given, so the caller must include kChild. Position comes
// before size, in dialog units.
DialogItemTemplate Item(ControlClass controlClass, int id, const char* text, int x, int y,
                        int cx, int cy, DWORD style)
{
    DialogItemTemplate item;
    item.controlClass = controlClass;
    item.id = id;
    item.text = text;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    return item;
}

DialogTemplate CalculatorTemplate()
{
    DialogTemplate t;
    t.id = IDD_CALCULATOR_DIALOG;
    t.caption = "Quenwell";
    t.style = kDialogFrame | WS_VISIBLE;
    t.exStyle = WS_EX_APPWINDOW;
    t.cx = 393;
    t.cy = 190;
    t.font = platform::DialogFont{8, "MS Sans Serif", 0, false};
    // No WS_TABSTOP, so the Tab key passes over the labels and goes from Calculate to the four
    // edit fields in list order.
    const DWORD text = kChild | SS_LEFT | WS_GROUP;
    // Template order is the tab order: Calculate first.
    t.items = {
        Item(ControlClass::Button, IDOK, "Calculate", 162, 97, 50, 14,
             kChild | WS_TABSTOP | BS_DEFPUSHBUTTON),
        Item(ControlClass::Static, IDC_STATIC, kDescription, 7, 13, 379, 10, text),
        // 26 units high: in every sans-serif face of a Linux desktop the
        // text wraps to three lines, and a two-line static (18 units) would
        // cut off the last one ("wt.%."). It still ends above the "Input"
        // and "Output" labels (y 62).
        Item(ControlClass::Static, IDC_STATIC, kGuidance, 7, 28, 379, 26, text),
        Item(ControlClass::Static, IDC_STATIC, kReference, 7, 153, 379, 30, text),
        Item(ControlClass::Static, IDC_STATIC, "Input", 74, 62, 29, 10, kChild | SS_CENTER | WS_GROUP),
        Item(ControlClass::Static, IDC_STATIC, "Tm-HH", 32, 91, 27, 13, text),
        Item(ControlClass::Edit, IDC_TM_HH, "", 65, 84, 49, 20, kEditField),
        Item(ControlClass::Static, IDC_STATIC, "Tm-ice", 32, 117, 27, 14, text),
        Item(ControlClass::Edit, IDC_TM_ICE, "", 65, 113, 50, 17, kEditField),
        Item(ControlClass::Static, IDC_STATIC, "Output", 307, 62, 29, 10, kChild | SS_CENTER | WS_GROUP),
        Item(ControlClass::Static, IDC_STATIC, "XNaCl", 265, 91, 27, 13, text),
        Item(ControlClass::Edit, IDC_XNACL, "", 298, 84, 49, 20, kEditField),
        Item(ControlClass::Static, IDC_STATIC, "Salinity", 265, 117, 27, 14, text),
        Item(ControlClass::Edit, IDC_SALINITY, "", 298, 113, 50, 17, kEditField),
    };
    return t;
}

DialogTemplate AboutTemplate()
{
    DialogTemplate t;
    t.id = IDD_ABOUTBOX;
    t.caption = "About Quenwell";
    t.style = kDialogFrame;  // not initially visible: DoModal shows it
    t.cx = 199;
    t.cy = 51;
    t.font = platform::DialogFont{8, "MS Sans Serif", 0, false};
    // Built ahead of the list because the initializer list copies its items: iconId must be set
    // before that copy is made.
    DialogItemTemplate icon =
        Item(ControlClass::Static, IDC_STATIC, "", 11, 17, 21, 20, kChild | SS_ICON);
    icon.iconId = IDR_MAINFRAME;
    t.items = {
        icon,
        Item(ControlClass::Static, IDC_STATIC, kAboutVersion, 40, 10, 119, 8,
             kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP),
        Item(ControlClass::Static, IDC_STATIC, kCopyright, 40, 25, 119, 8,
             kChild | SS_LEFT | WS_GROUP),
        Item(ControlClass::Button, IDOK, "OK", 160, 7, 32, 14,
             kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON),
    };
    return t;
}

// Holds just what differs between the warnings. Caption, width, font and buttons are fixed in
// WarningTemplate.
struct WarningLayout {
    Rule rule;  // the template is the rule's, and so is the text
    // Height of the whole dialog, whereas cy below is the height of its text.
    int height;
    int x, y, cx, cy;
    int staticId;
};

// One row per warning template (dialog units).
constexpr WarningLayout kWarnings[] = {
    {Rule::TmHHAbove, 54, 15, 17, 100, 14, IDC_STATIC},
    {Rule::TmHHBelow, 51, 15, 17, 95, 12, IDC_STATIC},
    {Rule::TmIceBelowTmHH, 51, 13, 18, 87, 8, IDC_STATIC},
    {Rule::TmIceBelow, 54, 13, 18, 85, 8, IDC_WARN_TEXT},
    {Rule::TmIceAbove, 54, 14, 22, 79, 8, IDC_STATIC},
};

// The buttons start at x 129 and Cancel ends at y 38 (24 + 14), so a row's text must end left of
// 129 and its height must exceed 38. The widest text now ends at 115 (15 + 100).
DialogTemplate WarningTemplate(const WarningLayout& w)
{
    DialogTemplate t;
    t.id = WarningTemplateOf(w.rule);
    t.caption = "Warning";
    t.style = kDialogFrame;
    t.alert = true;  // its text is read out as it opens
    t.cx = 186;
    t.cy = w.height;
    t.font = platform::DialogFont{8, "MS Sans Serif", 0, false};
    t.items = {
        Item(ControlClass::Button, IDOK, "OK", 129, 7, 50, 14,
             kChild | WS_TABSTOP | BS_DEFPUSHBUTTON),
        Item(ControlClass::Button, IDCANCEL, "Cancel", 129, 24, 50, 14,
             kChild | WS_TABSTOP | BS_PUSHBUTTON),
        Item(ControlClass::Static, w.staticId, InfoOf(w.rule).text, w.x, w.y, w.cx, w.cy,
             kChild | WS_GROUP | SS_LEFT),
    };
    return t;
}

/// Reads an XPM image with one character per pixel and colours written as
/// #RRGGBB (or None for transparency). Pixels of unknown characters are
/// transparent; a malformed header gives an empty image.
platform::IconImage FromXpm(const char* const* xpm)
{
    platform::IconImage image;
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    // The palette is keyed by a single char, hence the demand for one character per pixel. The
    // array carries no length, so the header's counts must match the strings that follow: one
    // header, then the colours, then the rows.
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4 ||
        width <= 0 || height <= 0 || colours <= 0 || charsPerPixel != 1)
        return image;
    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        unsigned rgb = 0;
        // Parsing starts after the key character, which may itself be a space. "None" does not
        // match the '#', so that key stays out of the palette. "#FF8000" is stored as 0xFFFF8000,
        // with full alpha.
        if (std::strlen(line) > 2 && std::sscanf(line + 1, " c #%6x", &rgb) == 1)
            palette[line[0]] = 0xFF000000u | rgb;
    }
    image.width = width;
    image.height = height;
    // Zero is fully transparent, so pixels that the loop skips, including the rest of a short row,
    // need no further handling. The cast makes the multiplication run in size_t rather than int.
    image.argb.assign(static_cast<std::size_t>(width) * height, 0u);
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        for (int x = 0; x < width && row[x] != '\0'; ++x) {
            const auto it = palette.find(row[x]);
            if (it != palette.end())
                image.argb[static_cast<std::size_t>(y) * width + x] = it->second;
        }
    }
    return image;
}

}  // namespace

// A new row in kWarnings is picked up here without further change; any other dialog must be added
// to the initial list.
std::vector<platform::DialogTemplate> DialogTemplates()
{
    std::vector<DialogTemplate> all = {AboutTemplate(), CalculatorTemplate()};
    for (const WarningLayout& w : kWarnings)
        all.push_back(WarningTemplate(w));
    return all;
}

std::vector<platform::IconImage> MainIconImages()
{
    return {FromXpm(quenwell_32_xpm), FromXpm(quenwell_16_xpm)};
}

void RegisterResources()
{
    // The loop keeps the returned temporary vector alive until it ends, so its elements can be
    // moved out instead of copied.
    for (DialogTemplate& t : DialogTemplates())
        platform::RegisterDialogTemplate(std::move(t));
    // The icon control of the About box carries the same ID, so the two must change together.
    platform::RegisterIcon(IDR_MAINFRAME, MainIconImages());
    // In menu text the ampersand makes the A the access key.
    platform::RegisterString(IDS_ABOUTBOX, "&About Quenwell...");
}

}  // namespace quenwell::res
