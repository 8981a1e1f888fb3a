#include "ui/calculator_dlg.h"

#include <cstddef>
#include <iterator>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "platform/app.h"
#include "platform/paint.h"
#include "res/resource_ids.h"
#include "ui/about_dlg.h"
#include "ui/warning_dlgs.h"

namespace {

// Runs a dialog modally as a local object; its result changes nothing.
template <class Dialog>
void RunModal()
{
    Dialog dlg;
    dlg.DoModal();
}

// The warning dialog of each rule, in the rules' order (each dialog shows the
// template res/warning_templates.h gives its rule).
constexpr void (*kShowWarning[])() = {
    &RunModal<CWarnTmHHAboveDlg>,       // Rule::TmHHAbove
    &RunModal<CWarnTmHHBelowDlg>,       // Rule::TmHHBelow
    &RunModal<CWarnTmIceAboveDlg>,      // Rule::TmIceAbove
    &RunModal<CWarnTmIceBelowDlg>,      // Rule::TmIceBelow
    &RunModal<CWarnTmIceBelowTmHHDlg>,  // Rule::TmIceBelowTmHH
};
static_assert(std::size(kShowWarning) == quenwell::kRules.size());

// One warning per failed rule; the dialog is gone before the next rule.
void ShowWarning(quenwell::Rule rule)
{
    kShowWarning[static_cast<std::size_t>(rule)]();
}

}  // namespace

CCalculatorDlg::CCalculatorDlg(CWnd* pParent)
    : CDialog(IDD_CALCULATOR_DIALOG, pParent),
      m_salinity(0.0),
      m_tmHH(0.0),
      m_tmIce(0.0),
      m_xNaCl(0.0),
      m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr)
{
}

CCalculatorDlg::~CCalculatorDlg() = default;

void CCalculatorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SALINITY, m_salinity);
    DDX_Text(pDX, IDC_TM_HH, m_tmHH);
    DDX_Text(pDX, IDC_TM_ICE, m_tmIce);
    DDX_Text(pDX, IDC_XNACL, m_xNaCl);
}

BOOL CCalculatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();  // every field shows its member: "0"

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    return TRUE;  // the focus goes to the first tab stop, Calculate
}

void CCalculatorDlg::OnOK()
{
    CString tmHHText, tmIceText;
    GetDlgItem(IDC_TM_HH)->GetWindowText(tmHHText);
    GetDlgItem(IDC_TM_ICE)->GetWindowText(tmIceText);
    const quenwell::Calculation c = quenwell::Calculate(tmHHText.str(), tmIceText.str());
    m_tmHH = c.tmHH;
    m_tmIce = c.tmIce;

    for (quenwell::Rule rule : c.failedRules)
        ShowWarning(rule);

    // Only now, after the last warning, do the results and the outputs change.
    m_xNaCl = c.xNaCl;
    m_salinity = c.salinity;
    GetDlgItem(IDC_XNACL)->SetWindowText(c.xNaClText.c_str());
    GetDlgItem(IDC_SALINITY)->SetWindowText(c.salinityText.c_str());
}

void CCalculatorDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CCalculatorDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CCalculatorDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CCalculatorDlg::OnClose()
{
    CDialog::OnOK();  // the validated exchange and IDOK; not the Calculate override
}
