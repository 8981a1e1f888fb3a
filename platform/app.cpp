/*
 * Runs the application object over Qt, from start-up to exit, with its message boxes and help. The
 * CWinApp constructor registers the object in g_currentApp, so one must exist before AfxWinMain,
 * which sets up Qt and the module names and then calls InitApplication, InitInstance, Run and
 * ExitInstance. Message boxes pass from AfxMessageBox through DoMessageBox to ShowMessageBox,
 * which blocks in a nested event loop. Help passes from OnHelp through WinHelp to AfxHelpTopic,
 * which turns a context number into the URL of a local page.
 */
#include "platform/app.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/detail.h"
#include "platform/layout.h"

namespace {

// Not owned. The object constructed last is the current one, and it clears the pointer when it is
// destroyed.
CWinApp* g_currentApp = nullptr;

}  // namespace

AppModuleNames AfxDeriveModuleNames(std::string_view modulePath)
{
    // Only "/" separates directories here, and only a dot inside the file
    // name starts an extension: a dot in a directory name never cuts the
    // path, and a file name without a dot keeps its whole name.
    const std::size_t slash = modulePath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = modulePath.rfind('.');
    // For "/opt/a.b/tool" the last dot (6) lies before the name (9), so the stem is the whole path
    // and the names are "tool", "/opt/a.b/tool.HLP" and "tool.INI". "/opt/tool.bin" is cut at its
    // dot and gives "/opt/tool.HLP".
    const std::size_t stemEnd =
        (dot != std::string_view::npos && dot >= nameStart) ? dot : modulePath.size();
    AppModuleNames names;
    names.exeName = std::string(modulePath.substr(nameStart, stemEnd - nameStart));
    names.helpFilePath = std::string(modulePath.substr(0, stemEnd)) + ".HLP";
    names.profileName = names.exeName + ".INI";
    return names;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // A name given here is final: m_titleGiven keeps SetModulePath from replacing it with the
    // title resource.
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_titleGiven = true;
        m_pszAppName = m_appName.c_str();
    }
    g_currentApp = this;
}

CWinApp::~CWinApp()
{
    // Destroying an older object must not unregister one that was constructed after it.
    if (g_currentApp == this)
        g_currentApp = nullptr;
}

