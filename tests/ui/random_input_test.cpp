// Random typing, keys and answers against the calculator for a few thousand
// steps, checking after every step what must always hold: the outputs show
// the initial "0" or the two-decimal results of the last Calculate, the
// warnings are those of the rules in order, and the dialog ends only by Esc
// or by a close whose exchange accepted every field.
#include <random>
#include <regex>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/text/number_text.h"
#include "res/warning_templates.h"
#include "tests/ui/calculator_fixture.h"

namespace {

using namespace wintest;

// Drives a series of calculator dialogs from one seeded generator. Run opens a fresh dialog
// whenever the last one ended, and RunCalculator feeds it random input until it closes or the
// steps are used up. Windows that an input opens are handled inside that same call: Handle passes
// them to Answer, which records them in m_seenWarnings and m_boxes, so both are complete when
// RunCalculator compares them. m_steps runs on across dialogs, and m_expectEnd tells Run which
// result to expect.
class RandomSession {
public:
    explicit RandomSession(unsigned seed) : m_rng(seed) {}

    // One handler for every modal window; it queues itself again first so
    // that windows opened by its own answers are handled too.
    void Handle(ModalWindow& w)
    {
        m_script.Then([this](ModalWindow& next) { Handle(next); });
        if (w.Kind() == ModalKind::Dialog && w.TemplateId() == IDD_CALCULATOR_DIALOG)
            RunCalculator(w);
        else
            Answer(w);
    }

    void Run(int steps)
    {
        m_script.Then([this](ModalWindow& w) { Handle(w); });
        platform::testing::SetHelpEngine([this](const platform::testing::HelpCall&) {
            return Pick(2) ? TRUE : FALSE;  // a failure shows "Failed to launch help."
        });
        while (m_steps < steps && !::testing::Test::HasFatalFailure()) {
            ObservedCalculatorDlg dlg;
            m_dlg = &dlg;
            // 0 means that no end was asked for. IDOK and IDCANCEL are both nonzero, so a dialog
            // that returns without RunCalculator having ended it fails the first check below.
            m_expectEnd = 0;
            const int result = RunAsMainWindow(dlg);
            ASSERT_NE(m_expectEnd, 0) << "the dialog ended by itself at step " << m_steps;
            EXPECT_EQ(result, m_expectEnd) << "step " << m_steps;
            ++m_episodes;
        }
        // The engine set above captures this, so it must not stay installed after the session is
        // gone.
        platform::testing::SetHelpEngine({});
        // These minimums catch a run that passes because it did little. Calculate comes up in 2 of
        // 12 draws, about 500 of 3000 steps; a close in 2/12 * 1/3, about 167.
        EXPECT_GT(m_episodes, 1);
        EXPECT_GT(m_calculations, 100);
        EXPECT_GT(m_warnings, 50);
        EXPECT_GT(m_rejectedCloses, 5);
    }

private:
    // Both bounds are inclusive, so n must be at least 1. A seed repeats its session only with the
    // same standard library, since the standard leaves the distribution's algorithm open.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    std::string RandomText()
    {
        // '-' and '.' stand twice so that each is drawn 2 times in 23. The sizeof below counts the
        // closing NUL, hence the - 1.
        static const char kChars[] = "0123456789--..+eEdD ,xa";
        std::string text;
        const int length = Pick(8);
        for (int i = 0; i < length; ++i)
            text += kChars[Pick(sizeof kChars - 1)];
        return text;
    }

