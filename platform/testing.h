// The test seam: lets a test observe every modal window as it opens (a
// dialog, a message box or a system menu) and answer it, so nested modal
// sequences run without a display and without timers.
//
// A ModalScript holds a queue of handlers. Each modal window, once shown
// and inside its own event loop, is handed to the next handler. The handler
// looks at the window and answers it (a button, a key, the close box, a menu
// item). An answer that opens another modal window runs that window's
// handler inside the call, so a sequence reads top to bottom:
//
//     platform::testing::ModalScript script;
//     script.Then([](ModalWindow& w) {           // the dialog under test
//         w.SetText(1006, "abc");
//         w.Close();                              // opens the message box ...
//         w.Escape();                             // ... then Esc
//     }).Then([](ModalWindow& box) {              // ... answered here
//         EXPECT_EQ(box.Text(), "Please enter a number.");
//         box.PressButton(IDOK);
//     });
//     EXPECT_EQ(dlg.DoModal(), IDCANCEL);
//
// A window that opens when no handler is left is recorded in Unexpected()
// and dismissed (Esc for dialogs and boxes, nothing chosen for menus) so a
// test never hangs. Only one script is active at a time; without one, modal
// windows wait for real input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Qt>

#include "platform/types.h"
#include "platform/wnd.h"

class QWidget;
class CDialog;

namespace platform::testing {

enum class ModalKind { Dialog, MessageBox, SystemMenu };

/// What a test sees of one modal window, and how it answers it.
class ModalWindow {
public:
    virtual ~ModalWindow() = default;

    virtual ModalKind Kind() const = 0;
    /// Dialogs: the template ID; 0 otherwise.
    virtual UINT TemplateId() const = 0;
    /// Dialogs: the CDialog; nullptr otherwise.
    virtual CDialog* Dialog() const = 0;
    /// Message boxes: the message; empty otherwise.
    virtual std::string Text() const = 0;
    /// The window title (dialog caption or message-box caption).
    virtual std::string Caption() const = 0;
    /// Message boxes: the MB_ICON* shown (0 for none).
    virtual UINT Icon() const = 0;
    /// Message boxes: the MB_* type (MB_OK, MB_YESNO...).
    virtual UINT BoxType() const = 0;
    /// The owner's widget (nullptr for a window without owner).
    virtual QWidget* Owner() const = 0;
    /// System menus: the items shown, in order.
    virtual std::vector<platform::MenuItem> MenuItems() const = 0;
    /// The window's own widget (the QMenu for a system menu).
    virtual QWidget* Widget() const = 0;
    /// The text of a control (dialogs) by ID.
    virtual std::string ControlText(int id) const = 0;
    /// The ID of the control holding the focus; 0 when none of this window's.
    virtual int FocusId() const = 0;

    /// Sets a control's text as if typed.
    virtual void SetText(int id, const std::string& text) = 0;
    /// Clicks a push button (dialogs and message boxes: IDOK, IDYES...).
    virtual void PressButton(int id) = 0;
    /// A key press and release at the focus (or at the window when nothing
    /// of it has the focus).
    virtual void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) = 0;
    void Enter() { PressKey(Qt::Key_Return); }
    void Escape() { PressKey(Qt::Key_Escape); }
    /// The close box (a close request from the window manager).
    virtual void Close() = 0;
    /// System menus: chooses the item with that command ID.
    virtual void ChooseMenuItem(UINT id) = 0;
    /// Gives a control the focus.
    virtual void Focus(int id) = 0;
};

using ModalHandler = std::function<void(ModalWindow&)>;

/// Installs the seam for its lifetime.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    /// Queues the handler of the next modal window.
    ModalScript& Then(ModalHandler handler);
    /// Handlers not yet used.
    int Pending() const;
    /// Windows that opened with no handler left, each described by its kind
    /// and template ID, text or caption.
    const std::vector<std::string>& Unexpected() const;

    struct State;  ///< opaque; the layer's modal loops read it

private:
    std::unique_ptr<State> m_state;
};

/// The help engine's call, as the layer made it.
struct HelpCall {
    HWND mainWindow;
    std::string helpFile;
    UINT command;
    UINT_PTR data;
};
using HelpEngine = std::function<BOOL(const HelpCall&)>;
/// Replaces the help engine behind WinHelp; an empty engine restores the
/// real one. Returns the previous replacement (empty when none).
HelpEngine SetHelpEngine(HelpEngine engine);

}  // namespace platform::testing
