// What assistive technology sees of a window built from a template: the
// window a dialog, or an alert that carries its text; each control without
// text of its own named by the static before it, as that static shows it.
#include <string>

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

QAccessibleInterface* InterfaceOf(ModalWindow& w, int id)
{
    CWnd* control = id ? w.Dialog()->GetDlgItem(id) : w.Dialog();
    return control ? QAccessible::queryAccessibleInterface(control->GetSafeHwnd()) : nullptr;
}

std::string Name(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name).toStdString() : "(no interface)";
}

TEST(Accessibility, ControlsWithoutTextOfTheirOwnAreNamedByTheStaticBeforeThem)
{
    struct Case {
        int id;
        QAccessible::Role role;
        const char* name;
        bool readOnly;
    };
    const Case cases[] = {
        {kNameField, QAccessible::EditableText, "Name", false},               // "&" gone
        {kReadOnlyField, QAccessible::EditableText, "Fish & Chips", true},    // "&&" is "&"
        {kGoButton, QAccessible::Button, "Go", false},                       // its own caption
        {kFieldAfterButton, QAccessible::EditableText, "", false},            // a button names nothing
        {kBlankButton, QAccessible::Button, "R&D", false},                    // SS_NOPREFIX: as shown
        {kFieldAfterIcon, QAccessible::EditableText, "", false},              // nor does an icon
        {kFishLabel, QAccessible::StaticText, "Fish & Chips", true},
    };
    RecordingDialog dlg(kLabelledDialog);
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        QAccessibleInterface* window = InterfaceOf(w, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(Name(window), "Labelled");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            QAccessibleInterface* iface = InterfaceOf(w, c.id);
            ASSERT_NE(iface, nullptr);
            EXPECT_EQ(iface->role(), c.role);
            EXPECT_EQ(Name(iface), c.name);
            EXPECT_EQ(iface->state().readOnly, c.readOnly);
        }
        // The name follows the static's text.
        w.SetText(kNameLabel, "Surname");
        EXPECT_EQ(Name(InterfaceOf(w, kNameField)), "Surname");
        w.Escape();
    });
    dlg.DoModal();
    EXPECT_EQ(script.Pending(), 0);
}

TEST(Accessibility, AnAlertTemplateIsAnAlertThatCarriesItsText)
{
    RecordingDialog dlg(kAlertDialog);
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        QAccessibleInterface* window = InterfaceOf(w, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::AlertMessage);
        EXPECT_EQ(Name(window), "Alert");
        EXPECT_EQ(window->text(QAccessible::Description).toStdString(), "First line\nSecond");
        w.SetText(kAlertSecondLine, "Changed");
        EXPECT_EQ(window->text(QAccessible::Description).toStdString(), "First line\nChanged");
        w.Escape();
    });
    dlg.DoModal();
    EXPECT_EQ(script.Pending(), 0);
}

}  // namespace
