// Helpers shared by the window tests: typing through real key events, the
// calculator dialog with its members in view, and a record of what each
// modal window showed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QLineEdit>
#include <QtGlobal>

#include "platform/app.h"
#include "platform/testing.h"
#include "res/resource.h"
#include "ui/calculator_dlg.h"

namespace uitest {

using platform::testing::ModalKind;
using platform::testing::ModalScript;
using platform::testing::ModalWindow;

inline constexpr const char* kModulePath = "/opt/quenwell/Quenwell";

/// Keeps one note of the offscreen platform out of the output: it reports,
/// for every window shown, that it cannot pass size hints on, which says
/// nothing about the program. Every other message goes on as before.
inline void SilenceOffscreenSizeHintNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("does not support propagateSizeHints")))
                return;
            if (previous)
                previous(type, context, message);
        });
}

/// Types printable ASCII text into the control that has the focus, one key
/// press and release per character.
inline void Type(ModalWindow& w, std::string_view text)
{
    for (char ch : text) {
        if (ch >= 'a' && ch <= 'z')
            w.PressKey(static_cast<Qt::Key>(ch - 'a' + 'A'));
        else if (ch >= 'A' && ch <= 'Z')
            w.PressKey(static_cast<Qt::Key>(ch), Qt::ShiftModifier);
        else
            w.PressKey(static_cast<Qt::Key>(static_cast<unsigned char>(ch)));
    }
}

/// Gives a field the focus, clears it and types the text.
inline void TypeInto(ModalWindow& w, int id, std::string_view text)
{
    w.Focus(id);
    w.SetText(id, "");
    Type(w, text);
}

/// The QLineEdit behind a field of a running dialog.
inline QLineEdit* EditOf(ModalWindow& w, int id)
{
    CWnd* control = w.Dialog()->GetDlgItem(id);
    return control ? qobject_cast<QLineEdit*>(control->GetSafeHwnd()) : nullptr;
}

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

/// Runs the dialog as the application's main window, as the application
/// does; the active ModalScript answers its modal windows. Returns DoModal's
/// result.
inline int RunAsMainWindow(CDialog& dlg)
{
    AfxGetApp()->m_pMainWnd = &dlg;
    return dlg.DoModal();
}

}  // namespace uitest