void CWinApp::SetModulePath(std::string_view modulePath)
{
    const AppModuleNames names = AfxDeriveModuleNames(modulePath);
    m_exeName = names.exeName;
    m_helpFilePath = names.helpFilePath;
    m_profileName = names.profileName;
    // The public pointers look into the member strings, so they have to be set again after each
    // assignment; a pointer taken before this call may be stale.
    m_pszExeName = m_exeName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
    m_pszProfileName = m_profileName.c_str();
    if (!m_titleGiven) {
        // Without a title resource the program's file name serves as the caption.
        const std::string* title = platform::FindString(AFX_IDS_APP_TITLE);
        m_appName = title ? *title : m_exeName;
        m_pszAppName = m_appName.c_str();
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // AfxWinMain ignores this value; the exit code comes from ExitInstance.
    return QCoreApplication::instance() ? QCoreApplication::exec() : 0;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::Enable3dControlsStatic()
{
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return platform::FindIcon(nIDResource);
}

// TRUE means the command was handled. ID_HELP counts as handled even when OnHelp finds no dialog
// to explain.
BOOL CWinApp::OnCmdMsg(UINT nID)
{
    if (nID == ID_HELP) {
        OnHelp();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnHelp()
{
    // The dialog that holds the focus gives the context; failing that the
    // main window's last active pop-up.
    const platform::DialogWindow* window = platform::DialogWindowOf(QApplication::focusWidget());
    // Reached when nothing has the focus or the focused widget is in no dialog.
    if (!window)
        window = platform::DialogWindowOf(platform::LastActivePopup());
    if (!window)
        return;
    WinHelp(HID_BASE_RESOURCE + window->Dialog().m_nIDHelp, HELP_CONTEXT);
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd)
{
    CWnd* main = AfxGetMainWnd();
    // The leading :: is needed: inside the class, plain WinHelp would name this member, which
    // hides the free function.
    if (!::WinHelp(main ? main->GetSafeHwnd() : nullptr, m_pszHelpFilePath, nCmd, dwData))
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

namespace platform {
namespace {

// Pairs the command ID that callers get back with the Qt button that stands for it.
struct BoxButton {
    int id;
    QMessageBox::StandardButton standard;
};

// The order matters, as ShowMessageBox makes the first button the default. Unknown types fall back
// to a single OK, so the list is never empty.
std::vector<BoxButton> ButtonsFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
        return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO:
        return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    default:
        return {{IDOK, QMessageBox::Ok}};
    }
}

QMessageBox::Icon QIconFor(UINT icon)
{
    switch (icon & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Presents an open message box through the same interface as other modal windows. It keeps
// references to the box and the button list, both locals of ShowMessageBox, and so must not
// outlive that call. A box has no template, menu or editable controls, hence the empty answers.
class BoxView : public testing::ModalWindow {
public:
    BoxView(QMessageBox& box, UINT type, QWidget* owner, const std::vector<BoxButton>& buttons)
        : m_box(box), m_type(type), m_owner(owner), m_buttons(buttons)
    {
    }
    testing::ModalKind Kind() const override { return testing::ModalKind::MessageBox; }
    UINT TemplateId() const override { return 0; }
    CDialog* Dialog() const override { return nullptr; }
    std::string Text() const override { return m_box.text().toStdString(); }
    std::string Caption() const override { return m_box.windowTitle().toStdString(); }
    UINT Icon() const override { return m_type & MB_ICONMASK; }
    UINT BoxType() const override { return m_type & MB_TYPEMASK; }
    QWidget* Owner() const override { return m_owner; }
    std::vector<MenuItem> MenuItems() const override { return {}; }
    QWidget* Widget() const override { return &m_box; }
    std::string ControlText(int) const override { return {}; }
    // Returns 0 when none of the box's buttons has the focus.
    int FocusId() const override
    {
        for (const BoxButton& b : m_buttons)
            if (m_box.button(b.standard) && m_box.button(b.standard)->hasFocus())
                return b.id;
        return 0;
    }
    void SetText(int, const std::string&) override {}
    // Uses a real click, so the answer is recorded by the same signal as a user's click. An ID the
    // box does not have is ignored.
    void PressButton(int id) override
    {
        for (const BoxButton& b : m_buttons)
            if (b.id == id)
                if (QAbstractButton* button = m_box.button(b.standard))
                    button->click();
    }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) override
    {
        // The application's focus may still be in another window. The key then goes to the box's
        // own focus widget, or to the box itself if it has none.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &m_box)
            target = m_box.focusWidget() ? m_box.focusWidget() : &m_box;
        SendKey(target, key, modifiers);
    }
    void Close() override { m_box.close(); }
    void ChooseMenuItem(UINT) override {}
    void Focus(int id) override
    {
        for (const BoxButton& b : m_buttons)
            if (b.id == id && m_box.button(b.standard))
                m_box.button(b.standard)->setFocus();
    }

private:
    QMessageBox& m_box;
    UINT m_type;
    QWidget* m_owner;
    const std::vector<BoxButton>& m_buttons;
};

// Shows the box and returns only when it has closed, with the ID of the chosen button. Without a
// QApplication no widget can be made and the result is 0.
int ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (!QApplication::instance())
        return 0;
    // The owner is the last active pop-up, so a box raised from within a dialog belongs to that
    // dialog and not to the main window.
    QWidget* owner = LastActivePopup();
    if (owner && IsGone(owner))
        return IDCANCEL;  // its owner's modal loop is ending
    DisabledOwner disabledOwner(owner);

    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // Qt would otherwise guess the format, and text that looks like HTML would be rendered instead
    // of shown as written.
    box.setTextFormat(Qt::PlainText);
    // Qt's message box is an alert; its description is what a screen
    // reader reads out with it.
    box.setAccessibleDescription(box.text());
    box.setIcon(QIconFor(type));
    const std::vector<BoxButton> buttons = ButtonsFor(type);
    // The dialogs' font and plain buttons, as in every other window of the
    // program (a desktop theme would put pictures on them).
    box.setFont(DialogFontFor(DialogFont{}));
    for (const BoxButton& b : buttons)
        box.addButton(b.standard)->setIcon(QIcon());
    box.setDefaultButton(buttons.front().standard);
    // Esc and the close box: Cancel where there is one, OK in an OK box.
    for (const BoxButton& b : buttons)
        if (b.id == IDCANCEL || (buttons.size() == 1))
            box.setEscapeButton(box.button(b.standard));
    SetOwner(&box, owner);

    // 0 stands for "no button clicked yet", as no button in the lists has that ID.
    int result = 0;
    bool open = true;
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&](QAbstractButton* clicked) {
        for (const BoxButton& b : buttons)
            if (box.button(b.standard) == clicked)
                result = b.id;
    });
    // Both steps are needed: the flag is what the condition given to RunModalLoop reads, and
    // quit() makes a running loop return.
    QObject::connect(&box, &QDialog::finished, &loop, [&] {
        open = false;
        loop.quit();
    });
    // The box is a local, so its pointer must be off this stack again before the function returns;
    // the erase after the loop does that.
    ModalStack().push_back(&box);
    box.show();
    ActivateWindow(&box);
    BoxView view(box, type, owner, buttons);
    // The second callback ends the box from outside. reject() finishes it without a button click,
    // so result stays 0 and is settled below.
    RunModalLoop(view, [&open] { return open; }, [&box] { box.reject(); }, loop);
    auto& stack = ModalStack();
    // Removes the box by value, wherever it stands in the stack, not simply the last entry.
    stack.erase(std::remove(stack.begin(), stack.end(), &box), stack.end());

    // A rejected OK/Cancel box gives IDCANCEL and a rejected OK box IDOK. A Yes/No box was given
    // no escape button above, so nothing matches and the answer is IDCANCEL.
    if (result == 0) {
        // Closed without a button: the escape button's answer.
        for (const BoxButton& b : buttons)
            if (box.escapeButton() == box.button(b.standard))
                result = b.id;
        if (result == 0)
            result = IDCANCEL;
    }
    // The owner is restored before the box disappears, so it is ready when it is activated two
    // lines on.
    disabledOwner.Restore();
    box.hide();
    ActivateWindow(owner);
    return result;
}

}  // namespace
}  // namespace platform

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/)
{
    const UINT kind = nType & MB_TYPEMASK;
    // Adds the exclamation icon only where the caller chose none: MB_YESNO gets it, while MB_YESNO
    // with a question icon stays as it is. Abort/Retry/Ignore and Retry/Cancel boxes remain
    // without one.
    if ((nType & MB_ICONMASK) == 0 &&
        (kind == MB_OK || kind == MB_OKCANCEL || kind == MB_YESNO || kind == MB_YESNOCANCEL))
        nType |= MB_ICONEXCLAMATION;
    return platform::ShowMessageBox(lpszPrompt ? lpszPrompt : "", m_pszAppName ? m_pszAppName : "",
                                    nType);
}

