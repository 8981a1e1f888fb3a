// The dialog manager's keys: what Enter, Space, Esc, Tab, Alt+F4 and the
// close box do in a dialog, and where the focus starts.
#include <gtest/gtest.h>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

struct KeyCase {
    const char* name;
    int focusId;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool thenEscape;       // the key leaves the dialog open: end it with Esc
    int expectedResult;
    int expectedOk;        // OnOK calls
    int expectedCancel;    // OnCancel calls
    std::vector<int> expectedCommands;
};

TEST(DialogKeys, RouteEnterSpaceAndEscapeToTheirCommands)
{
    const KeyCase cases[] = {
        {"Enter in a field is IDOK", kFirstField, Qt::Key_Return, Qt::NoModifier, false, IDOK, 1, 0, {}},
        {"keypad Enter in a field is IDOK", kSecondField, Qt::Key_Enter, Qt::KeypadModifier, false, IDOK, 1, 0, {}},
        {"Enter on Cancel presses Cancel", IDCANCEL, Qt::Key_Return, Qt::NoModifier, false, IDCANCEL, 0, 1, {}},
        {"Enter on another button presses it", kApply, Qt::Key_Return, Qt::NoModifier, true, IDCANCEL, 0, 1, {kApply}},
        {"Space on OK presses OK", IDOK, Qt::Key_Space, Qt::NoModifier, false, IDOK, 1, 0, {}},
        {"Space on another button presses it", kApply, Qt::Key_Space, Qt::NoModifier, true, IDCANCEL, 0, 1, {kApply}},
        {"Space in a field is typed", kFirstField, Qt::Key_Space, Qt::NoModifier, true, IDCANCEL, 0, 1, {}},
        {"Esc in a field is IDCANCEL", kFirstField, Qt::Key_Escape, Qt::NoModifier, false, IDCANCEL, 0, 1, {}},
        {"Esc on OK is IDCANCEL", IDOK, Qt::Key_Escape, Qt::NoModifier, false, IDCANCEL, 0, 1, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dlg;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            w.Focus(c.focusId);
            w.PressKey(c.key, c.modifiers);
            if (c.thenEscape)
                w.Escape();
        });
        EXPECT_EQ(dlg.DoModal(), c.expectedResult);
        EXPECT_EQ(dlg.okCount, c.expectedOk);
        EXPECT_EQ(dlg.cancelCount, c.expectedCancel);
        EXPECT_EQ(dlg.commands, c.expectedCommands);
        EXPECT_EQ(dlg.closeCount, 0);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

TEST(DialogKeys, CloseBoxAndAltF4ArriveAsCloseAndAnswerCancel)
{
    const std::pair<const char*, std::function<void(ModalWindow&)>> closers[] = {
        {"close box", [](ModalWindow& w) { w.Close(); }},
        {"Alt+F4", [](ModalWindow& w) { w.PressKey(Qt::Key_F4, Qt::AltModifier); }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        RecordingDialog dlg;
        ModalScript script;
        script.Then([&, close = close](ModalWindow& w) {
            w.Focus(kFirstField);
            close(w);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{SC_CLOSE});
        EXPECT_EQ(dlg.closeCount, 1);
        EXPECT_EQ(dlg.cancelCount, 1);
        EXPECT_EQ(dlg.okCount, 0);
    }
}

TEST(DialogKeys, TabWalksTheTabStopsInTemplateOrderAndWraps)
{
    RecordingDialog dlg;
    std::vector<int> forward;
    std::vector<int> backward;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        forward.push_back(w.FocusId());  // OnInitDialog returned TRUE: the first tab stop
        for (int i = 0; i < 5; ++i) {
            w.PressKey(Qt::Key_Tab);
            forward.push_back(w.FocusId());
        }
        for (int i = 0; i < 2; ++i) {
            w.PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(w.FocusId());
        }
        w.Escape();
    });
    dlg.DoModal();
    // The static is no tab stop; after the last field the walk wraps to OK.
    EXPECT_EQ(forward, (std::vector<int>{IDOK, IDCANCEL, kApply, kFirstField, kSecondField, IDOK}));
    EXPECT_EQ(backward, (std::vector<int>{kSecondField, kFirstField}));
}

class FocusSecondFieldDialog : public RecordingDialog {
protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        GetDlgItem(kSecondField)->SetFocus();
        return FALSE;  // the focus stays where it was put
    }
};

TEST(DialogKeys, InitialFocusFollowsOnInitDialogsAnswer)
{
    RecordingDialog first;
    FocusSecondFieldDialog second;
    int firstFocus = 0;
    int secondFocus = 0;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        firstFocus = w.FocusId();
        w.Escape();
    }).Then([&](ModalWindow& w) {
        secondFocus = w.FocusId();
        w.Escape();
    });
    first.DoModal();
    second.DoModal();
    EXPECT_EQ(firstFocus, IDOK);
    EXPECT_EQ(secondFocus, kSecondField);
}

}  // namespace
