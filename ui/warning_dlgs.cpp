/*
 * Defines the warning dialogs from one macro, each class looking up its template by the rule it is
 * paired with.
 */
#include "ui/warning_dlgs.h"

#include "res/warning_templates.h"

#define QUENWELL_DEFINE_WARNING(ClassName, rule)                                 \
    ClassName::ClassName(CWnd* pParent)                                          \
        : CDialog(quenwell::res::WarningTemplateOf(quenwell::Rule::rule), pParent) {} \
    ClassName::~ClassName() = default;                                           \
    void ClassName::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

// These lines may stand in any order; the table that must follow the rules' order is kShowWarning
// in ui/calculator_dlg.cpp.
QUENWELL_DEFINE_WARNING(CWarnTmHHAboveDlg, TmHHAbove)
QUENWELL_DEFINE_WARNING(CWarnTmHHBelowDlg, TmHHBelow)
QUENWELL_DEFINE_WARNING(CWarnTmIceBelowTmHHDlg, TmIceBelowTmHH)
QUENWELL_DEFINE_WARNING(CWarnTmIceBelowDlg, TmIceBelow)
QUENWELL_DEFINE_WARNING(CWarnTmIceAboveDlg, TmIceAbove)
