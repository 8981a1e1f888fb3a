// The application object: names derived from the executable, the order of
// the start-up calls, and the framework's message boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleFactory>

#include "platform/layout.h"
#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

// The executable name is what follows the last "/", less its last extension. The help file keeps
// the directory and swaps that extension for .HLP, while the profile name is the bare name plus
// .INI with no directory.
TEST(ModuleNames, DerivedFromTheExecutablePath)
{
    struct Case {
        const char* path;
        const char* exeName;
        const char* helpFile;
        const char* profile;
    };
    // The search for the extension has to stop at the last "/". For "/opt/tool.v2/calc" a search
    // through the whole path would cut at the directory's dot and give "/opt/tool.HLP".
    const Case cases[] = {
        {"/usr/local/bin/calc.exe", "calc", "/usr/local/bin/calc.HLP", "calc.INI"},
        {"/home/g/a.b.exe", "a.b", "/home/g/a.b.HLP", "a.b.INI"},  // only the last extension goes
        {"/opt/tool.v2/calc", "calc", "/opt/tool.v2/calc.HLP", "calc.INI"},  // a dot in a directory
        {"/opt/tool.v2/calc.exe", "calc", "/opt/tool.v2/calc.HLP", "calc.INI"},
        {"/usr/bin/quux", "quux", "/usr/bin/quux.HLP", "quux.INI"},  // no extension: the whole name
        {"/data/C:\\dir\\x.exe", "C:\\dir\\x", "/data/C:\\dir\\x.HLP", "C:\\dir\\x.INI"},  // only "/" separates
        {"calc.exe", "calc", "calc.HLP", "calc.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const AppModuleNames names = AfxDeriveModuleNames(c.path);
        EXPECT_EQ(names.exeName, c.exeName);
        EXPECT_EQ(names.helpFilePath, c.helpFile);
        EXPECT_EQ(names.profileName, c.profile);
    }
}

// SetModulePath fills in the title only when the constructor received none; the other names come
// from the path.
TEST(ModuleNames, TitleIsTheExecutableNameUnlessOneIsGiven)
{
    CWinApp unnamed;
    unnamed.SetModulePath("/x/y/calc.exe");
    EXPECT_STREQ(unnamed.m_pszAppName, "calc");
    EXPECT_STREQ(unnamed.m_pszExeName, "calc");
    EXPECT_STREQ(unnamed.m_pszHelpFilePath, "/x/y/calc.HLP");
    EXPECT_STREQ(unnamed.m_pszProfileName, "calc.INI");

    CWinApp named("Given");
    named.SetModulePath("/x/y/calc.exe");
    EXPECT_STREQ(named.m_pszAppName, "Given");
}

// Records the order in which AfxWinMain calls the overrides. The constructor argument decides
// whether InitInstance succeeds, and ExitInstance returns 7 where Run returns 0, so the status
// shows which of the two AfxWinMain passed on.
class SequenceApp : public CWinApp {
public:
    explicit SequenceApp(BOOL initResult) : m_initResult(initResult) {}
    std::vector<std::string> calls;
    BOOL InitApplication() override
    {
        calls.push_back("InitApplication");
        return TRUE;
    }
    BOOL InitInstance() override
    {
        calls.push_back("InitInstance");
        AfxEnableControlContainer();
        EXPECT_TRUE(Enable3dControlsStatic());
        return m_initResult;
    }
    // Returns at once instead of entering a message loop, so the test doesn't wait for a quit
    // message.
    int Run() override
    {
        calls.push_back("Run");
        return 0;
    }
    int ExitInstance() override
    {
        calls.push_back("ExitInstance");
        return 7;
    }

private:
    BOOL m_initResult;
};

// ExitInstance runs in both cases, also after a failed InitInstance, and its value becomes the
// status; only Run is skipped on failure.
TEST(Startup, RunsOnlyWhenInitInstanceSucceedsAndExitInstanceGivesTheStatus)
{
    // Deliberately unlike the test program's own name, so that a title taken from argv would show
    // up as "ignored".
    char name[] = "ignored";
    char arg[] = "--some-argument";
    char* argv[] = {name, arg, nullptr};
    {
        // AfxWinMain is not handed the application; it finds the one that exists. Each object
        // therefore lives in a block of its own and is destroyed before the next is built.
        SequenceApp app(FALSE);
        EXPECT_EQ(AfxWinMain(2, argv), 7);
        EXPECT_EQ(app.calls, (std::vector<std::string>{"InitApplication", "InitInstance", "ExitInstance"}));
        EXPECT_STREQ(app.m_pszAppName, "platform_tests");  // from the running executable, not argv
        // Checks that the path ends in this suffix. The directory depends on where the test
        // program was built, so it is not compared.
        EXPECT_EQ(std::string(app.m_pszHelpFilePath).rfind("/platform_tests.HLP"),
                  std::string(app.m_pszHelpFilePath).size() - std::string("/platform_tests.HLP").size());
    }
    {
        SequenceApp app(TRUE);
        EXPECT_EQ(AfxWinMain(2, argv), 7);
        EXPECT_EQ(app.calls, (std::vector<std::string>{"InitApplication", "InitInstance", "Run", "ExitInstance"}));
    }
    // Both objects are gone here, and the framework must not keep a pointer to either.
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxWinMain(2, argv), -1);  // no application object
}

