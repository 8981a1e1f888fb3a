// The calculator dialog driven as a user drives it: keys and clicks through
// the test seam, every modal window answered as it opens.
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRect>
#include <gtest/gtest.h>

#include "platform/paint.h"
#include "platform/resource_registry.h"
#include "ui/calculator_app.h"
#include "tests/ui/calculator_fixture.h"

namespace {

using namespace wintest;

// How a Calculate is triggered.
enum class Trigger { EnterInTmHH, EnterInTmIce, EnterInOutput, ClickButton, SpaceOnButton };

// Carries out one way of asking for a calculation. The Enter cases first put the focus in the
// field named, so the key is pressed there; ClickButton leaves the focus alone, so it stays
// wherever the caller last typed. FocusAfter relies on that and expects Tm-ice, which the table
// test fills last.
void RunCalculate(ModalWindow& w, Trigger trigger)
{
    switch (trigger) {
    case Trigger::EnterInTmHH: w.Focus(IDC_TM_HH); w.Enter(); break;
    case Trigger::EnterInTmIce: w.Focus(IDC_TM_ICE); w.Enter(); break;
    case Trigger::EnterInOutput: w.Focus(IDC_SALINITY); w.Enter(); break;
    case Trigger::ClickButton: w.PressButton(IDOK); break;
    case Trigger::SpaceOnButton: w.Focus(IDOK); w.PressKey(Qt::Key_Space); break;
    }
}

// Where the focus is once Calculate has returned: where the user left it,
// also after warnings (ClickButton clicks without moving it off Tm-ice).
int FocusAfter(Trigger trigger)
{
    // Must stay in step with RunCalculate: each case returns the control that RunCalculate focuses
    // for the same trigger. A new trigger needs a case in both.
    switch (trigger) {
    case Trigger::EnterInTmHH: return IDC_TM_HH;
    case Trigger::EnterInTmIce: return IDC_TM_ICE;
    case Trigger::EnterInOutput: return IDC_SALINITY;
    case Trigger::ClickButton: return IDC_TM_ICE;
    case Trigger::SpaceOnButton: return IDOK;
    }
    // Each enumerator returns above, so this just gives the function a value past the end of the
    // switch.
    return 0;
}

// How a warning is answered; none of them changes what follows.
enum class Answer { Ok, Cancel, Enter, Escape, CloseBox };

// The table test picks the answer by casting a warning's position to Answer, so the order of the
// enumerators matters: with three warnings the first gets OK, the second Cancel and the third
// Enter.
void AnswerWith(ModalWindow& w, Answer answer)
{
    switch (answer) {
    case Answer::Ok: w.PressButton(IDOK); break;
    case Answer::Cancel: w.PressButton(IDCANCEL); break;
    case Answer::Enter: w.Enter(); break;
    case Answer::Escape: w.Escape(); break;
    case Answer::CloseBox: w.Close(); break;
    }
}

// As in the tests below, the script is filled before the dialog runs, because RunAsMainWindow
// returns only when the dialog has ended. The steps meet the modal windows in the order they open,
// and Pending() being 0 afterwards proves that each step was used.
TEST(CalculatorDialog, OpensWithZerosFocusOnCalculateAndAboutOnTheSystemMenu)
{
    ModalScript script;
    script.Then([](ModalWindow& w) {
        EXPECT_EQ(w.TemplateId(), static_cast<UINT>(IDD_CALCULATOR_DIALOG));
        EXPECT_EQ(w.Caption(), "Quenwell");
        for (int id : {IDC_TM_HH, IDC_TM_ICE, IDC_XNACL, IDC_SALINITY})
            EXPECT_EQ(w.ControlText(id), "0") << "field " << id;
        EXPECT_EQ(w.FocusId(), IDOK);

        // Tab walks the template's tab stops and wraps; Shift+Tab goes back.
        std::vector<int> order;
        // Calculate has the focus at the start, so the first Tab already wraps to Tm-HH, and the
        // fifth comes back to Calculate after one full round.
        for (int i = 0; i < 5; ++i) {
            w.PressKey(Qt::Key_Tab);
            order.push_back(w.FocusId());
        }
        EXPECT_EQ(order, (std::vector<int>{IDC_TM_HH, IDC_TM_ICE, IDC_XNACL, IDC_SALINITY, IDOK}));
        // One step back from Calculate, where the round ended, is the last field, Salinity.
        w.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(w.FocusId(), IDC_SALINITY);

        // FALSE asks for the window's own menu to inspect; TRUE would reset it to the default and
        // lose the About entry.
        CMenu* menu = w.Dialog()->GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const int n = menu->GetMenuItemCount();
        // Guards the indexes n - 2 and n - 1 below. The separator and the About entry must be the
        // last two items, whatever stands before them.
        ASSERT_GE(n, 2);
        EXPECT_EQ(menu->Items()[n - 2].flags, MF_SEPARATOR);
        EXPECT_EQ(menu->Items()[n - 1].id, static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(menu->Items()[n - 1].text, "&About Quenwell...");

        HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
        ASSERT_NE(icon, nullptr);
        // TRUE asks for the large icon and FALSE for the small one; both are the same handle,
        // which the drag icon query also returns, cast to a message result.
        EXPECT_EQ(w.Dialog()->GetIcon(TRUE), icon);
        EXPECT_EQ(w.Dialog()->GetIcon(FALSE), icon);
        EXPECT_EQ(w.Dialog()->SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(icon));
        w.Escape();
    });
    CCalculatorDlg dlg;
    EXPECT_EQ(RunAsMainWindow(dlg), IDCANCEL);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(script.Unexpected().empty());
}

// One calculation: the two inputs as typed, how it is triggered, and what must follow. An empty
// warnings list means the inputs are accepted. The outputs are compared as text, so their two
// decimals and the sign of zero count.
struct CalculateCase {
    const char* tmHH;
    const char* tmIce;
    Trigger trigger;
    std::vector<UINT> warnings;  // templates, in the order they open
    const char* xNaCl;
    const char* salinity;
};

// For "-10" and "-60", -10 is above the Tm-HH range (129), -60 is below the Tm-ice range (132) and
// also below Tm-HH (131), so three warnings open in that order. For "-60" and "1" the last one is
// missing, since 1 is not below -60. Text that overflows acts as a huge number of its sign:
// "1e999" is above the range and leaves -10 below it, giving 129 and 131. "-1d1" reads as -10,
// with d as an exponent letter.
const CalculateCase kCalculateCases[] = {
    {"-25", "-10", Trigger::EnterInTmIce, {}, "0.61", "14.00"},
    {"-21.2", "0", Trigger::ClickButton, {}, "1.00", "0.00"},  // positive zero
    {"-52", "-52", Trigger::EnterInTmHH, {}, "0.05", "31.43"},  // both bounds inclusive
    {"-21.2", "-21.2", Trigger::SpaceOnButton, {}, "1.00", "23.20"},
    {"-30", "", Trigger::EnterInOutput, {}, "0.34", "0.00"},    // empty reads as 0
    {"  -25abc", "-1d1", Trigger::EnterInTmHH, {}, "0.61", "14.00"},  // lenient reading
    {"", "", Trigger::ClickButton, {129}, "0.00", "0.00"},
    {"-21,2", "-10", Trigger::EnterInTmIce, {}, "1.00", "13.94"},  // the decimal comma
    {"-25", "-10,5", Trigger::EnterInTmIce, {}, "0.61", "14.48"},
    {"-21, 2", "-10", Trigger::EnterInTmIce, {129}, "0.00", "0.00"},  // reads as -21
    {"-30", "-31", Trigger::EnterInTmIce, {131}, "0.00", "0.00"},
    {"-10", "-60", Trigger::EnterInTmIce, {129, 132, 131}, "0.00", "0.00"},
    {"-60", "-70", Trigger::ClickButton, {130, 132, 131}, "0.00", "0.00"},
    {"5", "3", Trigger::EnterInTmHH, {129, 133, 131}, "0.00", "0.00"},
    {"-60", "1", Trigger::EnterInTmHH, {130, 133}, "0.00", "0.00"},
    {"1e999", "-10", Trigger::EnterInTmIce, {129, 131}, "0.00", "0.00"},
    {"-30", "-1e999", Trigger::EnterInTmIce, {132, 131}, "0.00", "0.00"},
};

// Each row is typed key by key into a fresh dialog after one accepted
// calculation, so the outputs hold that calculation's results while the
// warnings are up and must show zeros, never those results, afterwards.
TEST(CalculatorDialog, CalculateWarnsInOrderThenWritesBothOutputs)
{
    int row = 0;
    for (const CalculateCase& c : kCalculateCases) {
        SCOPED_TRACE(testing::Message() << "row " << row++ << ": Tm-HH \"" << c.tmHH
                                        << "\", Tm-ice \"" << c.tmIce << '"');
        ObservedCalculatorDlg dlg;
        ModalScript script;
        // Set by the calculator's step and read by the warnings' steps. The pointer is still good
        // there, because the warnings open while the calculator's step is waiting inside
        // RunCalculate.
        ModalWindow* calculator = nullptr;
        std::vector<UINT> seen;
        script.Then([&](ModalWindow& w) {
            calculator = &w;
            TypeInto(w, IDC_TM_HH, "-25");
            TypeInto(w, IDC_TM_ICE, "-10");
            w.Enter();
            // The later checks need this first result in place; without it, zeros after a warning
            // could simply be the opening zeros.
            ASSERT_EQ(w.ControlText(IDC_XNACL), "0.61");

            TypeInto(w, IDC_TM_HH, c.tmHH);
            TypeInto(w, IDC_TM_ICE, c.tmIce);
            RunCalculate(w, c.trigger);

            // RunCalculate returns after the last warning has closed, so the list is complete
            // here.
            EXPECT_EQ(seen, c.warnings);
            EXPECT_EQ(w.ControlText(IDC_XNACL), c.xNaCl);
            EXPECT_EQ(w.ControlText(IDC_SALINITY), c.salinity);
            EXPECT_EQ(w.ControlText(IDC_TM_HH), c.tmHH);  // kept as typed
            EXPECT_EQ(w.ControlText(IDC_TM_ICE), c.tmIce);
            // Calculate is the IDOK button, which by default would end a dialog; here it must
            // leave the calculator open, enabled again and with its focus kept.
            EXPECT_FALSE(dlg.EndRequested());
            EXPECT_TRUE(w.Widget()->isEnabled());
            EXPECT_EQ(w.FocusId(), FocusAfter(c.trigger));
            w.Escape();
        });
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            // The index is captured by value, since the loop has finished by the time the step
            // runs; the rest is captured by reference and outlives the dialog.
            script.Then([&, i](ModalWindow& warning) {
                seen.push_back(warning.TemplateId());
                EXPECT_EQ(warning.Kind(), ModalKind::Dialog);
                EXPECT_EQ(warning.Caption(), "Warning");
                EXPECT_EQ(warning.Owner(), calculator->Widget());
                // The owner is disabled while the warning is up. Its outputs still show the
                // earlier results, which fixes the order: the zeros are written after the
                // warnings, not before.
                EXPECT_FALSE(calculator->Widget()->isEnabled());
                EXPECT_EQ(calculator->ControlText(IDC_XNACL), "0.61");
                EXPECT_EQ(calculator->ControlText(IDC_SALINITY), "14.00");
                AnswerWith(warning, static_cast<Answer>(i % 5));
            });
        }
        EXPECT_EQ(RunAsMainWindow(dlg), IDCANCEL);
        EXPECT_EQ(script.Pending(), 0);
        // The message is built only if the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        // Salinity is left out for accepted rows because 0 is a valid result there, as for "-21.2"
        // with "0"; XNaCl is not zero in any accepted row.
        if (c.warnings.empty()) {
            EXPECT_NE(dlg.m_xNaCl, 0.0);
        } else {
            EXPECT_EQ(dlg.m_xNaCl, 0.0);
            EXPECT_EQ(dlg.m_salinity, 0.0);
        }
    }
}

// A failed rule clears the results but not the inputs: "-10 oC" is stored as -10 although it is
// out of range and has text after the number.
TEST(CalculatorDialog, KeepsTheConvertedInputsWhenARuleFails)
{
    ObservedCalculatorDlg dlg;
    ModalScript script;
    script.Then([](ModalWindow& w) {
        TypeInto(w, IDC_TM_HH, "-10 oC");
        TypeInto(w, IDC_TM_ICE, "-60");
        w.Enter();
        w.Escape();
    });
    // One step for each warning that -10 and -60 raise: Tm-HH above, Tm-ice below, and Tm-ice
    // below Tm-HH.
    for (int i = 0; i < 3; ++i)
        script.Then([](ModalWindow& warning) { warning.PressButton(IDOK); });
    RunAsMainWindow(dlg);
    EXPECT_EQ(dlg.m_tmHH, -10.0);
    EXPECT_EQ(dlg.m_tmIce, -60.0);
    EXPECT_EQ(dlg.m_xNaCl, 0.0);
    EXPECT_EQ(dlg.m_salinity, 0.0);
}

// Both texts are ones that closing by the close box would be expected to refuse. No step is queued
// for a message box, so if Esc validated the fields the box would show up in Unexpected().
TEST(CalculatorDialog, EscEndsAtOnceWithoutReadingTheFields)
{
    ModalScript script;
    script.Then([](ModalWindow& w) {
        TypeInto(w, IDC_TM_HH, "abc");
        TypeInto(w, IDC_SALINITY, "12 5");
        w.Escape();
    });
    CCalculatorDlg dlg;
    EXPECT_EQ(RunAsMainWindow(dlg), IDCANCEL);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();  // no message box
}

// The close box and Alt+F4 both validate every field, Salinity first; a bad
// field keeps the dialog open with one message and its text selected.
TEST(CalculatorDialog, ClosingValidatesAllFieldsAndNeverCalculates)
{
    // Each closer runs the whole scenario on a fresh dialog, so both ways out are held to the same
    // result.
    const std::vector<std::pair<const char*, std::function<void(ModalWindow&)>>> closers = {
        {"close box", [](ModalWindow& w) { w.Close(); }},
        {"Alt+F4", [](ModalWindow& w) { w.PressKey(Qt::Key_F4, Qt::AltModifier); }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        ObservedCalculatorDlg dlg;
        ModalScript script;
        ModalWindow* calculator = nullptr;
        // The copy is needed because a structured binding cannot be captured by a plain reference
        // default before C++20.
        script.Then([&, close = close](ModalWindow& w) {
            calculator = &w;
            // Two fields are bad at once. The single message and the focus on Salinity show that
            // checking starts there and stops at the first failure.
            TypeInto(w, IDC_TM_HH, "x1");
            TypeInto(w, IDC_SALINITY, "12abc");
            close(w);  // the message box opens and is answered below
            EXPECT_EQ(w.FocusId(), IDC_SALINITY);
            QLineEdit* salinity = EditOf(w, IDC_SALINITY);
            ASSERT_NE(salinity, nullptr);
            EXPECT_EQ(salinity->selectedText(), QStringLiteral("12abc"));
            EXPECT_FALSE(dlg.EndRequested());

            // A Calculate writes two-decimal results; with Tm-HH fixed the
            // close succeeds, and its exchange reads but does not calculate.
            TypeInto(w, IDC_TM_HH, "-25");
            // Calculating with -25 and -10 also replaces the bad "12abc" in Salinity with "14.00",
            // so no bad field is left for the second close.
            TypeInto(w, IDC_TM_ICE, "-10");
            w.PressButton(IDOK);
            // Changing Tm-ice after the calculation makes the outputs out of date on purpose: a
            // close that recalculated would give results other than 0.61 and 14.00.
            TypeInto(w, IDC_TM_ICE, "-11");
            close(w);
        });
        script.Then([&](ModalWindow& box) {
            EXPECT_EQ(box.Kind(), ModalKind::MessageBox);
            EXPECT_EQ(box.Text(), "Please enter a number.");
            EXPECT_EQ(box.Caption(), "Quenwell");
            EXPECT_EQ(box.Icon(), MB_ICONEXCLAMATION);
            EXPECT_EQ(box.Owner(), calculator->Widget());
            box.PressButton(IDOK);
        });
        // A validated close returns IDOK, whereas Esc returns IDCANCEL.
        EXPECT_EQ(RunAsMainWindow(dlg), IDOK);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_EQ(dlg.m_tmIce, -11.0);     // read by the exchange ...
        EXPECT_EQ(dlg.m_salinity, 14.0);   // ... from the text "14.00" ...
        // Exact equality holds because the member was read back from the two-decimal text; a
        // freshly calculated value would carry more digits.
        EXPECT_EQ(dlg.m_xNaCl, 0.61);      // ... not recalculated for -11
    }
}

// Thirty spaces and the "1" make exactly 31 characters, so "junk" starts at the 32nd and is not
// judged. The close succeeds without a message.
TEST(CalculatorDialog, ClosingJudgesOnlyTheFirst31Characters)
{
    ModalScript script;
    script.Then([](ModalWindow& w) {
        TypeInto(w, IDC_TM_HH, std::string(30, ' ') + "1" + "junk");
        w.Close();
    });
    CCalculatorDlg dlg;
    EXPECT_EQ(RunAsMainWindow(dlg), IDOK);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}

// Windows keeps the low four bits of a system command for itself, so 0x10 to 0x1F all count as
// command 0x10, while 0x20 is a different one.
TEST(CalculatorDialog, SystemCommands0x10To0x1FOpenTheAboutBox)
{
    ModalScript script;
    std::vector<UINT> opened;
    script.Then([&](ModalWindow& w) {
        // Runs one past the range on purpose. Each SendMessage returns after its About box has
        // closed, so the boxes open one at a time and in the order of the steps below.
        for (UINT id = 0x0010; id <= 0x0020; ++id)
            w.Dialog()->SendMessage(WM_SYSCOMMAND, id, 0);
        w.Escape();
    });
    ModalWindow* about = nullptr;
    for (UINT id = 0x0010; id <= 0x001F; ++id) {
        script.Then([&, id](ModalWindow& box) {
            SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << id);
            opened.push_back(id);
            EXPECT_EQ(box.TemplateId(), static_cast<UINT>(IDD_ABOUTBOX));
            EXPECT_EQ(box.Caption(), "About Quenwell");
            about = &box;
            // Odd commands close the box with Enter and even ones with Esc, so both keys are
            // tried.
            if (id % 2)
                box.Enter();
            else
                box.Escape();
        });
    }
    CCalculatorDlg dlg;
    EXPECT_EQ(RunAsMainWindow(dlg), IDCANCEL);
    EXPECT_EQ(opened.size(), 16u);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();  // 0x20 opened nothing
}

// Three steps nest here: Alt+Space in the calculator opens the menu, which counts as a modal
// window of its own, and choosing its entry opens the About box.
TEST(CalculatorDialog, TheSystemMenuEntryOpensTheAboutBox)
{
    ModalScript script;
    bool aboutOpened = false;
    QWidget* calculator = nullptr;
    script.Then([&](ModalWindow& w) {
        calculator = w.Widget();
        w.PressKey(Qt::Key_Space, Qt::AltModifier);
        w.Escape();
    });
    script.Then([](ModalWindow& menu) {
        ASSERT_EQ(menu.Kind(), ModalKind::SystemMenu);
        const std::vector<platform::MenuItem> items = menu.MenuItems();
        // back() on an empty list would be undefined, so the step stops here if there are no
        // items.
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().text, "&About Quenwell...");
        menu.ChooseMenuItem(IDM_ABOUTBOX);
    });
    script.Then([&](ModalWindow& about) {
        aboutOpened = about.TemplateId() == IDD_ABOUTBOX;
        EXPECT_EQ(about.Owner(), calculator);
        about.PressButton(IDOK);
    });
    CCalculatorDlg dlg;
    RunAsMainWindow(dlg);
    EXPECT_TRUE(aboutOpened);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}

