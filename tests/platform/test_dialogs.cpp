/*
 * Builds the dialog templates that the platform tests open and registers them under their fixed
 * IDs, once per process. RegisterTestResources() does the work on its first call and nothing
 * later, so every RecordingDialog can call it from its constructor. The order of a template's
 * items matters: it is the tab order, and it decides which static names which control. The
 * menu-less and the alert template start as copies of the plain one, so a change to that one
 * reaches them unless they replace the value.
 */
#include "tests/platform/test_dialogs.h"

namespace wintest {
namespace {

// The size is fixed at 50 x 14, so callers choose just the place. isDefault selects the button
// style that Enter triggers, and each template here sets it on its OK button.
platform::DialogItemTemplate Button(int id, const char* text, int x, int y, bool isDefault)
{
    return {platform::ControlClass::Button, id, text, x, y, 50, 14,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
}

platform::DialogItemTemplate Field(int id, int x, int y)
{
    return {platform::ControlClass::Edit, id, "", x, y, 60, 14,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL};
}

void RegisterAll()
{
    platform::DialogTemplate form;
    form.id = kFormDialog;
    form.caption = "Form";
    form.cx = 200;
    form.cy = 100;
    form.items = {Button(IDOK, "OK", 140, 7, true),
                  Button(IDCANCEL, "Cancel", 140, 24, false),
                  Button(kApply, "&Apply", 140, 41, false),
                  Field(kFirstField, 10, 10),
                  Field(kSecondField, 10, 30),
                  {platform::ControlClass::Static, kLabel, "Fish && &Chips", 10, 50, 100, 8,
                   WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT}};
    platform::RegisterDialogTemplate(form);

    platform::DialogTemplate plain;
    plain.id = kPlainDialog;
    plain.caption = "Plain";
    plain.cx = 120;
    plain.cy = 40;
    plain.items = {Button(IDOK, "OK", 60, 10, true)};
    platform::RegisterDialogTemplate(plain);

    // Replaces the whole style instead of clearing one bit; what matters for the tests is that
    // WS_SYSMENU is not in the list.
    platform::DialogTemplate noMenu = plain;
    noMenu.id = kNoMenuDialog;
    noMenu.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    platform::RegisterDialogTemplate(noMenu);

    const DWORD text = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
    platform::DialogTemplate labelled;
    labelled.id = kLabelledDialog;
    labelled.caption = "Labelled";
    labelled.cx = 200;
    labelled.cy = 120;
    // Built as an ordinary field first, then given the extra style bit, so it keeps the border and
    // tab stop of the others.
    platform::DialogItemTemplate readOnly = Field(kReadOnlyField, 60, 24);
    readOnly.style |= ES_READONLY;
    labelled.items = {{platform::ControlClass::Static, kNameLabel, "&Name", 10, 10, 40, 8, text},
                      Field(kNameField, 60, 8),
                      {platform::ControlClass::Static, kFishLabel, "Fish && &Chips", 10, 26, 40, 8, text},
                      readOnly,
                      Button(kGoButton, "&Go", 140, 7, false),
                      Field(kFieldAfterButton, 60, 40),
                      {platform::ControlClass::Static, kNoPrefixLabel, "R&D", 10, 58, 40, 8, text | SS_NOPREFIX},
                      Button(kBlankButton, "", 60, 56, false),
                      {platform::ControlClass::Static, kIconStatic, "", 10, 74, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
                      Field(kFieldAfterIcon, 60, 74),
                      Button(IDOK, "OK", 140, 24, true)};
    platform::RegisterDialogTemplate(labelled);

    // Takes the size from the plain template, but the item list is replaced as a whole, which is
    // why the OK button is listed again.
    platform::DialogTemplate alert = plain;
    alert.id = kAlertDialog;
    alert.caption = "Alert";
    alert.alert = true;
    alert.items = {Button(IDOK, "OK", 60, 10, true),
                   {platform::ControlClass::Static, IDC_STATIC, "First &line", 5, 5, 50, 8, text},
                   {platform::ControlClass::Static, kAlertSecondLine, "Second", 5, 15, 50, 8, text}};
    platform::RegisterDialogTemplate(alert);
}

}  // namespace

void RegisterTestResources()
{
    // The initialiser of a function-local static runs once, even with several threads calling. The
    // comma expression runs RegisterAll() and yields true as the value to store.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace wintest
