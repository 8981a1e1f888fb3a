#include "ui/calculator_app.h"

#include "ui/calculator_dlg.h"

CCalculatorApp::CCalculatorApp() = default;
CCalculatorApp::~CCalculatorApp() = default;

BOOL CCalculatorApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CCalculatorDlg dlg;
    // The main window before the dialog runs: it owns the warnings, the About
    // box and the message boxes, and it receives the Help command.
    m_pMainWnd = &dlg;
    dlg.DoModal();  // IDOK, IDCANCEL or -1: all end the program alike

    return FALSE;
}