// F1 asks for the context of the dialog in front: 0x20000 plus its template.
TEST(CalculatorDialog, F1AsksForTheHelpContextOfTheDialogInFront)
{
    std::vector<platform::testing::HelpCall> calls;
    platform::testing::SetHelpEngine([&](const platform::testing::HelpCall& call) {
        calls.push_back(call);
        return TRUE;
    });
    QWidget* calculatorWidget = nullptr;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        calculatorWidget = w.Widget();
        w.Focus(IDC_TM_HH);
        w.PressKey(Qt::Key_F1);                          // 0x20066
        // F1 with a modifier must add no call; an extra one would upset the count checked at the
        // end.
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
            w.PressKey(Qt::Key_F1, m);                   // no help
        w.Dialog()->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);  // 0x20064
        TypeInto(w, IDC_TM_HH, "-10");
        TypeInto(w, IDC_TM_ICE, "-60");
        w.Enter();                                       // 129, 132, 131
        TypeInto(w, IDC_TM_HH, "-60");
        TypeInto(w, IDC_TM_ICE, "1");
        w.Enter();                                       // 130, 133
        w.Escape();
    });
    // Six windows open over the calculator: the About box, three warnings for -10 and -60, then
    // two for -60 and 1. Each asks for help once before it closes.
    for (int i = 0; i < 6; ++i)
        script.Then([](ModalWindow& dialog) {
            dialog.PressKey(Qt::Key_F1);
            dialog.PressButton(IDOK);
        });
    CCalculatorDlg dlg;
    RunAsMainWindow(dlg);
    platform::testing::SetHelpEngine({});

    // Warning 129 is 0x81, so its context is 0x20000 + 0x81 = 0x20081. The list follows the order
    // of opening: calculator, About box, 129, 132, 131, 130, 133.
    const std::vector<UINT_PTR> expected = {0x20066, 0x20064, 0x20081, 0x20084,
                                            0x20083, 0x20082, 0x20085};
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].data, expected[i]) << "call " << i;
        EXPECT_EQ(calls[i].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(calls[i].helpFile, std::string(kModulePath) + ".HLP");
        // The calculator is the main window in each call, also when F1 was pressed in a warning or
        // the About box.
        EXPECT_EQ(calls[i].mainWindow, calculatorWidget);
    }
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}

