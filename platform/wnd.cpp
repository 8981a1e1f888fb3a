/*
 * Turns messages into virtual calls and carries out their default effect on the Qt widget behind a
 * window. SendMessage pushes the message onto m_messages, WindowProc picks the handler, and the
 * base handlers call Default(), which takes the top of that stack into DefWindowProc. Default()
 * therefore does its work only while a SendMessage on the same object is running. Setters for text
 * and icons travel as messages so overrides can see them, while getters read the widget or its
 * dialog window directly. CMenu at the end is a plain list of items that starts with Move and
 * Close.
 */
#include "platform/wnd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include "platform/app.h"
#include "platform/detail.h"

namespace {

QString TextOf(const QWidget* widget)
{
    // The widget must not be null; callers test m_hWnd first. Whatever is neither an edit, a label
    // nor a button falls through to its window title.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return widget->windowTitle();
}

void SetTextOf(QWidget* widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else
        widget->setWindowTitle(text);
}

}  // namespace

CWnd::CWnd() = default;
CWnd::~CWnd() = default;

CWnd* CWnd::GetDlgItem(int nID) const
{
    // DialogWindowOf can also answer for a control inside a dialog, so the comparison with m_hWnd
    // is what limits the lookup to the dialog itself.
    const platform::DialogWindow* window = platform::DialogWindowOf(m_hWnd);
    if (!window || window != m_hWnd)
        return nullptr;
    return window->Control(nID);
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = m_hWnd ? CString(TextOf(m_hWnd).toStdString()) : CString();
}

int CWnd::GetWindowTextLength() const
{
    // Counts UTF-8 bytes, not characters: "é" gives 2.
    return m_hWnd ? static_cast<int>(TextOf(m_hWnd).toStdString().size()) : 0;
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // Sent as a message so that DefWindowProc can also tell the dialog when the text belongs to a
    // control.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_messages.push_back(CurrentMessage{message, wParam, lParam});
    // The destructor takes the message off again on every way out, including an exception from a
    // handler, so Default() in an outer handler finds its own message on top.
    struct Pop {
        std::vector<CurrentMessage>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{m_messages};
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::Default()
{
    if (m_messages.empty())
        return 0;
    // Copied, because a nested SendMessage in the default processing may grow the vector and move
    // its elements.
    const CurrentMessage m = m_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    platform::DialogWindow* window = platform::DialogWindowOf(m_hWnd);
    // True only for the dialog's own widget; for a control, window is the dialog around it.
    const bool isDialog = window && window == m_hWnd;
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        SetTextOf(m_hWnd, QString::fromUtf8(text ? text : ""));
        if (window && !isDialog)
            window->ControlTextChanged(m_hWnd);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return GetWindowTextLength();
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
            const int length = static_cast<int>(edit->text().size());
            // The cast through a signed type lets a -1 passed in the unsigned wParam arrive as -1.
            const int from = static_cast<int>(static_cast<std::intptr_t>(wParam));
            const int to = static_cast<int>(lParam);
            if (from == 0 && to == -1) {
                edit->selectAll();
            } else if (from < 0) {
                edit->deselect();
            } else {
                // Both ends are held to the text: with 5 characters, from 2 and to 9 become start
                // 2 and end 5, a selection of 3. A negative to also means the end of the text.
                const int start = std::min(from, length);
                const int end = (to < 0 || to > length) ? length : to;
                edit->setSelection(start, end - start);
            }
        }
        return 0;
    case EM_GETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
            // Start goes in the low word and end in the high word: a selection from 2 to 5 gives
            // 0x00050002. Without a selection both are the cursor position.
            return static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
        }
        return 0;
    case WM_SETICON:
        if (isDialog)
            return reinterpret_cast<LRESULT>(
                window->SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
        return 0;
    case WM_ICONERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (dc && dc->painter)
            dc->painter->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // Clears the low four bits first, so 0xF012 is handled as SC_MOVE (0xF010).
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_MOVE:
            if (isDialog)
                window->StartKeyboardMove();
            return 0;
        case SC_CLOSE:
            // Goes back through SendMessage so that an overridden OnClose decides what closing
            // does.
            SendMessage(WM_CLOSE);
            return 0;
        case SC_KEYMENU:
            if (isDialog)
                window->OpenSystemMenu(m_hWnd->mapToGlobal(QPoint(0, 0)));
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    // Only clicks reach the application. An EN_CHANGE has 0x0300 in the high word and is reported
    // as not handled.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(LOWORD(wParam)) : FALSE;
}

void CWnd::OnSysCommand(UINT /*nID*/, LPARAM /*lParam*/)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}

void CWnd::OnClose()
{
    Default();
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd && m_hWnd->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    // Read before the change, since the return value describes the earlier state. Qt also reports
    // a widget as disabled when its parent is.
    const BOOL wasDisabled = m_hWnd->isEnabled() ? FALSE : TRUE;
    m_hWnd->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    return platform::WndOf(QApplication::focusWidget());
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, m_hWnd ? m_hWnd->width() : 0, m_hWnd ? m_hWnd->height() : 0};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    if (!m_hWnd) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    // A top-level window is measured with its frame, a control by its place on the screen.
    // QRect::right() is one less than left plus width, so the exclusive edge is computed: left 10
    // and width 100 give 110.
    const QRect r = m_hWnd->isWindow() ? m_hWnd->frameGeometry()
                                       : QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    platform::DialogWindow* window = platform::DialogWindowOf(m_hWnd);
    if (!window || window != m_hWnd)
        return nullptr;
    CMenu* menu = window->SystemMenu();
    if (menu && bRevert) {
        // Reverting drops every appended item and returns no menu, even though one exists.
        menu->ResetToDefault();
        return nullptr;
    }
    return menu;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    const platform::DialogWindow* window = platform::DialogWindowOf(m_hWnd);
    return window && window == m_hWnd ? window->Icon(bBigIcon != FALSE) : nullptr;
}

CMenu::CMenu()
{
    ResetToDefault();
}

CMenu::~CMenu() = default;

void CMenu::ResetToDefault()
{
    m_items = {platform::MenuItem{MF_STRING, SC_MOVE, "&Move"},
               platform::MenuItem{MF_STRING, SC_CLOSE, "&Close\tAlt+F4"}};
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (nFlags & MF_SEPARATOR) {
        m_items.push_back(platform::MenuItem{MF_SEPARATOR, 0, std::string()});
        return TRUE;
    }
    // MF_STRING is 0, so this refuses every flag other than the separator handled above.
    if (nFlags != MF_STRING || !lpszNewItem)
        return FALSE;
    m_items.push_back(platform::MenuItem{MF_STRING, static_cast<UINT>(nIDNewItem), lpszNewItem});
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return static_cast<int>(m_items.size());
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_items[static_cast<std::size_t>(nPos)].id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Emptied first, so a failed lookup leaves no old text behind.
    rString.Empty();
    const platform::MenuItem* found = nullptr;
    if (nFlags & MF_BYPOSITION) {
        if (nIDItem < m_items.size())
            found = &m_items[nIDItem];
    } else {
        // Skipping separators keeps a search for ID 0 from matching one. With duplicate IDs the
        // first item wins.
        for (const platform::MenuItem& item : m_items)
            if (item.flags == MF_STRING && item.id == nIDItem) {
                found = &item;
                break;
            }
    }
    if (!found)
        return 0;
    rString = found->text.c_str();
    return rString.GetLength();
}
