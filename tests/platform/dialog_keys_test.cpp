// The dialog manager's keys: what Enter, Space, Esc, Tab, Alt+F4 and the
// close box do in a dialog, and where the focus starts.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

// One row drives a fresh RecordingDialog: the focus goes to focusId, the key is pressed with its
// modifiers, and the expected fields are compared with what DoModal returned and what the dialog
// recorded. Where thenEscape is set, expectedResult and expectedCancel describe the closing Esc,
// not the key under test.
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
    // The two kApply rows show the split: the key adds kApply to the commands and the dialog stays
    // open, then Esc gives IDCANCEL and one OnCancel. Rows that end through OK or Cancel expect an
    // empty command list, because those show up in the counters instead.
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
            // A dialog still open when its handler returns is dismissed by the script and listed
            // in Unexpected(), which would fail the last check of the row.
            if (c.thenEscape)
                w.Escape();
        });
        EXPECT_EQ(dlg.DoModal(), c.expectedResult);
        EXPECT_EQ(dlg.okCount, c.expectedOk);
        EXPECT_EQ(dlg.cancelCount, c.expectedCancel);
        EXPECT_EQ(dlg.commands, c.expectedCommands);
        // Enter and Esc reach OnOK and OnCancel without passing through the close path that the
        // next test counts.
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
        // A structured binding cannot be captured by a lambda in C++17, so the init-capture copies
        // the function into an ordinary variable of the same name.
        script.Then([&, close = close](ModalWindow& w) {
            w.Focus(kFirstField);
            close(w);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Comparing the whole vector also rules out a second system command. The counters then
        // show that this one request led to one close and one cancel, not to a cancel from the key
        // as well.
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
        // The starting focus is recorded too, so five Tabs give six entries: the five tab stops
        // and then the first one again.
        forward.push_back(w.FocusId());  // OnInitDialog returned TRUE: the first tab stop
        for (int i = 0; i < 5; ++i) {
            w.PressKey(Qt::Key_Tab);
            forward.push_back(w.FocusId());
        }
        for (int i = 0; i < 2; ++i) {
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The forward walk ended
            // on OK, so the first step back already crosses the wrap to the second field.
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
    // The return value decides the outcome: with TRUE the dialog manager would move the focus to
    // the first tab stop, IDOK, and undo the SetFocus call.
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
    // One script serves both dialogs. Handlers are used up in the order they were added, so the
    // DoModal calls below must keep the same order.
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

// A cell copied from a spreadsheet ends with a line break: pasted into a
// field, only its first line goes in, and no line break ever enters one.
TEST(DialogKeys, PasteIntoAFieldKeepsOnlyTheFirstLine)
{
    // The cursor is an index into the text of before, and the paste happens there.
    struct PasteCase {
        const char* name;
        const char* before;
        int cursor;
        const char* clipboard;
        const char* after;
    };
    // In the fourth row the cursor stands before "5" and only "-2" is taken from "-2\n7", which
    // gives "-25"; joining the lines would give "-275". In the last row, cursor 3 is the end of
    // "-25".
    const PasteCase cases[] = {
        {"a cell with its line break", "", 0, "-25\n", "-25"},
        {"a Windows line break", "", 0, "-25\r\n", "-25"},
        {"a column keeps its first cell", "", 0, "-25\n-10\n", "-25"},
        {"inserted before text that stays", "5", 0, "-2\n7", "-25"},
        {"a line break alone inserts nothing", "-25", 3, "\n", "-25"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dlg;
        std::string text;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            w.SetText(kFirstField, c.before);
            w.Focus(kFirstField);
            auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(kFirstField)->GetSafeHwnd());
            // A paste replaces selected text, so any selection left by focusing the field has to
            // go first, or the text that should stay would be lost.
            edit->deselect();
            edit->setCursorPosition(c.cursor);
            // The clipboard is shared by the whole application, so each case sets its own content
            // just before Ctrl+V.
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
            w.PressKey(Qt::Key_V, Qt::ControlModifier);
            text = w.ControlText(kFirstField);
            w.Escape();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(text, c.after);
    }
    // Text set by the program follows the same rule.
    RecordingDialog dlg;
    std::string text;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        dlg.GetDlgItem(kSecondField)->SetWindowText("1\n2");
        text = w.ControlText(kSecondField);
        w.Escape();
    });
    dlg.DoModal();
    EXPECT_EQ(text, "1");
}

}  // namespace
