// The calculator window. The dialog only moves text between its fields and
// the calculation: core/ converts the texts, applies the range rules and
// computes XNaCl and salinity; platform/ supplies the MFC-shaped dialog on
// Qt; res/ holds the template (IDD_CALCULATOR_DIALOG), the icon and strings.
#pragma once

#include "platform/dialog.h"

class CCalculatorDlg : public CDialog {
public:
    explicit CCalculatorDlg(CWnd* pParent = nullptr);
    ~CCalculatorDlg() override;

protected:
    /// Salinity, Tm-HH, Tm-ice, XNaCl: in this order, so closing reports the
    /// first bad field in that order.
    void DoDataExchange(CDataExchange* pDX) override;
    /// Fields at "0", the About entry on the system menu, the window icons.
    BOOL OnInitDialog() override;
    /// The Calculate command (the button and Enter). Never ends the dialog.
    void OnOK() override;

    /// Opens the About box for IDM_ABOUTBOX (ID AND 0xFFF0); all else default.
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    /// Draws the icon centred while minimised.
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    /// Closing: the base's validated OK processing, never Calculate.
    void OnClose() override;

    // Members in this order; read by the exchange on closing.
    double m_salinity;
    double m_tmHH;
    double m_tmIce;
    double m_xNaCl;
    HICON m_hIcon;
};