TEST(CalculatorDialog, DrawsItsIconCentredWhileMinimised)
{
    ModalScript script;
    script.Then([](ModalWindow& w) {
        QWidget* window = w.Widget();
        window->showMinimized();
        ASSERT_TRUE(w.Dialog()->IsIconic());
        // The dialog's own painting, without its controls on top.
        QImage image(window->size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it needs a known ground before the search for
        // cyan.
        image.fill(Qt::black);
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        window->showNormal();

        // The icon is the only cyan (its ground) on the black the dialog's
        // painting starts from: its extent is the icon's size, with margins
        // on either side that differ by one pixel at most.
        const QRgb cyan = qRgb(0x00, 0xFF, 0xFF) & 0xFFFFFF;
        // Grows into the smallest rectangle holding each cyan pixel, as uniting with an empty
        // QRect gives the other one.
        QRect drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == cyan)
                    drawn |= QRect(x, y, 1, 1);
        ASSERT_FALSE(drawn.isEmpty()) << "no icon drawn";
        const int icon = GetSystemMetrics(SM_CXICON);
        EXPECT_EQ(drawn.size(), QSize(icon, icon));
        // QRect::right() is the last column inside the rectangle, hence the 1. In a window 100
        // wide, a 32-pixel icon at 34 ends at 65 and leaves 100 - 1 - 65 = 34. At width 101 the
        // margins are 34 and 35, which is why a difference of one is allowed.
        const int right = window->width() - 1 - drawn.right();
        const int bottom = window->height() - 1 - drawn.bottom();
        EXPECT_LE(std::abs(drawn.left() - right), 1) << drawn.left() << " against " << right;
        EXPECT_LE(std::abs(drawn.top() - bottom), 1) << drawn.top() << " against " << bottom;
        w.Escape();
    });
    CCalculatorDlg dlg;
    RunAsMainWindow(dlg);
}

