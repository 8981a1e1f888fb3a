// F1: which help context reaches the help engine, which keys send none,
// and the message when the engine fails.
#include <gtest/gtest.h>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;
using platform::testing::HelpCall;

/// Replaces the help engine for one test and records its calls.
class HelpCalls : public testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::SetHelpEngine([this](const HelpCall& call) {
            calls.push_back(call);
            return engineAnswer;
        });
    }
    void TearDown() override { platform::testing::SetHelpEngine({}); }

    std::vector<HelpCall> calls;
    BOOL engineAnswer = TRUE;
};

class HelpParent : public RecordingDialog {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED) {
            RecordingDialog child(kPlainDialog);
            child.DoModal();
            return TRUE;
        }
        return RecordingDialog::OnCommand(wParam, lParam);
    }
};

TEST_F(HelpCalls, F1AsksForTheContextOfTheDialogHoldingTheFocus)
{
    TestApp app;
    HelpParent main;
    app.m_pMainWnd = &main;
    QWidget* mainWidget = nullptr;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        mainWidget = w.Widget();
        w.Focus(kFirstField);
        w.PressKey(Qt::Key_F1);
        w.PressButton(kApply);
        w.Escape();
    }).Then([](ModalWindow& child) {
        child.PressKey(Qt::Key_F1);
        child.Escape();
    });
    main.DoModal();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].data, HID_BASE_RESOURCE + kFormDialog);
    EXPECT_EQ(calls[1].data, HID_BASE_RESOURCE + kPlainDialog);
    for (const HelpCall& call : calls) {
        EXPECT_EQ(call.command, HELP_CONTEXT);
        EXPECT_EQ(call.helpFile, "/opt/tools/Sample.HLP");
        EXPECT_EQ(call.mainWindow, mainWidget);
    }
}

TEST_F(HelpCalls, F1WithShiftCtrlOrAltSendsNothing)
{
    TestApp app;
    RecordingDialog main;
    app.m_pMainWnd = &main;
    ModalScript script;
    script.Then([](ModalWindow& w) {
        w.Focus(kFirstField);
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
            w.PressKey(Qt::Key_F1, m);
        w.Escape();
    });
    main.DoModal();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST_F(HelpCalls, FailedEngineShowsTheMessageAndTheDialogGoesOn)
{
    TestApp app;
    RecordingDialog main;
    app.m_pMainWnd = &main;
    engineAnswer = FALSE;
    std::string text, caption;
    UINT icon = 0;
    ModalScript script;
    script.Then([](ModalWindow& w) {
        w.PressKey(Qt::Key_F1);
        w.Enter();
    }).Then([&](ModalWindow& box) {
        text = box.Text();
        caption = box.Caption();
        icon = box.Icon();
        box.Enter();
    });
    EXPECT_EQ(main.DoModal(), IDOK);
    EXPECT_EQ(text, "Failed to launch help.");
    EXPECT_EQ(caption, "Sample");
    EXPECT_EQ(icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(HelpEngine, FailsWhenTheHelpFileDoesNotExist)
{
    EXPECT_FALSE(WinHelp(nullptr, "/nonexistent/dir/Sample.HLP", HELP_CONTEXT, 0x20001));
    EXPECT_FALSE(WinHelp(nullptr, "", HELP_CONTEXT, 0x20001));
    EXPECT_FALSE(WinHelp(nullptr, "/tmp", HELP_CONTEXT, 0x20001));  // a directory is no help file
}

}  // namespace
