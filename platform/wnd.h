// CWnd: a window (a dialog or one of its controls) and its messages, and
// CMenu, the system menu a dialog keeps for itself.
//
// Messages are plain virtual calls: SendMessage hands a message to
// WindowProc, which calls the handler named for it (OnCommand, OnSysCommand,
// OnPaint, OnQueryDragIcon, OnClose); a handler that is not overridden ends
// in Default(), the layer's own processing of the message being handled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CMenu;

namespace platform {
class DialogWindow;
struct MenuItem {
    UINT flags = MF_STRING;  ///< MF_STRING or MF_SEPARATOR
    UINT id = 0;
    std::string text;  ///< with its "&" mnemonic marks
};
}  // namespace platform

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    /// The widget, or nullptr while the window does not exist.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    /// The control with that ID in this dialog, or nullptr. The returned
    /// object belongs to the dialog and lives as long as its window.
    CWnd* GetDlgItem(int nID) const;

    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetWindowText(LPCTSTR lpszString);

    /// Delivers a message now and returns its result. Understood: WM_SETTEXT
    /// (lParam: const char*), WM_GETTEXTLENGTH, WM_CLOSE, WM_COMMAND,
    /// WM_SYSCOMMAND, WM_PAINT, WM_QUERYDRAGICON, WM_SETICON,
    /// WM_ICONERASEBKGND (wParam: the HDC), EM_SETSEL and EM_GETSEL (edits).
    /// Others return 0.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    BOOL IsIconic() const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    /// Enables or disables the window; returns TRUE when it was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    /// Gives this window the keyboard focus; returns the window that had it.
    CWnd* SetFocus();
    /// The layer's window (dialog or control) holding the keyboard focus, or nullptr.
    static CWnd* GetFocus();
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;

    /// The window's own system menu (see CMenu), or nullptr when the window
    /// has none (no WS_SYSMENU). bRevert TRUE restores the default items
    /// and returns nullptr.
    CMenu* GetSystemMenu(BOOL bRevert) const;

    /// Sets the big (bBigIcon TRUE) or small window icon; returns the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    /// The dialog-template ID a dialog was built from (also its help ID); 0
    /// for other windows.
    UINT GetDlgCtrlID() const { return m_nControlId; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// The layer's processing of a message (see Default).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Runs the default processing of the message being handled.
    LRESULT Default();

    /// WM_COMMAND: LOWORD(wParam) is the command ID, HIWORD the notification
    /// code; lParam is nonzero for notifications from a control. Returns
    /// TRUE when handled. The base passes commands it does not know to the
    /// application (CWinApp::OnCmdMsg).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    /// WM_SYSCOMMAND. The default moves the window (SC_MOVE), closes it via
    /// WM_CLOSE (SC_CLOSE) or opens the system menu (SC_KEYMENU).
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    /// WM_PAINT, sent while the window paints itself. The default draws
    /// nothing beyond the window's normal appearance.
    virtual void OnPaint();
    /// WM_QUERYDRAGICON. The default returns no cursor.
    virtual HCURSOR OnQueryDragIcon();
    /// WM_CLOSE. The default, for a dialog, sends IDCANCEL.
    virtual void OnClose();

private:
    friend class CDialog;
    friend class platform::DialogWindow;
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<CurrentMessage> m_messages;  // nested SendMessage calls
    UINT m_nControlId = 0;
    CWnd* m_pDialog = nullptr;  // for a control: the dialog that holds it
};

/// A menu of command items and separators, used as a dialog's system menu:
/// it starts with Move (SC_MOVE) and Close (SC_CLOSE); AppendMenu adds
/// items after them. The menu opens on a right click on the dialog's
/// background and on Alt+Space; a chosen item arrives at the dialog's
/// OnSysCommand with its ID. "&" marks an item's mnemonic.
class CMenu {
public:
    CMenu();
    ~CMenu();

    /// Appends a separator (MF_SEPARATOR) or a text item (MF_STRING) with
    /// the command nIDNewItem and text lpszNewItem. Returns FALSE for other
    /// flags or a text item without text.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    int GetMenuItemCount() const;
    /// The command ID at a position; 0 for a separator, -1 (as UINT) when out of range.
    UINT GetMenuItemID(int nPos) const;
    /// The item's text by command (MF_BYCOMMAND) or position (MF_BYPOSITION);
    /// returns its length, 0 when there is no such item.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;

    const std::vector<platform::MenuItem>& Items() const { return m_items; }
    void ResetToDefault();

private:
    std::vector<platform::MenuItem> m_items;
};