CWinApp* AfxGetApp()
{
    return g_currentApp;
}

CWnd* AfxGetMainWnd()
{
    return g_currentApp ? g_currentApp->m_pMainWnd : nullptr;
}

void AfxEnableControlContainer() {}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    // The application object supplies the caption and the default icon; without one the box has an
    // empty caption and just the icon in nType.
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    return platform::ShowMessageBox(lpszText ? lpszText : "", std::string(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // A help ID of -1 means none was given, and the prompt's own ID takes its place.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

namespace platform::testing {
// Through replaced these two report whether a substitute took the call; their result counts only
// then.
BOOL CallReplacedHelpEngine(const HelpCall& call, bool& replaced);
bool CallReplacedUrlOpener(const std::string& url, bool& replaced);
}

// Gives the URL of the page for a context, or nothing if the path has no slash, no contexts file
// opens or the page is missing.
std::optional<std::string> AfxHelpTopic(std::string_view helpFile, UINT_PTR context)
{
    const std::size_t dot = helpFile.rfind('.');
    const std::size_t slash = helpFile.rfind('/');
    if (helpFile.empty() || slash == std::string_view::npos)
        return std::nullopt;
    const std::string stem(helpFile.substr(0, dot != std::string_view::npos && dot > slash ? dot : helpFile.size()));
    const std::string folder = stem.substr(0, slash);
    const QString name = QString::fromStdString(stem.substr(slash + 1)).toLower();
    // "/opt/bin/Tool.HLP" leads first to "/opt/bin/Tool.help", then to
    // "/opt/bin/../share/tool/help", where the name is in lower case.
    const QString places[] = {QString::fromStdString(stem) + ".help",
                              QString::fromStdString(folder) + "/../share/" + name + "/help"};
    for (const QString& place : places) {
        QFile contexts(place + "/contexts");
        // The first folder whose contexts file opens decides. If its page turns out to be missing,
        // the second folder is not tried.
        if (!contexts.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // Stays in force when the file does not list the context.
        QString page = "index.html";
        // Compared as text, so the file must hold lower-case hexadecimal without prefix or leading
        // zeros: 131172 is looked up as "20064".
        const QString wanted = QString::number(static_cast<qulonglong>(context), 16);
        while (!contexts.atEnd()) {
            const QStringList fields = QString::fromUtf8(contexts.readLine()).trimmed().split(' ');
            // A line counts only as a number and a page with exactly one space between them; a
            // second space makes a third, empty field. If a number is listed twice, the last line
            // wins.
            if (fields.size() == 2 && fields[0] == wanted)
                page = fields[1];
        }
        // "open.html#files" splits into the file "open.html" and the section "files". The file
        // test needs the bare name, and the section returns later as the URL's fragment.
        const QString file = page.section('#', 0, 0);
        const QString section = page.section('#', 1);
        const QFileInfo info(QDir(place).filePath(file));
        // The page has to be an existing file named without any folder.
        if (file.contains('/') || !info.isFile())
            return std::nullopt;
        QUrl url = QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
        if (!section.isEmpty())
            url.setFragment(section);
        return url.toString().toStdString();
    }
    return std::nullopt;
}

BOOL WinHelp(HWND hWndMain, LPCTSTR lpszHelp, UINT uCommand, UINT_PTR dwData)
{
    const platform::testing::HelpCall call{hWndMain, lpszHelp ? lpszHelp : "", uCommand, dwData};
    bool replaced = false;
    // A substitute engine sees every command, including those that are ignored below.
    const BOOL result = platform::testing::CallReplacedHelpEngine(call, replaced);
    if (replaced)
        return result;
    // Other commands have nothing to do here and report success, so callers show no failure
    // message.
    if (uCommand != HELP_CONTEXT)
        return TRUE;
    const std::optional<std::string> topic = AfxHelpTopic(call.helpFile, dwData);
    if (!topic)
        return FALSE;
    const bool opened = platform::testing::CallReplacedUrlOpener(*topic, replaced);
    if (replaced)
        return opened ? TRUE : FALSE;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(*topic))) ? TRUE : FALSE;
}

// Returns -1 when there is no application object or InitApplication fails; ExitInstance is not
// called in either case.
int AfxWinMain(int argc, char* argv[])
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // Static because QApplication keeps a reference to the count, which must stay valid as long as
    // the application object exists.
    static int qtArgc = 0;
    qtArgc = argc > 0 ? 1 : 0;  // the program reads no arguments; Qt sees none either
    std::unique_ptr<QApplication> qtApp;
    // An application object that already exists is used as it is and left alive on return.
    if (!QCoreApplication::instance())
        qtApp = std::make_unique<QApplication>(qtArgc, argv);
    // Nested modal loops end only through their dialogs, never because the
    // last visible window went.
    QApplication::setQuitOnLastWindowClosed(false);
    // Has to follow the creation of the application object, which Qt needs to work out the file
    // path.
    app->SetModulePath(QCoreApplication::applicationFilePath().toStdString());

    if (!app->InitApplication())
        return -1;
    if (app->InitInstance())
        app->Run();  // never when InitInstance returned FALSE
    // Runs even when InitInstance returned FALSE, and its value is the exit code.
    return app->ExitInstance();
}
