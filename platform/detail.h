// The layer's internals shared between its source files; not for
// application code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "platform/dialog.h"
#include "platform/resource_registry.h"
#include "platform/test_hooks.h"

class QPainter;
class QMenu;
class QEventLoop;

namespace platform {

struct IconData {
    std::vector<IconImage> images;
    /// The image nearest to size x size, scaled to it.
    QImage ImageAt(int size) const;
    QIcon ToQIcon() const;
};

struct PaintContext {
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    QImage scratch;
};

/// The top-level widget of a CDialog: builds the controls from the
/// template, applies the dialog manager's keys and turns Qt's events into
/// the dialog's messages.
class DialogWindow : public QWidget {
public:
    DialogWindow(CDialog& dialog, const DialogTemplate& dialogTemplate);
    ~DialogWindow() override;

    CDialog& Dialog() const { return m_dialog; }
    const DialogTemplate& Template() const { return m_template; }
    CWnd* Control(int id) const;
    int IdOf(const QWidget* widget) const;
    /// A control's text was set: the control a static names, and an alert's
    /// text, follow it.
    void ControlTextChanged(const QWidget* control);
    /// The tab stops (visible, enabled, WS_TABSTOP) in template order.
    std::vector<QWidget*> TabStops() const;
    void FocusFirstTabStop();
    CMenu* SystemMenu() { return m_hasSystemMenu ? &m_systemMenu : nullptr; }
    void OpenSystemMenu(QPoint globalPos);
    /// The system menu's Move by keyboard: the arrow keys move the window
    /// (8 pixels, 1 with Ctrl), Enter ends there, Esc puts it back where it
    /// was; a click or losing activation ends it where it is. No key of the
    /// move reaches the dialog.
    void StartKeyboardMove();
    bool InPaint() const { return m_inPaint; }
    HICON SetIcon(HICON icon, bool big);
    HICON Icon(bool big) const { return big ? m_bigIcon : m_smallIcon; }

    /// Runs fn, reporting an exception that leaves it in a message box.
    static void Guarded(const std::function<void()>& fn);

    /// Runs the window modally over `owner`: placed, shown, activated and
    /// holding activation and keys the way message boxes do.
    void ShowModal(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    bool HandleMoveKey(QKeyEvent* event);
    void EndKeyboardMove(bool putBack);
    void Command(int id, WORD code, QWidget* from);

    struct ControlEntry {
        int id;
        DWORD style;
        QWidget* widget;
        std::unique_ptr<CWnd> wnd;
        QWidget* labels = nullptr;  // a text static: the control it names
    };
    void NameFromLabel(const ControlEntry& label);
    void DescribeAlert();
    CDialog& m_dialog;
    const DialogTemplate& m_template;
    std::vector<ControlEntry> m_controls;
    CMenu m_systemMenu;
    bool m_hasSystemMenu = false;
    bool m_inPaint = false;
    bool m_moving = false;
    QPoint m_moveStart;
    QPointer<QWidget> m_owner;
    bool m_frameKnown = false;  // placed with the frame the window manager drew
    QMargins m_assumedFrame;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
};

/// The DialogWindow a widget belongs to, or nullptr.
DialogWindow* DialogWindowOf(const QWidget* widget);
/// The CWnd standing for a widget (a dialog or a control), or nullptr.
CWnd* WndOf(const QWidget* widget);

/// The modal windows open now, innermost last.
std::vector<QPointer<QWidget>>& ModalStack();
/// Whether another client destroyed this window's native window (the
/// window manager or a tool such as xdotool). Its modal loop has ended.
bool IsGone(const QWidget* window);
/// Watches for modal windows destroyed from outside (installed once, on the
/// first modal window): such a window's modal loop ends, and so does every
/// modal window above it.
void WatchForDestroyedWindows();
/// The main window's last active pop-up: the innermost open modal window,
/// else the main window's widget, else nullptr.
QWidget* LastActivePopup();
/// Makes a window the active one and gives it the focus it had.
void ActivateWindow(QWidget* window);

/// The owner of a modal window, disabled while that window is up. It takes
/// no input but keeps its look: its fields and texts are not greyed, since
/// the user reads them while answering the modal window. Disabling a window
/// takes the focus from its controls, so the control that held it is
/// remembered and gets it back when the owner is enabled again.
class DisabledOwner {
public:
    explicit DisabledOwner(QWidget* owner);
    /// Enables the owner again (if this disabled it) and gives the focus
    /// back to the control that had it.
    void Restore();

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focus;
    bool m_disabled = false;
    bool m_hadOwnPalette = false;
    QPalette m_palette;
};
/// The owner for a window opened with `parent` (may be null): the parent's
/// top-level widget, else the main window's last active pop-up.
QWidget* OwnerFor(CWnd* parent, const CWnd* self);
/// Centres `window` (already sized) with its frame over `owner`'s frame or
/// in the work area. Before the window is mapped its frame is unknown: the
/// owner's frame stands in for it. Returns the frame margins used.
QMargins PlaceWindow(QWidget* window, QWidget* owner);
/// Ties `window` to `owner` as a transient window without making it a child
/// (a child would be disabled with its owner).
void SetOwner(QWidget* window, QWidget* owner);

/// Runs a nested event loop until `isOpen` turns false. When a test seam is
/// active, `view` is handed to it from inside the loop; a window the seam
/// leaves open is dismissed with `dismiss`.
void RunModalLoop(testing::ModalWindow& view, const std::function<bool()>& isOpen,
                  const std::function<void()>& dismiss, QEventLoop& loop);

/// Sends a key press and release to `target`.
void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers);

/// Makes the windows built from templates dialogs to assistive technology,
/// or alerts when their template says so (idempotent).
void InstallAccessibleFactory();

/// Registers the layer's own strings (idempotent).
void RegisterLayerStrings();

/// Converts a static control's text: a single "&" goes, "&&" shows one "&".
std::string StripMnemonics(const std::string& text);

}  // namespace platform
