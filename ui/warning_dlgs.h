// The five warnings of the range rules, one dialog class per template. Each
// only shows its template: OK ends it with IDOK, Cancel, Esc and the close
// box with IDCANCEL, and the Calculate command goes on the same way.
#pragma once

#include "platform/dialog.h"

#define QUENWELL_DECLARE_WARNING(ClassName)                      \
    class ClassName : public CDialog {                           \
    public:                                                      \
        explicit ClassName(CWnd* pParent = nullptr);             \
        ~ClassName() override;                                   \
                                                                 \
    protected:                                                   \
        void DoDataExchange(CDataExchange* pDX) override;        \
    }

/// "Tm-HH cannot be > -21.2 oC" (template 129).
QUENWELL_DECLARE_WARNING(CWarnTmHHAboveDlg);
/// "Tm-HH cannot be < -52 oC" (template 130).
QUENWELL_DECLARE_WARNING(CWarnTmHHBelowDlg);
/// "Tm-ice cannot be < Tm-HH" (template 131).
QUENWELL_DECLARE_WARNING(CWarnTmIceBelowTmHHDlg);
/// "Tm-ice cannot be < -52 oC" (template 132).
QUENWELL_DECLARE_WARNING(CWarnTmIceBelowDlg);
/// "Tm-ice cannot be > 0 oC" (template 133).
QUENWELL_DECLARE_WARNING(CWarnTmIceAboveDlg);

#undef QUENWELL_DECLARE_WARNING