// Each case answers one box and checks the icon shown and the value returned. Without an icon in
// the type, the OK and Yes/No families get the exclamation mark, the Retry families none.
TEST(MessageBoxes, CaptionIconAndAnswer)
{
    struct Case {
        const char* name;
        UINT type;
        std::function<void(ModalWindow&)> answer;
        UINT shownIcon;
        int result;
    };
    const Case cases[] = {
        {"OK gets the exclamation; Enter", MB_OK, [](ModalWindow& b) { b.Enter(); }, MB_ICONEXCLAMATION, IDOK},
        {"OK answered by Esc", MB_OK, [](ModalWindow& b) { b.Escape(); }, MB_ICONEXCLAMATION, IDOK},
        {"OK/Cancel closed", MB_OKCANCEL, [](ModalWindow& b) { b.Close(); }, MB_ICONEXCLAMATION, IDCANCEL},
        {"Yes/No: No", MB_YESNO, [](ModalWindow& b) { b.PressButton(IDNO); }, MB_ICONEXCLAMATION, IDNO},
        {"Yes/No/Cancel: Yes", MB_YESNOCANCEL, [](ModalWindow& b) { b.PressButton(IDYES); }, MB_ICONEXCLAMATION, IDYES},
        {"Retry/Cancel gets no icon", MB_RETRYCANCEL, [](ModalWindow& b) { b.PressButton(IDRETRY); }, 0, IDRETRY},
        {"Abort/Retry/Ignore gets no icon", MB_ABORTRETRYIGNORE, [](ModalWindow& b) { b.PressButton(IDIGNORE); }, 0, IDIGNORE},
        {"an icon given is kept", MB_OK | MB_ICONINFORMATION, [](ModalWindow& b) { b.Enter(); }, MB_ICONINFORMATION, IDOK},
    };
    TestApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caption, text;
        // A value no case expects, so a script that never ran cannot pass for a box without an
        // icon, which is 0.
        UINT icon = 99;
        // The script has to be queued before AfxMessageBox, which returns only once the box has
        // been answered.
        ModalScript script;
        script.Then([&](ModalWindow& box) {
            EXPECT_EQ(box.Kind(), ModalKind::MessageBox);
            caption = box.Caption();
            text = box.Text();
            icon = box.Icon();
            // Comes last because answering ends the box; what it showed has been copied to the
            // locals by then.
            c.answer(box);
        });
        EXPECT_EQ(AfxMessageBox("Something happened.", c.type), c.result);
        EXPECT_EQ(caption, "Sample");
        EXPECT_EQ(text, "Something happened.");
        EXPECT_EQ(icon, c.shownIcon);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

// The style of desktops whose theme puts pictures on dialog buttons.
class ButtonsWithPictures : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only this one hint is forced on; the others go to the wrapped style, so the rest of the look
    // is unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A message box looks like the dialogs around it: their font, and plain
// buttons without pictures, whatever the desktop's theme.
TEST(MessageBoxes, UseTheDialogFontAndPlainButtons)
{
    TestApp app;
    // Kept as a string because setStyle deletes the application's previous style object.
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new ButtonsWithPictures(QStyleFactory::create(styleName)));
    // Restores the style in a destructor, so it also happens when the ASSERT below leaves the test
    // early. Being declared after the application object, it runs before that one is destroyed.
    struct RestoreStyle {
        QString name;
        ~RestoreStyle() { QApplication::setStyle(name); }
    } restore{styleName};
    const QFont dialogFont = platform::DialogFontFor(platform::DialogFont{});
    for (const UINT type : {UINT{MB_OK}, UINT{MB_YESNOCANCEL}}) {
        SCOPED_TRACE(type);
        std::vector<QFont> fonts;
        int buttons = 0, buttonsWithIcons = 0;
        ModalScript script;
        script.Then([&](ModalWindow& box) {
            for (QWidget* child : box.Widget()->findChildren<QWidget*>()) {
                // Labels without text, such as one holding only a picture, have no visible font to
                // compare.
                if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty())
                    fonts.push_back(label->font());
                if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                    fonts.push_back(button->font());
                    ++buttons;
                    buttonsWithIcons += button->icon().isNull() ? 0 : 1;
                }
            }
            box.Escape();
        });
        AfxMessageBox("Please enter a number.", type);
        // Without this, a search that found no buttons would satisfy the icon check with a count
        // of 0.
        EXPECT_GE(buttons, 1);
        EXPECT_EQ(buttonsWithIcons, 0);
        // Likewise keeps the font loop from passing on an empty list.
        ASSERT_GE(fonts.size(), 2u);
        for (const QFont& font : fonts) {
            EXPECT_EQ(font.family(), dialogFont.family());
            EXPECT_EQ(font.pointSize(), dialogFont.pointSize());
        }
    }
}

// Covers the overload that takes a string id instead of text, then LoadString directly.
TEST(MessageBoxes, StringIdsAreLookedUp)
{
    TestApp app;
    std::string text;
    ModalScript script;
    script.Then([&](ModalWindow& box) {
        text = box.Text();
        box.Enter();
    });
    AfxMessageBox(AFX_IDP_PARSE_REAL);
    EXPECT_EQ(text, "Please enter a number.");
    CString loaded;
    EXPECT_TRUE(loaded.LoadString(AFX_IDP_FAILED_TO_LAUNCH_HELP));
    EXPECT_EQ(loaded, "Failed to launch help.");
    // An id with no string fails and also empties the CString, so the text loaded just before does
    // not linger.
    EXPECT_FALSE(loaded.LoadString(0x7FFF));
    EXPECT_TRUE(loaded.IsEmpty());
}

}  // namespace