    void RunCalculator(ModalWindow& w)
    {
        m_calculator = &w;
        std::string xNaCl = "0", salinity = "0";  // what the outputs must show
        for (; m_steps < m_limitPerRun; ++m_steps) {
            SCOPED_TRACE(testing::Message() << "step " << m_steps);
            // Drawn at every step, though only the typing and Backspace cases use it; moving the
            // draw would change the sequence that a seed gives.
            const int input = Pick(2) ? IDC_TM_HH : IDC_TM_ICE;
            switch (Pick(12)) {
            case 0: case 1: case 2:
                w.Focus(input);
                Type(w, RandomText());
                break;
            case 3:
                w.Focus(input);
                w.PressKey(Qt::Key_Backspace);
                break;
            case 4:
                w.PressKey(Pick(2) ? Qt::Key_Tab : Qt::Key_Backtab);
                break;
            case 5: case 6: {
                // Computed from the same two texts by calling the core directly, before the key or
                // button is pressed, so this step tests the window's wiring and not the equations.
                const quenwell::Calculation expected = quenwell::Calculate(
                    w.ControlText(IDC_TM_HH), w.ControlText(IDC_TM_ICE));
                m_seenWarnings.clear();
                if (Pick(2))
                    w.Enter();
                else
                    w.PressButton(IDOK);
                std::vector<UINT> want;
                for (quenwell::Rule rule : expected.failedRules)
                    want.push_back(quenwell::res::WarningTemplateOf(rule));
                EXPECT_EQ(m_seenWarnings, want);
                xNaCl = expected.xNaClText;
                salinity = expected.salinityText;
                ++m_calculations;
                break;
            }
            case 7:
                // Pick(17) gives 0 to 16, so the ids run from 0x0010 to 0x0020. Under the usual
                // 0xFFF0 mask of WM_SYSCOMMAND the first sixteen are one command and 0x0020 is
                // another.
                w.Dialog()->SendMessage(WM_SYSCOMMAND, 0x0010 + Pick(17), 0);
                break;
            case 8:
                w.PressKey(Qt::Key_F1);
                break;
            case 9:
                // Esc ends about one step in 96 (1/12 * 1/8), which leaves a dialog time to gather
                // state.
                if (Pick(8) == 0) {
                    w.Escape();
                    EXPECT_EQ(m_dlg->cancels, 1);
                    m_expectEnd = IDCANCEL;
                    // The return skips the loop's own increment, and also the checks after the
                    // switch, which hold only for a dialog still open.
                    ++m_steps;
                    return;
                }
                break;
            case 10: case 11:
                if (Pick(3) == 0) {
                    bool valid = true;
                    // Predicts the exchange over all four boxes, outputs included: a single text
                    // that does not parse means the close must be refused with exactly one message
                    // box.
                    for (int id : {IDC_SALINITY, IDC_TM_HH, IDC_TM_ICE, IDC_XNACL})
                        valid = valid && quenwell::ParseStrict(w.ControlText(id)).has_value();
                    m_boxes = 0;
                    w.Close();
                    if (valid) {
                        EXPECT_EQ(m_boxes, 0);
                        EXPECT_EQ(m_dlg->acceptedExchanges, 1);
                        m_expectEnd = IDOK;
                        ++m_steps;
                        return;
                    }
                    EXPECT_EQ(m_boxes, 1);
                    ++m_rejectedCloses;
                }
                break;
            }
            // This covers Calculate too: a saving exchange that accepted every field would raise
            // acceptedExchanges and fail here.
            EXPECT_FALSE(m_dlg->EndRequested());
            EXPECT_EQ(w.ControlText(IDC_XNACL), xNaCl);
            EXPECT_EQ(w.ControlText(IDC_SALINITY), salinity);
            EXPECT_TRUE(w.Widget()->isEnabled());
            for (const std::string& text : {w.ControlText(IDC_XNACL), w.ControlText(IDC_SALINITY)})
                EXPECT_TRUE(text == "0" || std::regex_match(text, kTwoDecimals)) << text;
            if (::testing::Test::HasFailure())
                return;  // one failing step is enough to read
        }
        w.Escape();  // out of steps
        m_expectEnd = IDCANCEL;
    }

    void Answer(ModalWindow& w)
    {
        if (w.Kind() == ModalKind::MessageBox) {
            if (w.Text() == "Please enter a number.") {
                ++m_boxes;
                EXPECT_EQ(w.Owner(), m_calculator->Widget());
            } else {
                EXPECT_EQ(w.Text(), "Failed to launch help.");
            }
            w.PressButton(IDOK);
            return;
        }
        if (w.Kind() == ModalKind::SystemMenu) {
            w.Escape();
            return;
        }
        // The range test needs the warning ids to be consecutive between these two bounds. Ids are
        // stored in the order the windows open, because RunCalculator compares order as well as
        // content.
        if (w.TemplateId() >= IDD_WARN_TMHH_ABOVE && w.TemplateId() <= IDD_WARN_TMICE_ABOVE) {
            m_seenWarnings.push_back(w.TemplateId());
            ++m_warnings;
        }
        EXPECT_FALSE(m_calculator->Widget()->isEnabled());
        switch (Pick(6)) {
        case 0: w.PressButton(IDOK); break;
        case 1: w.Enter(); break;
        case 2: w.Escape(); break;
        case 3: w.Close(); break;
        case 4: w.PressKey(Qt::Key_F1); w.Escape(); break;
        default:
            if (w.TemplateId() == IDD_ABOUTBOX)
                w.Enter();
            else
                w.PressButton(IDCANCEL);
            break;
        }
    }

    // Has to match the whole text: "-0.50" passes, while "12.3" and "1e2" do not.
    const std::regex kTwoDecimals{"-?[0-9]+\\.[0-9][0-9]"};
    std::mt19937 m_rng;
    ModalScript m_script;
    ObservedCalculatorDlg* m_dlg = nullptr;
    ModalWindow* m_calculator = nullptr;
    std::vector<UINT> m_seenWarnings;
    int m_boxes = 0;
    int m_expectEnd = 0;
    int m_steps = 0;
    // Compared with the running total m_steps, so Run's argument must not exceed it: past this
    // limit each new dialog would be closed without advancing m_steps.
    int m_limitPerRun = 3000;
    int m_episodes = 0;
    int m_calculations = 0;
    int m_warnings = 0;
    int m_rejectedCloses = 0;
};

TEST(CalculatorRandomInput, ThreeThousandStepsKeepEveryInvariant)
{
    constexpr unsigned kSeed = 20261215;
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    RandomSession session(kSeed);
    session.Run(3000);
}

}  // namespace
