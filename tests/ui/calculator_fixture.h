// The calculator as the window tests see it: the application object's path
// and the calculator dialog with its members in view.
#pragma once

#include "res/resource_ids.h"
#include "platform/testing_helpers.h"
#include "ui/calculator_dlg.h"

namespace wintest {

/// As if installed as /opt/quenwell/Quenwell: the title is Quenwell.
inline constexpr const char* kModulePath = "/opt/quenwell/Quenwell";

/// The calculator dialog with its members readable and with a record of the
/// two ways the framework ends it: Esc (OnCancel) and a close whose exchange
/// from the fields succeeded.
class ObservedCalculatorDlg : public CCalculatorDlg {
public:
    using CCalculatorDlg::m_salinity;
    using CCalculatorDlg::m_tmHH;
    using CCalculatorDlg::m_tmIce;
    using CCalculatorDlg::m_xNaCl;
    using CCalculatorDlg::m_hIcon;

    int cancels = 0;
    int acceptedExchanges = 0;  ///< from the fields, every field accepted

    bool EndRequested() const { return cancels + acceptedExchanges > 0; }

protected:
    void OnCancel() override
    {
        ++cancels;
        CCalculatorDlg::OnCancel();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CCalculatorDlg::DoDataExchange(pDX);
        if (pDX->m_bSaveAndValidate && !pDX->Failed())
            ++acceptedExchanges;
    }
};

}  // namespace wintest
