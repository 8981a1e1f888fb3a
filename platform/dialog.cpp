/*
 * Runs a dialog built from a registered template as a nested event loop and moves values between
 * its controls and the caller's variables. DoModal creates the window, lets OnInitDialog fill it
 * through UpdateData, then loops until EndDialog sets m_bEnded. OK reads the controls back and
 * ends the dialog only if every exchange succeeded; Cancel skips the exchange. A CDataExchange
 * carries direction and failure through one pass, while m_bLockNotify holds back control
 * notifications. The window exists only inside DoModal, so controls can be reached only during
 * that call.
 */
#include "platform/dialog.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/number_text.h"
#include "platform/app.h"
#include "platform/detail.h"

namespace platform {
namespace {

// Gives a test seam access to the open dialog. It holds references to the dialog and its window,
// so it must not outlive the loop in DoModal that it is built for.
class DialogView : public testing::ModalWindow {
public:
    DialogView(CDialog& dialog, DialogWindow& window, QWidget* owner)
        : m_dialog(dialog), m_window(window), m_owner(owner)
    {
    }
    testing::ModalKind Kind() const override { return testing::ModalKind::Dialog; }
    UINT TemplateId() const override { return m_window.Template().id; }
    CDialog* Dialog() const override { return &m_dialog; }
    std::string Text() const override { return {}; }
    std::string Caption() const override { return m_window.windowTitle().toStdString(); }
    UINT Icon() const override { return 0; }
    UINT BoxType() const override { return 0; }
    QWidget* Owner() const override { return m_owner; }
    std::vector<MenuItem> MenuItems() const override { return {}; }
    QWidget* Widget() const override { return &m_window; }
    std::string ControlText(int id) const override
    {
        CString text;
        if (CWnd* control = m_window.Control(id))
            control->GetWindowText(text);
        return text.str();
    }
    int FocusId() const override
    {
        QWidget* focus = QApplication::focusWidget();
        // When the application's focus is in another window or nowhere, the dialog's own
        // remembered focus widget counts instead. With neither, the result is 0.
        if (!focus || DialogWindowOf(focus) != &m_window)
            focus = m_window.focusWidget();
        return focus ? m_window.IdOf(focus) : 0;
    }
    void SetText(int id, const std::string& text) override
    {
        if (CWnd* control = m_window.Control(id))
            control->SetWindowText(text.c_str());
    }
    void PressButton(int id) override
    {
        // An ID that is missing or belongs to something other than a push button is ignored.
        if (CWnd* control = m_window.Control(id))
            if (auto* button = qobject_cast<QPushButton*>(control->GetSafeHwnd()))
                button->click();
    }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) override
    {
        QWidget* target = QApplication::focusWidget();
        if (!target || DialogWindowOf(target) != &m_window)
            target = m_window.focusWidget();
        SendKey(target ? target : &m_window, key, modifiers);
    }
    void Close() override { m_window.close(); }
    void ChooseMenuItem(UINT) override {}
    void Focus(int id) override
    {
        if (CWnd* control = m_window.Control(id))
            control->SetFocus();
    }

private:
    CDialog& m_dialog;
    DialogWindow& m_window;
    QWidget* m_owner;
};

}  // namespace
}  // namespace platform

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    // Recorded before the lookup, because Fail uses this ID to find the control to return the user
    // to.
    m_idLastControl = nIDC;
    m_bEditLastControl = TRUE;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!control) {
        m_bFailed = TRUE;  // a template without the control: nothing to exchange
        return nullptr;
    }
    return control->GetSafeHwnd();
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    // When loading, a failure only sets the flag; moving the focus makes sense only for input the
    // user can correct.
    if (!m_bSaveAndValidate || !m_pDlgWnd)
        return;
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        control->SetFocus();
        if (m_bEditLastControl)
            control->SendMessage(EM_SETSEL, 0, -1);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    // After one failure the remaining exchanges do nothing, so the user sees one message and the
    // focus stays on the first bad field.
    if (!pDX || pDX->Failed())
        return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!hWnd)
        return;
    CWnd* control = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        control->GetWindowText(text);
        const std::optional<double> number = quenwell::ParseStrict(text.str());
        if (!number) {
            // The message box runs before Fail, so the focus and selection are set after it has
            // closed. The variable keeps its old value.
            AfxMessageBox(AFX_IDP_PARSE_REAL);
            pDX->Fail();
            return;
        }
        value = *number;
    } else {
        control->SetWindowText(quenwell::FormatGeneral(value, 15).c_str());
    }
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    m_hWnd = nullptr;
}

