// The layer's hooks for a test driver: what a driver sees of each modal
// window (a dialog, a message box or a system menu) and where it is handed
// the window, and a replacement for the help engine. Without a hook
// installed the layer behaves as it always does; the driver itself
// (platform/testing.h, ModalScript) is a library of its own that only tests
// and tools link, and nothing of it ships.
#pragma once

#include <functional>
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

/// Called once for each modal window, from inside its loop once the window
/// is up and everything queued before it has been delivered. `isOpen` tells
/// whether the window is still up; `dismiss` takes it down (Esc for dialogs
/// and boxes, nothing chosen for menus).
using ModalHook = std::function<void(ModalWindow& window, const std::function<bool()>& isOpen,
                                     const std::function<void()>& dismiss)>;
/// Installs the hook for the modal windows that open from now on (an empty
/// hook: none); a window whose hook was replaced before its turn came is not
/// handed to the new one. Returns the previous hook.
ModalHook SetModalHook(ModalHook hook);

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

/// Replaces what opens a help page's URL (file://...#topic) for the real
/// help engine, which otherwise hands it to the desktop; an empty opener
/// restores that. Returns the previous replacement.
using UrlOpener = std::function<bool(const std::string& url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace platform::testing
