// F1: which help context reaches the help engine, which keys send none,
// the message when the engine fails, and where the engine finds the help of
// the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;
using platform::testing::HelpCall;

/// Replaces the help engine for one test and records its calls.
class HelpCalls : public testing::Test {
protected:
    // The lambda reads engineAnswer when help is asked for, not when it is installed, so a test
    // can change the answer after SetUp has run. It holds a pointer to this fixture and must not
    // outlive it.
    void SetUp() override
    {
        platform::testing::SetHelpEngine([this](const HelpCall& call) {
            calls.push_back(call);
            return engineAnswer;
        });
    }
    // Drops the lambda before the fixture is destroyed. The HelpEngine tests below call WinHelp
    // directly and rely on no recorder being in place.
    void TearDown() override { platform::testing::SetHelpEngine({}); }

    std::vector<HelpCall> calls;
    BOOL engineAnswer = TRUE;
};

// Apply runs the child's modal loop inside OnCommand, so the press returns only once the child has
// closed. Returning TRUE ends the handling here, and RecordingDialog never sees the click.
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
    // F1 is pressed in the main window before Apply opens the child, so calls[0] belongs to the
    // form dialog and calls[1] to the child.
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
    // The indexed checks below need both entries, so a wrong count stops the test here.
    ASSERT_EQ(calls.size(), 2u);
    // The context is the template's id added to a fixed base, so two templates with different ids
    // ask for different help.
    EXPECT_EQ(calls[0].data, HID_BASE_RESOURCE + kFormDialog);
    EXPECT_EQ(calls[1].data, HID_BASE_RESOURCE + kPlainDialog);
    for (const HelpCall& call : calls) {
        EXPECT_EQ(call.command, HELP_CONTEXT);
        EXPECT_EQ(call.helpFile, "/opt/tools/Sample.HLP");
        // The call made from the child names the main window too, not the child.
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
        // The modifiers are tried one at a time; combinations of them are not covered.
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
        // The box is answered while PressKey is still running, so this Enter reaches the dialog
        // again. The IDOK result below shows that it still works after the failure.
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

// A folder of its own, removed with what it holds.
class Folder {
public:
    Folder()
    {
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of a
        // string of its own.
        std::string name = (std::filesystem::temp_directory_path() / "quenwell-help-XXXXXX").string();
        path_ = mkdtemp(name.data()) ? name : std::string();
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    /// Writes `text` to the file `name` (a relative path) in the folder.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is returned.
        std::ofstream(file) << text;
        return file.string();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The help of an executable: its pages beside it in the build tree
// (NAME.help/), or where an install puts them (../share/name/help/), each
// context's page from the folder's "contexts" and index.html for any other.
TEST(HelpEngine, FindsTheHelpOfTheExecutableBuiltOrInstalled)
{
    const Folder folder;
    // A line holds a context in hexadecimal without a prefix, then its page: 0x20064 finds "20064
    // index.html#about".
    const std::string contexts = "20066 index.html\n20064 index.html#about\n";
    const std::string built = folder.path() + "/build/ui/Sample.help/";
    const std::string installed = folder.path() + "/usr/share/sample/help/";
    for (const char* dir : {"build/ui/Sample.help/", "usr/share/sample/help/"}) {
        folder.Write(std::string(dir) + "contexts", contexts);
        folder.Write(std::string(dir) + "index.html", "<p>help</p>");
    }
    // Creates usr/bin, from which ../share/sample/help is reached. No Sample.HLP is written in
    // either tree: its path only tells the engine where to look and under which name.
    folder.Write("usr/bin/Sample", "");
    const struct {
        std::string helpFile;
        UINT_PTR context;
        std::string page;
    } cases[] = {
        {folder.path() + "/build/ui/Sample.HLP", 0x20066, built + "index.html"},
        {folder.path() + "/build/ui/Sample.HLP", 0x20064, built + "index.html#about"},
        {folder.path() + "/build/ui/Sample.HLP", 0x20099, built + "index.html"},  // not listed
        {folder.path() + "/usr/bin/Sample.HLP", 0x20064, installed + "index.html#about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helpFile);
        std::vector<std::string> opened;
        // The opener refers to the vector of this pass, so it is reset below before that vector
        // goes out of scope.
        platform::testing::SetUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_TRUE(WinHelp(nullptr, c.helpFile.c_str(), HELP_CONTEXT, c.context));
        platform::testing::SetUrlOpener({});
        // Comparing whole vectors also checks that a single page was opened. The page is an
        // absolute path, so the URL has three slashes after "file:".
        EXPECT_EQ(opened, std::vector<std::string>{"file://" + c.page});
    }
}

// WinHelp must answer FALSE here, the same answer that makes a dialog show "Failed to launch
// help." in the fixture test above.
TEST(HelpEngine, FailsWhenTheHelpFileDoesNotExist)
{
    EXPECT_FALSE(WinHelp(nullptr, "/nonexistent/dir/Sample.HLP", HELP_CONTEXT, 0x20001));
    EXPECT_FALSE(WinHelp(nullptr, "", HELP_CONTEXT, 0x20001));
    EXPECT_FALSE(WinHelp(nullptr, "/tmp", HELP_CONTEXT, 0x20001));  // a directory is no help file
}

}  // namespace