int CDialog::DoModal()
{
    const platform::DialogTemplate* dialogTemplate = platform::FindDialogTemplate(m_nIDTemplate);
    // An existing m_window means this object is already open; a second call is refused rather than
    // replacing the live window.
    if (!dialogTemplate || m_window)
        return -1;

    QWidget* owner = platform::OwnerFor(m_pParentWnd, this);
    // A window whose owner was destroyed from outside does not open: its
    // owner's modal loop is ending.
    if (owner && platform::IsGone(owner))
        return -1;
    platform::WatchForDestroyedWindows();
    platform::DisabledOwner disabledOwner(owner);

    m_bEnded = false;
    // Stays the result unless EndDialog supplies another.
    m_nModalResult = -1;
    QEventLoop loop;
    m_loop = &loop;
    bool created = false;
    try {
        m_window = std::make_unique<platform::DialogWindow>(*this, *dialogTemplate);
        // Set before OnInitDialog, which needs the handle to reach the controls.
        m_hWnd = m_window.get();
        m_nControlId = m_nIDTemplate;
        platform::SetOwner(m_window.get(), owner);
        const BOOL focusFirst = OnInitDialog();
        if (focusFirst)
            m_window->FocusFirstTabStop();
        created = true;
    } catch (...) {
        // An exception from building or initialising the window ends here: the clean-up below
        // still runs and the caller gets -1.
        created = false;
    }

    // If OnInitDialog already called EndDialog, the window is not shown and no loop starts, but
    // that call's result is still returned.
    if (created && !m_bEnded) {
        platform::ModalStack().push_back(m_window.get());
        m_window->ShowModal(owner);
        platform::DialogView view(*this, *m_window, owner);
        platform::RunModalLoop(
            view, [this] { return !m_bEnded; },
            [this] {
                // A window left open by a test: Esc, then forced.
                SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                // An OnCancel override may refuse to close, so the end is forced.
                if (!m_bEnded)
                    EndDialog(IDCANCEL);
            },
            loop);
        auto& stack = platform::ModalStack();
        stack.erase(std::remove(stack.begin(), stack.end(), m_window.get()), stack.end());
    }
    // The loop is a local object; a later EndDialog must not reach it.
    m_loop = nullptr;

    // The owner comes back before this window goes, so that it is the one
    // activated.
    disabledOwner.Restore();
    if (m_window && !platform::IsGone(m_window.get()))
        m_window->hide();
    if (owner)
        platform::ActivateWindow(owner);
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Destroying the window also allows DoModal to be called again on this object.
    m_window.reset();
    m_hWnd = nullptr;
    return created ? m_nModalResult : -1;
}

void CDialog::EndDialog(int nResult)
{
    // Only records the result and stops the loop; the window is taken down once control is back in
    // DoModal. If called twice, the last result counts.
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_loop)
        m_loop->quit();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Saved rather than assumed FALSE: an UpdateData nested in another one puts back TRUE, so the
    // outer exchange stays locked.
    const BOOL wasLocked = m_bLockNotify;
    m_bLockNotify = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (...) {
        m_bLockNotify = wasLocked;
        throw;
    }
    m_bLockNotify = wasLocked;
    return dx.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    // TRUE makes DoModal focus the first tab stop; an override that sets the focus itself returns
    // FALSE.
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notifications from the dialog's own controls are dropped while an
    // exchange runs, so no control handler runs in the middle of it.
    if (lParam != 0 && m_bLockNotify)
        return TRUE;
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // A dialog answers a close request as Cancel.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
