// CDialog: a modal dialog built from a registered template, and its data
// exchange (CDataExchange, DDX_Text).
//
// DoModal builds the window from the template (layout in platform/layout.h),
// runs OnInitDialog, shows the window centred over its owner and runs a
// nested event loop until EndDialog. While it runs, the dialog manager's
// keys apply:
//   Enter         IDOK, or the focused push button's ID
//   Space         presses the focused push button
//   Esc           IDCANCEL
//   Tab/Shift+Tab the next/previous tab stop in template order, wrapping
//   F1            ID_HELP to the main window (no Shift, Ctrl or Alt held)
//   Alt+Space     the system menu
//   Alt+F4, the close box: WM_CLOSE (the default answer: IDCANCEL)
// A push button's click sends its ID as a command; IDOK runs OnOK, IDCANCEL
// runs OnCancel, other IDs reach OnCommand.
#pragma once

#include <memory>

#include "platform/types.h"
#include "platform/wnd.h"

class CDialog;
class QEventLoop;

/// The state of one UpdateData run: its direction and the control being
/// exchanged. After a rejected field the exchange is failed and the
/// remaining DDX calls do nothing.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  ///< TRUE: from the fields into the members
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    /// Makes the edit `nIDC` the current control; returns it (nullptr when
    /// the dialog has no such control, which fails the exchange).
    HWND PrepareEditCtrl(int nIDC);
    /// Fails the exchange: the focus goes back to the current control, an
    /// edit's whole text is selected, and later DDX calls do nothing.
    void Fail();
    BOOL Failed() const { return m_bFailed; }

private:
    BOOL m_bFailed = FALSE;
};

/// Exchanges an edit field with a double. Toward the field: the value as
/// "%.*g" at precision 15. From the field: the strict reading of a number
/// (its first 31 characters; blanks and tabs around one decimal number; e,
/// E, d or D exponents). A rejected text shows "Please enter a number."
/// (AFX_IDP_PARSE_REAL) and fails the exchange; the member keeps its value.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

class CDialog : public CWnd {
public:
    /// The dialog of template nIDTemplate, owned by pParentWnd or, when
    /// that is null, by the application's main window (by the window in
    /// front of it when another modal window is up there).
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    /// Runs the dialog modally. Returns the code given to EndDialog (IDOK,
    /// IDCANCEL, ...), or -1 when the template is not registered or the
    /// window could not be built. An exception that leaves a handler while
    /// the dialog runs is shown in a message box and the dialog goes on. The owner is disabled while the dialog is
    /// up and enabled and activated again afterwards. When the dialog is the
    /// application's main window, m_pMainWnd is reset to null as its window
    /// goes.
    virtual int DoModal();
    /// Ends the modal loop with nResult once the current handler returns.
    void EndDialog(int nResult);

    /// Runs the exchange toward the fields (FALSE) or from them with
    /// validation (TRUE). Returns FALSE when a field was rejected. Control
    /// notifications of this dialog are held back while it runs.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT m_nIDHelp;  ///< help ID: the template ID

protected:
    /// Called once the window and its controls exist, before it is shown.
    /// The base runs UpdateData(FALSE) and returns TRUE. Returning TRUE puts
    /// the focus on the first tab stop; FALSE leaves it where the handler put it.
    virtual BOOL OnInitDialog();
    /// IDOK: the base runs UpdateData(TRUE) and, when that succeeds, EndDialog(IDOK).
    virtual void OnOK();
    /// IDCANCEL: the base runs EndDialog(IDCANCEL).
    virtual void OnCancel();
    /// The exchange between controls and members. The base does nothing.
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class platform::DialogWindow;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    BOOL m_bLockNotify = FALSE;
    std::unique_ptr<platform::DialogWindow> m_window;
    QEventLoop* m_loop = nullptr;
};
