// Helpers for driving dialogs through the test driver (platform/testing.h),
// shared by the window tests of the platform layer and of the calculator and
// by tools/screenshot_main.cpp: the driver's names, typing through real key
// events, a running dialog's fields, and running a dialog as the main window.
// Part of quenwell::platform_testing, which the programs do not link.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QLineEdit>
#include <QtGlobal>

#include "platform/app.h"
#include "platform/testing.h"
#include "platform/dialog.h"

namespace wintest {

using platform::testing::ModalKind;
using platform::testing::ModalScript;
using platform::testing::ModalWindow;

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

/// Runs the dialog as the application's main window, as the application
/// does; the active ModalScript answers its modal windows. Returns DoModal's
/// result.
inline int RunAsMainWindow(CDialog& dlg)
{
    AfxGetApp()->m_pMainWnd = &dlg;
    return dlg.DoModal();
}

}  // namespace wintest
