// The About box: version and copyright, ended by OK, Enter or Esc.
#pragma once

#include "platform/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;  ///< exchanges nothing
};
