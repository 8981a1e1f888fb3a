// CWinApp: the application object, its start-up and shut-down, its message
// boxes and its help; the process entry is AfxWinMain (main() itself lives in
// the quenwell::platform_main library, which only executables link).
//
// Start-up (AfxWinMain): the Qt application is created, the names below are
// derived from the running executable, then InitApplication and
// InitInstance run; Run (the application's own event loop) only when
// InitInstance returned TRUE; then ExitInstance, whose value is the exit
// status. Command-line arguments are not used; no settings file is read or
// written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/wnd.h"

/// The names derived from the executable's path. Only "/" separates
/// directories; only the file name's last extension is cut off, and a file
/// name without an extension is kept whole.
struct AppModuleNames {
    std::string exeName;       ///< file name without its extension: "calc" for /x/calc.exe
    std::string helpFilePath;  ///< path without the extension, plus ".HLP"
    std::string profileName;   ///< exeName plus ".INI" (never read or written)
};
AppModuleNames AfxDeriveModuleNames(std::string_view modulePath);

class CWinApp {
public:
    /// The application object. lpszAppName null: the title is the string
    /// AFX_IDS_APP_TITLE when registered, else the executable name.
    /// Constructing it makes it the current application (AfxGetApp); it
    /// must not touch Qt (it may be a static object).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCTSTR m_pszAppName = nullptr;       ///< title: captions message boxes
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    /// The main window: owner of windows created without a parent, target of
    /// ID_HELP. Null until the application sets it; reset to null when that
    /// window's modal loop ends.
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitApplication();  ///< the base returns TRUE
    virtual BOOL InitInstance();     ///< the base returns TRUE
    virtual int Run();               ///< the Qt event loop; returns its exit code
    virtual int ExitInstance();      ///< the base returns 0

    /// Shows a modal message box: captioned with m_pszAppName; OK, OK/Cancel,
    /// Yes/No and Yes/No/Cancel boxes without an icon get MB_ICONEXCLAMATION;
    /// owned by the main window's last active pop-up, the main window disabled
    /// meanwhile. Returns the ID of the button chosen (IDOK, IDCANCEL, IDYES...).
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    /// Calls the help engine (WinHelp) with the main window, the help-file
    /// path, nCmd and dwData; when it fails, shows "Failed to launch help.".
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);
    /// ID_HELP: the help context of the dialog holding the focus (failing
    /// that, of the main window's last active pop-up, then the main window):
    /// HID_BASE_RESOURCE plus its help ID; then WinHelp(context).
    void OnHelp();
    /// Commands that no window handled. The base runs OnHelp for ID_HELP and
    /// returns TRUE; FALSE for anything else.
    virtual BOOL OnCmdMsg(UINT nID);

    /// The registered icon, or nullptr.
    HICON LoadIcon(UINT nIDResource) const;
    /// Does nothing and returns TRUE: this platform draws 3-D controls itself.
    BOOL Enable3dControlsStatic();

    /// Derives the names from modulePath (AfxWinMain does this with the
    /// running executable's path).
    void SetModulePath(std::string_view modulePath);

private:
    std::string m_appName;
    std::string m_exeName;
    std::string m_helpFilePath;
    std::string m_profileName;
    bool m_titleGiven = false;
};

/// The current application object, or nullptr.
CWinApp* AfxGetApp();
/// The application's main window, or nullptr.
CWnd* AfxGetMainWnd();
/// Enables hosting of embedded controls in dialogs: nothing to do here.
void AfxEnableControlContainer();

/// Message boxes through the application's DoMessageBox (a plain box when
/// there is no application). nIDPrompt: a registered string.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

/// The page of the help that belongs to a help-file path (the executable's
/// path, ".HLP" for its extension) at a help context: the help is a folder
/// of pages, NAME.help beside the executable in a build tree, or
/// ../share/name/help from the executable's folder where it is installed
/// (name in lower case), the first that holds the file "contexts"; each of
/// its lines maps a context (hexadecimal, "20066") to a page of the folder
/// and its section ("index.html#warnings"), and a context it does not list
/// gets index.html. Returns the page's file URL, or nothing when there is no
/// such folder or page.
std::optional<std::string> AfxHelpTopic(std::string_view helpFile, UINT_PTR context);

/// The help engine: for HELP_CONTEXT, opens the page AfxHelpTopic finds with
/// the desktop's handler for it; returns FALSE when there is none or it
/// cannot be opened. Replaceable in tests (platform/test_hooks.h).
BOOL WinHelp(HWND hWndMain, LPCTSTR lpszHelp, UINT uCommand, UINT_PTR dwData);

/// The process entry: creates the Qt application when none exists yet,
/// derives the names from the executable and runs the current application
/// object through InitApplication, InitInstance, Run (only if InitInstance
/// returned TRUE) and ExitInstance. Returns ExitInstance's value. Returns -1
/// without a message when there is no application object.
int AfxWinMain(int argc, char* argv[]);