// The application runs the dialog as its main window and returns FALSE.
TEST(CalculatorApp, RunsTheCalculatorAsMainWindowAndReturnsFalse)
{
    // Here the application object starts the dialog itself, through InitInstance, instead of the
    // fixture. In MFC, FALSE from InitInstance ends the program without starting the message loop,
    // which suits an application whose dialog has already closed.
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    ModalScript script;
    bool sawMainWindow = false;
    script.Then([&](ModalWindow& w) {
        EXPECT_EQ(w.TemplateId(), static_cast<UINT>(IDD_CALCULATOR_DIALOG));
        // Compared while the dialog is up, since the main window is cleared again by the time
        // InitInstance returns.
        sawMainWindow = AfxGetMainWnd() == w.Dialog();
        // Tm-ice keeps its opening 0, which is in range and not below -10, so this raises the
        // Tm-HH warning alone.
        TypeInto(w, IDC_TM_HH, "-10");
        w.Enter();  // warning 129, made without a parent: owned by the main window
        w.Escape();
    });
    QWidget* owner = nullptr;
    script.Then([&](ModalWindow& warning) {
        owner = warning.Owner();
        warning.Escape();
    });
    EXPECT_EQ(app->InitInstance(), FALSE);
    EXPECT_TRUE(sawMainWindow);
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}

}  // namespace
