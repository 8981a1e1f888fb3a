// Small templates and dialogs that the platform tests build windows from.
// Their IDs live in a range of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/afx.h"
#include "platform/testing_helpers.h"

#include <QWidget>

namespace wintest {

// Templates.
constexpr UINT kFormDialog = 9001;   // OK, Cancel, Apply, two fields, a static
constexpr UINT kPlainDialog = 9002;  // one OK button
constexpr UINT kNoMenuDialog = 9003; // like kPlainDialog without a system menu
constexpr UINT kLabelledDialog = 9004; // controls named by the statics before them
constexpr UINT kAlertDialog = 9005;  // an alert: OK and two statics
constexpr UINT kMissingDialog = 9099;

// Controls of kFormDialog, in template (tab) order.
constexpr int kApply = 3;
constexpr int kFirstField = 1101;
constexpr int kSecondField = 1102;
constexpr int kLabel = 1103;

// Controls of kLabelledDialog, in template order: each static names the
// control after it, when that control has no text of its own.
constexpr int kNameLabel = 2001;        // "&Name"
constexpr int kNameField = 2002;
constexpr int kFishLabel = 2003;        // "Fish && &Chips"
constexpr int kReadOnlyField = 2004;    // ES_READONLY
constexpr int kGoButton = 2005;         // "&Go"
constexpr int kFieldAfterButton = 2006;
constexpr int kNoPrefixLabel = 2007;    // "R&D", SS_NOPREFIX
constexpr int kBlankButton = 2008;      // no caption
constexpr int kIconStatic = 2009;       // SS_ICON
constexpr int kFieldAfterIcon = 2010;
// Controls of kAlertDialog.
constexpr int kAlertSecondLine = 2011;

/// Registers the test templates (idempotent) and a test application title.
void RegisterTestResources();

/// A dialog that records what reaches it.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(UINT id = kFormDialog, CWnd* parent = nullptr) : CDialog(id, parent)
    {
        RegisterTestResources();
    }
    std::vector<int> commands;         // command IDs of button clicks (not IDOK/IDCANCEL)
    int okCount = 0;
    int cancelCount = 0;
    int closeCount = 0;
    std::vector<UINT> sysCommands;
    bool okEnds = true;                // OnOK ends the dialog when true

    using CDialog::UpdateData;

protected:
    void OnOK() override
    {
        ++okCount;
        if (okEnds)
            CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCount;
        CDialog::OnCancel();
    }
    void OnClose() override
    {
        ++closeCount;
        CDialog::OnClose();
    }
    void OnSysCommand(UINT nID, LPARAM lParam) override
    {
        sysCommands.push_back(nID);
        CDialog::OnSysCommand(nID, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && id != IDOK && id != IDCANCEL)
            commands.push_back(id);
        return CDialog::OnCommand(wParam, lParam);
    }
};

/// An application object whose executable is /opt/tools/Sample.exe.
class TestApp : public CWinApp {
public:
    TestApp() { SetModulePath("/opt/tools/Sample.exe"); }
};

}  // namespace wintest
