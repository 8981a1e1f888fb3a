// The calculator's windows as assistive technology sees them through Qt's
// accessibility interfaces: each window's role and name, each control's
// name and role, a warning's alert and text, and the field that has the
// focus when a modal window gives it back. Qt sends no accessibility events
// on the offscreen platform; tests/ui/atspi_check.sh hears them over AT-SPI.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "res/warning_templates.h"
#include "tests/ui/calculator_fixture.h"
#include "ui/about_dlg.h"
#include "ui/warning_dlgs.h"

namespace {

using namespace wintest;

QAccessibleInterface* InterfaceOf(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

std::string Text(QAccessibleInterface* iface, QAccessible::Text t)
{
    return iface ? iface->text(t).toStdString() : std::string("(no interface)");
}

QWidget* ControlOf(ModalWindow& w, int id)
{
    CWnd* control = w.Dialog()->GetDlgItem(id);
    return control ? control->GetSafeHwnd() : nullptr;
}

struct ControlCase {
    int id;
    QAccessible::Role role;
    const char* name;
};

struct WindowCase {
    const char* what;
    std::function<std::unique_ptr<CDialog>()> make;
    QAccessible::Role role;
    const char* name;
    const char* alertText;  // an alert's text, read out when it opens; nullptr for dialogs
    std::vector<ControlCase> controls;
};

template <class Dialog>
std::function<std::unique_ptr<CDialog>()> Make()
{
    return [] { return std::make_unique<Dialog>(); };
}

std::vector<WindowCase> WindowCases()
{
    using quenwell::InfoOf;
    using quenwell::Rule;
    const std::vector<ControlCase> warningButtons = {{IDOK, QAccessible::Button, "OK"},
                                                     {IDCANCEL, QAccessible::Button, "Cancel"}};
    auto warning = [&](const char* what, std::function<std::unique_ptr<CDialog>()> make, Rule rule) {
        return WindowCase{what, std::move(make), QAccessible::AlertMessage, "Warning",
                          InfoOf(rule).text, warningButtons};
    };
    return {
        {"calculator", Make<CCalculatorDlg>(), QAccessible::Dialog, "Quenwell", nullptr,
         {{IDC_TM_HH, QAccessible::EditableText, "Tm-HH"},
          {IDC_TM_ICE, QAccessible::EditableText, "Tm-ice"},
          {IDC_XNACL, QAccessible::EditableText, "XNaCl"},
          {IDC_SALINITY, QAccessible::EditableText, "Salinity"},
          {IDOK, QAccessible::Button, "Calculate"}}},
        {"About box", Make<CAboutDlg>(), QAccessible::Dialog, "About Quenwell", nullptr,
         {{IDOK, QAccessible::Button, "OK"}}},
        warning("Tm-HH above", Make<CWarnTmHHAboveDlg>(), Rule::TmHHAbove),
        warning("Tm-HH below", Make<CWarnTmHHBelowDlg>(), Rule::TmHHBelow),
        warning("Tm-ice above", Make<CWarnTmIceAboveDlg>(), Rule::TmIceAbove),
        warning("Tm-ice below", Make<CWarnTmIceBelowDlg>(), Rule::TmIceBelow),
        warning("Tm-ice below Tm-HH", Make<CWarnTmIceBelowTmHHDlg>(), Rule::TmIceBelowTmHH),
    };
}

TEST(Accessibility, EveryWindowAndControlHasItsRoleAndName)
{
    for (const WindowCase& c : WindowCases()) {
        SCOPED_TRACE(c.what);
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            QAccessibleInterface* window = InterfaceOf(w.Widget());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->role(), c.role);
            EXPECT_EQ(Text(window, QAccessible::Name), c.name);
            if (c.alertText) {
                EXPECT_EQ(Text(window, QAccessible::Description), c.alertText);
            }
            for (const ControlCase& control : c.controls) {
                SCOPED_TRACE(control.name);
                QAccessibleInterface* iface = InterfaceOf(ControlOf(w, control.id));
                ASSERT_NE(iface, nullptr);
                EXPECT_EQ(iface->role(), control.role);
                EXPECT_EQ(Text(iface, QAccessible::Name), control.name);
                EXPECT_GE(window->indexOfChild(iface), 0) << "a child of its window";
                // The fields can be typed in, results too: a result field
                // takes a number back when the window closes.
                EXPECT_FALSE(iface->state().readOnly);
            }
            w.Escape();
        });
        std::unique_ptr<CDialog> dlg = c.make();
        dlg->DoModal();
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

// What a screen reader reads of the field that has the focus: its state,
// name and value, and the selected text.
struct Focused {
    QWidget* widget = nullptr;
    bool focusedState = false;
    std::string name, value, selected;
};

Focused TheFocus()
{
    Focused f;
    f.widget = QApplication::focusWidget();
    if (QAccessibleInterface* iface = InterfaceOf(f.widget)) {
        f.focusedState = iface->state().focused;
        f.name = Text(iface, QAccessible::Name);
        f.value = Text(iface, QAccessible::Value);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(f.widget))
        f.selected = edit->selectedText().toStdString();
    return f;
}

// When the warnings close, the field the user left has the focus back,
// named, with its value.
TEST(Accessibility, TheFieldLeftForTheWarningsHasTheFocusBack)
{
    ModalScript script;
    Focused after;
    QWidget* tmHH = nullptr;
    script.Then([&](ModalWindow& w) {
        tmHH = ControlOf(w, IDC_TM_HH);
        TypeInto(w, IDC_TM_HH, "5");
        w.Enter();  // two warnings: Tm-HH above, Tm-ice below Tm-HH
        after = TheFocus();
        w.Escape();
    });
    script.Then([](ModalWindow& warning) { warning.Enter(); });
    script.Then([](ModalWindow& warning) { warning.Escape(); });
    ObservedCalculatorDlg dlg;
    RunAsMainWindow(dlg);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(after.widget, tmHH);
    EXPECT_TRUE(after.focusedState);
    EXPECT_EQ(after.name, "Tm-HH");
    EXPECT_EQ(after.value, "5");
}

// A field rejected on closing gets the focus with its text selected, after
// the message box, itself an alert with its text.
TEST(Accessibility, ARejectedFieldHasTheFocusWithItsTextSelected)
{
    ModalScript script;
    QWidget* salinity = nullptr;
    Focused after;
    script.Then([&](ModalWindow& w) {
        salinity = ControlOf(w, IDC_SALINITY);
        TypeInto(w, IDC_SALINITY, "12abc");
        w.Focus(IDC_TM_HH);
        w.Close();
        after = TheFocus();
        w.Escape();
    });
    script.Then([&](ModalWindow& box) {
        QAccessibleInterface* iface = InterfaceOf(box.Widget());
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
        EXPECT_EQ(Text(iface, QAccessible::Name), "Quenwell");
        EXPECT_EQ(Text(iface, QAccessible::Description), "Please enter a number.");
        box.PressButton(IDOK);
    });
    ObservedCalculatorDlg dlg;
    RunAsMainWindow(dlg);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(after.widget, salinity);
    EXPECT_TRUE(after.focusedState);
    EXPECT_EQ(after.name, "Salinity");
    EXPECT_EQ(after.value, "12abc");
    EXPECT_EQ(after.selected, "12abc");
}

}  // namespace
