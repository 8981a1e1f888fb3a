// Resources by ID: dialog templates, strings and icons that the application
// registers and the layer looks up (CDialog by template ID, CString::LoadString,
// CWinApp::LoadIcon, icon statics in templates).
//
// Registration: call the Register* functions before the first lookup, for
// instance from a function handed to a ResourceRegistrar defined at namespace
// scope in a source file linked into the executable:
//
//     static void RegisterAll() {
//         platform::RegisterDialogTemplate(MakeAboutTemplate());
//         platform::RegisterString(IDS_X, "&X...");
//         platform::RegisterIcon(IDR_Y, {MakeLargeImage(), MakeSmallImage()});
//     }
//     static const platform::ResourceRegistrar registrar(&RegisterAll);
//
// A registrar in an object file that nothing references is dropped by the
// linker when it sits in a static library; put it in an OBJECT library or in
// the executable's own sources (or call the function from code that runs
// before the first lookup). The registry is built on first use, so the order
// of static initialisation does not matter. Registering an ID again replaces
// the earlier entry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

/// The window class of a template control.
enum class ControlClass {
    Button,  ///< push button (BS_PUSHBUTTON or BS_DEFPUSHBUTTON)
    Edit,    ///< single-line edit field
    Static,  ///< static text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP) or icon (SS_ICON)
};

/// One control of a dialog template. Coordinates are dialog units relative
/// to the dialog's client area. The style holds WS_* bits and the class's
/// own low bits (BS_*, ES_*, SS_*).
struct DialogItemTemplate {
    ControlClass controlClass = ControlClass::Static;
    int id = IDC_STATIC;
    std::string text;  ///< caption or field text, UTF-8
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    /// SS_ICON statics: the ID of the registered icon shown (drawn at the
    /// system's large icon size at the control's top-left corner).
    UINT iconId = 0;
};

/// The font a template names. "MS Sans Serif" stands for the system's
/// sans-serif face at the same point size.
struct DialogFont {
    int pointSize = 8;
    std::string faceName = "MS Sans Serif";
    int weight = 0;  ///< 0: default weight; 700: bold
    bool italic = false;
};

/// A dialog template: caption, styles, font, client size in dialog units and
/// the controls, whose order is the tab order. The order also names the
/// controls for assistive technology: a control without text of its own (an
/// edit, a button without a caption) takes the text of the static just
/// before it, as shown (its "&" marks gone).
struct DialogTemplate {
    UINT id = 0;
    std::string caption;  ///< UTF-8
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    int x = 0;  ///< unused: dialogs are centred (see CDialog::DoModal)
    int y = 0;
    int cx = 0;  ///< client width in dialog units
    int cy = 0;  ///< client height in dialog units
    DWORD helpId = 0;
    /// Announced to assistive technology as an alert, its static texts read
    /// out as it opens (a warning); otherwise the window is a dialog.
    bool alert = false;
    DialogFont font;
    std::vector<DialogItemTemplate> items;
};

/// One image of an icon: pixels row by row, top row first, each 0xAARRGGBB.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    /// Builds an image from rows of characters, one character per pixel,
    /// each looked up in `palette`; characters not in the palette are
    /// transparent. All rows should have the same length; short rows are
    /// padded with transparency.
    static IconImage FromRows(std::initializer_list<std::pair<char, std::uint32_t>> palette,
                              std::initializer_list<std::string_view> rows);
};

void RegisterDialogTemplate(DialogTemplate dialogTemplate);
void RegisterString(UINT id, std::string text);
/// Registers an icon with one or more images; the one whose size is nearest
/// to the size asked for is drawn (scaled when it does not fit exactly).
void RegisterIcon(UINT id, std::vector<IconImage> images);

/// Returns the template, or nullptr when none has that ID.
const DialogTemplate* FindDialogTemplate(UINT id);
/// Returns the string, or nullptr when none has that ID.
const std::string* FindString(UINT id);
/// Returns the icon, or nullptr when none has that ID.
HICON FindIcon(UINT id);

/// Runs a registration function during static initialisation.
class ResourceRegistrar {
public:
    explicit ResourceRegistrar(void (*registerAll)()) { registerAll(); }
};

}  // namespace platform
