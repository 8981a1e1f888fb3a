#include "ui/warning_dlgs.h"

#include "res/resource.h"

#define QUENWELL_DEFINE_WARNING(ClassName, templateId)                           \
    ClassName::ClassName(CWnd* pParent) : CDialog(templateId, pParent) {}        \
    ClassName::~ClassName() = default;                                           \
    void ClassName::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

QUENWELL_DEFINE_WARNING(CWarnTmHHAboveDlg, IDD_WARN_TMHH_ABOVE)
QUENWELL_DEFINE_WARNING(CWarnTmHHBelowDlg, IDD_WARN_TMHH_BELOW)
QUENWELL_DEFINE_WARNING(CWarnTmIceBelowTmHHDlg, IDD_WARN_TMICE_BELOW_TMHH)
QUENWELL_DEFINE_WARNING(CWarnTmIceBelowDlg, IDD_WARN_TMICE_BELOW)
QUENWELL_DEFINE_WARNING(CWarnTmIceAboveDlg, IDD_WARN_TMICE_ABOVE)
