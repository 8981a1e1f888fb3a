/*
 * Turns a dialog template into a live Qt window and translates Qt's events into the messages a
 * CDialog handles. The constructor builds the controls in template order, and naming, tab order
 * and alert text all rely on that order. Key presses pass through the event filter to HandleKey,
 * which moves the focus or sends a command; clicks and text changes arrive through Command. Each
 * message sent to a dialog from here goes through Guarded, so a handler's exception does not reach
 * Qt. The free functions keep the stack of open modal windows, which decides owners and activation
 * and which loops end when a native window is destroyed from outside.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <QWindow>

#include "platform/app.h"
#include "platform/detail.h"
#include "platform/layout.h"
#include "platform/paint.h"

namespace platform {
namespace {

// Name of the dynamic property that carries a control's template ID on its widget. Lookups in this
// file use m_controls instead.
constexpr const char* kControlIdProperty = "platformControlId";

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

/// Keeps a single-line edit on one line. Its text never holds a line break,
/// so the first one in a changed text came with the text just inserted,
/// which ends at the cursor: the rest of that text, from its first line
/// break, goes. A pasted spreadsheet cell ("-25\n") thus reads "-25", and a
/// pasted column its first cell.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Edits the text in place and reports it as acceptable in every case, so no input is refused,
    // just shortened. Example: "12" with the cursor after the 1 receives "-25\n7", giving
    // "1-25\n72" with pos 6. The break is at 4, so two characters go and "1-252" remains with pos
    // 4.
    State validate(QString& input, int& pos) const override
    {
        const auto first = std::find_if(input.cbegin(), input.cend(), IsLineBreak);
        if (first == input.cend())
            return Acceptable;
        const int at = static_cast<int>(first - input.cbegin());
        if (at < pos) {
            input.remove(at, pos - at);
            pos = at;
        }
        // Breaks at or after the cursor did not come with inserted text that ends there, so just
        // the break characters go and the text around them stays. The cursor is then clamped to
        // the shorter text.
        input.erase(std::remove_if(input.begin(), input.end(), IsLineBreak), input.end());
        pos = std::min(pos, static_cast<int>(input.size()));
        return Acceptable;
    }
};

// Creates the widget with its content and class-specific look. Geometry, focus policy, visibility
// and enabling are left to the constructor, which applies them alike to every control class. The
// parent owns the result.
QWidget* MakeControl(const DialogItemTemplate& item, QWidget* parent)
{
    // The low 16 bits hold styles whose meaning depends on the control class; general window
    // styles such as WS_BORDER are tested on the full value.
    const DWORD low = item.style & 0xFFFF;
    switch (item.controlClass) {
    case ControlClass::Button: {
        auto* button = new QPushButton(QString::fromStdString(item.text), parent);
        // Enter is decided in HandleKey, not by Qt's default-button logic. The default flag set
        // next affects how the button is drawn, while Enter without a focused button sends IDOK
        // whichever button carries it.
        button->setAutoDefault(false);
        button->setDefault((low & 0x000F) == BS_DEFPUSHBUTTON);
        // Unlike NoContextMenu, this policy does not pass the request on to the parent, so a right
        // click on a button does not open the system menu.
        button->setContextMenuPolicy(Qt::PreventContextMenu);
        return button;
    }
    case ControlClass::Edit: {
        auto* edit = new QLineEdit(parent);
        // Installed before the text is set, so the template's text goes through it too. The edit
        // is its parent and deletes it.
        edit->setValidator(new SingleLineValidator(edit));
        edit->setText(QString::fromStdString(item.text));
        edit->setFrame((item.style & WS_BORDER) != 0);
        edit->setReadOnly((low & ES_READONLY) != 0);
        // The alignment is a two-bit value, not a set of flags, so it is masked and compared; any
        // value other than centre or right means left.
        const DWORD align = low & 0x0003;
        edit->setAlignment((align == ES_CENTER  ? Qt::AlignHCenter
                            : align == ES_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                           Qt::AlignVCenter);
        return edit;
    }
    case ControlClass::Static: {
        auto* label = new QLabel(parent);
        // Without this QLabel would guess the format and could render text that looks like markup
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        const DWORD type = low & SS_TYPEMASK;
        if (type == SS_ICON) {
            // An icon that is not registered leaves the label empty but still present, so the
            // control keeps its place and ID. The template text of an icon static is not used.
            if (HICON icon = FindIcon(item.iconId)) {
                const int size = GetSystemMetrics(SM_CXICON);
                label->setPixmap(QPixmap::fromImage(icon->ImageAt(size)));
            }
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        // With SS_NOPREFIX an ampersand is ordinary text and stays as written.
        label->setText(QString::fromStdString((low & SS_NOPREFIX) ? item.text : StripMnemonics(item.text)));
        label->setWordWrap(type != SS_LEFTNOWORDWRAP);
        label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                             : type == SS_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                            Qt::AlignTop);
        return label;
    }
    }
    // A class outside the three above still yields a widget, so the control list keeps one entry
    // for each template item.
    return new QWidget(parent);
}

// CustomizeWindowHint switches off the default decorations, so the title, close, minimise and
// maximise hints appear just when the template's styles ask for them.
Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle)
{
    // A dialog window is transient (for its owner, else for the whole
    // application), and taskbars and window switchers leave transient
    // windows out; WS_EX_APPWINDOW asks for a taskbar button of its own, so
    // such a dialog is an ordinary top-level window.
    Qt::WindowFlags flags =
        ((exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    // WS_CAPTION is a combination of two style bits, so both must be set; a plain non-zero test
    // would give a title bar to a window that merely has a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    // The minimise and maximise buttons depend on WS_SYSMENU as well: without it their own styles
    // have no effect.
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

}  // namespace

// Builds the whole window without showing it. The template is kept by reference, so it must
// outlive the window.
DialogWindow::DialogWindow(CDialog& dialog, const DialogTemplate& dialogTemplate)
    : QWidget(nullptr, FlagsFor(dialogTemplate.style, dialogTemplate.exStyle)), m_dialog(dialog), m_template(dialogTemplate)
{
    InstallAccessibleFactory();  // before anything asks what this window is
    // The CDialog owns this window through a unique_ptr; if Qt deleted it on close, it would be
    // deleted twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromStdString(dialogTemplate.caption));
    // The font comes before any geometry: dialog units are measured from it, and the client size
    // and every control rectangle are converted with those units.
    const QFont font = DialogFontFor(dialogTemplate.font);
    setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);
    const QRect client = MapDialogRect(units, 0, 0, dialogTemplate.cx, dialogTemplate.cy);
    if (dialogTemplate.style & WS_THICKFRAME)
        resize(client.size());
    else
        setFixedSize(client.size());
    m_hasSystemMenu = (dialogTemplate.style & WS_SYSMENU) != 0;
    // The window filters its own events as well as its controls', so HandleKey sees a key before
    // QWidget's own handling, which would otherwise use Tab for Qt's focus chain.
    installEventFilter(this);

    for (const DialogItemTemplate& item : dialogTemplate.items) {
        QWidget* widget = MakeControl(item, this);
        QRect rect = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
        // An icon static takes the system icon size; the template decides just its position.
        if (item.controlClass == ControlClass::Static && (item.style & SS_TYPEMASK) == SS_ICON)
            rect.setSize(QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
        widget->setGeometry(rect);
        widget->setProperty(kControlIdProperty, item.id);
        // A tab stop takes focus by Tab and by click. Other controls take it by click alone,
        // except statics, which take none.
        widget->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus
                               : item.controlClass == ControlClass::Static ? Qt::NoFocus
                                                                           : Qt::ClickFocus);
        widget->setVisible((item.style & WS_VISIBLE) != 0);
        widget->setEnabled((item.style & WS_DISABLED) == 0);
        widget->installEventFilter(this);

        // The entry owns this CWnd, while m_hWnd merely borrows the widget, which belongs to the
        // window. The destructor depends on this split.
        auto wnd = std::make_unique<CWnd>();
        wnd->m_hWnd = widget;
        wnd->m_nControlId = static_cast<UINT>(item.id);
        wnd->m_pDialog = &m_dialog;
        const int id = item.id;
        // Connected after MakeControl has set the initial text, so building the window sends no
        // EN_CHANGE. The ID is captured by value because the lambda outlives the loop variable.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            connect(button, &QPushButton::clicked, this,
                    [this, id, button] { Command(id, BN_CLICKED, button); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id, edit] { Command(id, EN_CHANGE, edit); });
        }
        m_controls.push_back(ControlEntry{item.id, item.style, widget, std::move(wnd)});
    }

    // A control without text of its own is named by the static just before
    // it in the template; a static with an icon names nothing.
    for (std::size_t i = 1; i < m_controls.size(); ++i) {
        // The same index serves both lists because the loop above adds exactly one entry for each
        // item, in order.
        const DialogItemTemplate& item = dialogTemplate.items[i];
        const DialogItemTemplate& before = dialogTemplate.items[i - 1];
        const bool unlabelled = item.controlClass == ControlClass::Edit ||
                                (item.controlClass == ControlClass::Button && item.text.empty());
        if (unlabelled && before.controlClass == ControlClass::Static &&
            (before.style & SS_TYPEMASK) != SS_ICON) {
            // Remembering the link lets ControlTextChanged rename the control later, when the
            // static's text changes.
            m_controls[i - 1].labels = m_controls[i].widget;
            NameFromLabel(m_controls[i - 1]);
        }
    }
    if (dialogTemplate.alert)
        DescribeAlert();
}

// Copies the static's current text to the control it names. An entry that is not a label, or names
// nothing, is left alone, so callers need not check first.
void DialogWindow::NameFromLabel(const ControlEntry& label)
{
    if (auto* text = qobject_cast<QLabel*>(label.widget); text && label.labels)
        label.labels->setAccessibleName(text->text());
}

void DialogWindow::DescribeAlert()
{
    // What an alert says: its static texts, in template order.
    QStringList texts;
    // Statics without text, such as icons, are skipped and add no blank line. The description is
    // rebuilt whole on each call, so it can be refreshed after any text change.
    for (const ControlEntry& entry : m_controls)
        if (auto* label = qobject_cast<QLabel*>(entry.widget); label && !label->text().isEmpty())
            texts.append(label->text());
    setAccessibleDescription(texts.join(QLatin1Char('\n')));
}

void DialogWindow::ControlTextChanged(const QWidget* control)
{
    for (const ControlEntry& entry : m_controls)
        if (entry.widget == control)
            NameFromLabel(entry);
    if (m_template.alert)
        DescribeAlert();
}

// The CWnd objects go with m_controls, before the QWidget base deletes the child widgets. Clearing
// the handles first means that no control's CWnd still points at a widget while it is torn down.
DialogWindow::~DialogWindow()
{
    for (ControlEntry& entry : m_controls)
        entry.wnd->m_hWnd = nullptr;
}

// With duplicate IDs the first in template order wins. The window keeps ownership, so the pointer
// is valid no longer than the window.
CWnd* DialogWindow::Control(int id) const
{
    for (const ControlEntry& entry : m_controls)
        if (entry.id == id)
            return entry.wnd.get();
    return nullptr;
}

// Returns 0 for a widget that is not one of the controls; WndOf relies on that value to go on
// searching.
int DialogWindow::IdOf(const QWidget* widget) const
{
    for (const ControlEntry& entry : m_controls)
        if (entry.widget == widget)
            return entry.id;
    return 0;
}

std::vector<QWidget*> DialogWindow::TabStops() const
{
    std::vector<QWidget*> stops;
    // isHidden is asked rather than isVisible: before the window is shown no child counts as
    // visible, yet a first tab stop must already be found then. A disabled window yields an empty
    // list, since its children are disabled with it.
    for (const ControlEntry& entry : m_controls)
        if ((entry.style & WS_TABSTOP) && !entry.widget->isHidden() && entry.widget->isEnabled())
            stops.push_back(entry.widget);
    return stops;
}

void DialogWindow::FocusFirstTabStop()
{
    const std::vector<QWidget*> stops = TabStops();
    if (!stops.empty())
        stops.front()->setFocus(Qt::TabFocusReason);
}

// Swaps one of the two slots and returns its former icon, then rebuilds the Qt icon from both, so
// setting the small icon does not lose the big one. With both slots null the window's icon is
// cleared.
HICON DialogWindow::SetIcon(HICON icon, bool big)
{
    HICON& slot = big ? m_bigIcon : m_smallIcon;
    HICON previous = slot;
    slot = icon;
    QIcon qicon;
    for (HICON each : {m_bigIcon, m_smallIcon})
        if (each)
            for (const IconImage& image : each->images) {
                const QImage qimage = each->ImageAt(image.width);
                if (!qimage.isNull())
                    qicon.addPixmap(QPixmap::fromImage(qimage));
            }
    setWindowIcon(qicon);
    // The main window's icon is the application's: every window that sets
    // none of its own (warnings, the About box, message boxes) carries it.
    if (AfxGetMainWnd() == &m_dialog)
        QApplication::setWindowIcon(qicon);
    return previous;
}

// Returns normally after a caught exception, so the caller's next statements still run. bad_alloc
// is caught before std::exception, its base, because the first matching handler is taken. An
// exception with an empty text gets the general failure message.
void DialogWindow::Guarded(const std::function<void()>& fn)
{
    // A handler's exception must not unwind through Qt's event delivery:
    // it is reported and the window goes on.
    try {
        fn();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(AFX_IDP_FAILED_MEMORY_ALLOC, MB_ICONEXCLAMATION);
    } catch (const std::exception& e) {
        if (e.what() && *e.what())
            AfxMessageBox(e.what(), MB_ICONEXCLAMATION);
        else
            AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONEXCLAMATION);
    } catch (...) {
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONEXCLAMATION);
    }
}

// Sends WM_COMMAND with the ID in the low word and the notification code in the high word. The
// cast keeps 16 bits, so an ID of -1 arrives as 65535. A null from marks a command made by Enter
// or Esc rather than by a control; the exchange lock does not hold those back.
void DialogWindow::Command(int id, WORD code, QWidget* from)
{
    if (!isEnabled())
        return;
    // Notifications from the controls are dropped while an exchange runs,
    // so no control handler runs in the middle of it.
    if (from && m_dialog.m_bLockNotify)
        return;
    Guarded([&] {
        m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                             reinterpret_cast<LPARAM>(from));
    });
}

// Returns true when the key is used up. A declined key goes on to the control and may come here
// again through its parents and keyPressEvent, so the paths that return false must have no side
// effects.
bool DialogWindow::HandleKey(QKeyEvent* event)
{
    if (m_moving)
        return HandleMoveKey(event);
    // Other flags, such as the one for the keypad, are masked out so that they do not spoil the
    // comparisons with NoModifier below.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The application's focus may be nowhere or in another window; then the control this window
    // remembers as focused counts.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || DialogWindowOf(focus) != this)
        focus = focusWidget();
    auto* focusButton = qobject_cast<QPushButton*>(focus);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        if (focusButton)
            Command(IdOf(focusButton), BN_CLICKED, focusButton);
        else
            Command(IDOK, BN_CLICKED, nullptr);
        return true;
    case Qt::Key_Escape:
        if (mods != Qt::NoModifier)
            return false;
        Command(IDCANCEL, BN_CLICKED, nullptr);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        // Computed afresh for each key, so controls hidden or disabled by a handler are passed
        // over. With no stops the key is still consumed, which keeps Qt from moving the focus
        // itself.
        const std::vector<QWidget*> stops = TabStops();
        if (stops.empty())
            return true;
        const bool back = event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        // The list's size stands for "focus is not on a tab stop"; Tab then goes to the first stop
        // and Shift+Tab to the last.
        std::size_t index = stops.size();
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == focus)
                index = i;
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero.
        // With three stops, going back from 0 gives (0 + 2) % 3 = 2, and going forward from 2
        // gives 3 % 3 = 0.
        std::size_t next;
        if (index == stops.size())
            next = back ? stops.size() - 1 : 0;
        else
            next = back ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
        stops[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // The whole text is selected so that typing replaces it, even when the edit is the sole
        // stop and already has the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(stops[next]))
            edit->selectAll();
        return true;
    }
    case Qt::Key_F1:
        if (mods != Qt::NoModifier)
            return false;  // Shift, Ctrl or Alt with F1: no help
        Guarded([] {
            if (CWnd* main = AfxGetMainWnd())
                main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
        });
        return true;
    // Plain Space is declined, so it reaches the focused control: a button is pressed by it and an
    // edit receives a blank.
    case Qt::Key_Space:
        if (mods == Qt::AltModifier && m_hasSystemMenu) {
            Guarded([this] { m_dialog.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' '); });
            return true;
        }
        return false;
    case Qt::Key_F4:
        // Sends the same message as closeEvent, so the keyboard and the close box share one path
        // through the dialog.
        if (mods == Qt::AltModifier) {
            Guarded([this] { m_dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
            return true;
        }
        return false;
    case Qt::Key_F10:
    case Qt::Key_Menu:
        // The context-menu keys open the system menu too: desktops keep
        // Alt+Space for their own window menu.
        if (mods != (event->key() == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier) || !m_hasSystemMenu)
            return false;
        Guarded([this] { m_dialog.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' '); });
        return true;
    default:
        return false;
    }
}

// Returns once the window is up; the modal loop is not run here. The frame margins used for
// placing it are kept so that event() can tell whether they were right.
void DialogWindow::ShowModal(QWidget* owner)
{
    m_owner = owner;
    m_assumedFrame = PlaceWindow(this, owner);
    // Modal for the whole application, as message boxes are: a click on
    // the disabled owner hands activation back to this window, so Enter
    // and Esc keep reaching it, under any window manager or none.
    setWindowModality(Qt::ApplicationModal);
    show();
    if (m_template.alert) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // Must follow show(), because ActivateWindow ignores a window that is not visible.
    ActivateWindow(this);
}

bool DialogWindow::event(QEvent* event)
{
    // Under a window manager the frame is known only once the window is
    // mapped: then it is centred again with its frame, once, unless the
    // user has moved it already.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::UpdateRequest:
    case QEvent::Paint:
        if (!m_frameKnown && isVisible()) {
            const QWindow* handle = windowHandle();
            const QMargins frame = handle ? handle->frameMargins() : QMargins();
            // Empty margins mean that no frame has been reported yet, so the check is repeated on
            // later events. A window that gets no frame stays where ShowModal put it.
            if (!frame.isNull()) {
                // Set before PlaceWindow, whose setGeometry can raise Move and come back into this
                // function.
                m_frameKnown = true;
                // If the assumed frame was right, the window is already centred and a second
                // placement would do nothing useful.
                if (frame != m_assumedFrame)
                    PlaceWindow(this, m_owner);
            }
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DialogWindow::StartKeyboardMove()
{
    if (!isVisible() || isMinimized())
        return;
    m_frameKnown = true;  // where the user puts it, it stays
    m_moving = true;
    // pos() and move() both count from the frame's corner, so moving back to this point restores
    // the position exactly.
    m_moveStart = pos();
}

// Does nothing when no move is under way, so the event filter can call it on any click or
// deactivation.
void DialogWindow::EndKeyboardMove(bool putBack)
{
    if (!m_moving)
        return;
    m_moving = false;
    if (putBack)
        move(m_moveStart);
}

// Returns true for every key, so during a move Enter and Esc end the move instead of sending IDOK
// or IDCANCEL. Two presses of Right and one of Ctrl+Right shift the window by 8 + 8 + 1 = 17
// pixels.
bool DialogWindow::HandleMoveKey(QKeyEvent* event)
{
    const int step = (event->modifiers() & Qt::ControlModifier) ? 1 : 8;
    switch (event->key()) {
    case Qt::Key_Left:
        move(pos() + QPoint(-step, 0));
        break;
    case Qt::Key_Right:
        move(pos() + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        move(pos() + QPoint(0, -step));
        break;
    case Qt::Key_Down:
        move(pos() + QPoint(0, step));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndKeyboardMove(false);
        break;
    case Qt::Key_Escape:
        EndKeyboardMove(true);
        break;
    default:
        break;  // every other key waits until the move is over
    }
    return true;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!isEnabled())
            return true;  // a disabled window takes no keys
        return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
        // The X server's Menu key comes as a keyboard context menu and then
        // as the key press, which opens the system menu: a field must not
        // open its own menu as well (a right click still does).
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
               m_hasSystemMenu;
    case QEvent::MouseButtonPress:
        // A click ends the move but is not consumed: it still reaches the control under it.
        EndKeyboardMove(false);
        break;
    case QEvent::WindowDeactivate:
        if (watched == this)
            EndKeyboardMove(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QWidget::keyPressEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* /*event*/)
{
    // InPaint() reports this flag while the WM_PAINT handler runs. Guarded catches what the
    // handler throws, so the flag is reset afterwards.
    m_inPaint = true;
    Guarded([this] { m_dialog.SendMessage(WM_PAINT); });
    m_inPaint = false;
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The window goes only through EndDialog; a close request is WM_CLOSE.
    event->ignore();
    if (!isEnabled())
        return;
    Guarded([this] { m_dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
}

// Serves right clicks on the window and on children that pass the request up. Keyboard requests
// are stopped in the event filter when there is a system menu.
void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_hasSystemMenu || !isEnabled())
        return;
    OpenSystemMenu(event->globalPos());
}

namespace {

// Presents the open system menu to a test seam through the interface shared by modal windows.
// Members that concern dialogs or message boxes return empty values or do nothing. It holds
// references to locals of OpenSystemMenu and must not outlive that call.
class MenuView : public testing::ModalWindow {
public:
    MenuView(QMenu& menu, std::vector<MenuItem> items, QWidget* owner, UINT& chosen)
        : m_menu(menu), m_items(std::move(items)), m_owner(owner), m_chosen(chosen)
    {
    }
    testing::ModalKind Kind() const override { return testing::ModalKind::SystemMenu; }
    UINT TemplateId() const override { return 0; }
    CDialog* Dialog() const override { return nullptr; }
    std::string Text() const override { return {}; }
    std::string Caption() const override { return {}; }
    UINT Icon() const override { return 0; }
    UINT BoxType() const override { return 0; }
    QWidget* Owner() const override { return m_owner; }
    std::vector<MenuItem> MenuItems() const override { return m_items; }
    QWidget* Widget() const override { return &m_menu; }
    std::string ControlText(int) const override { return {}; }
    int FocusId() const override { return 0; }
    void SetText(int, const std::string&) override {}
    void PressButton(int) override {}
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) override
    {
        SendKey(&m_menu, key, modifiers);
    }
    void Close() override { m_menu.close(); }
    void ChooseMenuItem(UINT id) override
    {
        for (QAction* action : m_menu.actions())
            if (!action->isSeparator() && action->data().toUInt() == id) {
                // The choice is stored by hand because closing the menu does not trigger an
                // action. An ID that is not in the menu leaves it open.
                m_chosen = id;
                m_menu.close();
                return;
            }
    }
    void Focus(int) override {}

private:
    QMenu& m_menu;
    std::vector<MenuItem> m_items;
    QWidget* m_owner;
    UINT& m_chosen;
};

}  // namespace

// Builds a menu from the stored items, runs it in a nested loop and sends the chosen ID as
// WM_SYSCOMMAND.
void DialogWindow::OpenSystemMenu(QPoint globalPos)
{
    QMenu menu;
    for (const MenuItem& item : m_systemMenu.Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        // "Text\tShortcut": the part after the tab is shown as a hint only.
        const QString text = QString::fromStdString(item.text);
        // For "Close\tAlt+F4" this takes "Close", and the part after the tab becomes the shortcut
        // shown beside it.
        QAction* action = menu.addAction(text.section(QLatin1Char('\t'), 0, 0));
        if (text.contains(QLatin1Char('\t')))
            action->setShortcut(QKeySequence(text.section(QLatin1Char('\t'), 1)));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setData(item.id);
    }
    // 0 means that nothing was chosen, as after Esc or a click elsewhere; no message is sent then.
    UINT chosen = 0;
    connect(&menu, &QMenu::triggered, &menu,
            [&chosen](QAction* action) { chosen = action->data().toUInt(); });
    QEventLoop loop;
    // aboutToHide comes while the menu is still visible. Queuing the quit lets the current event
    // finish first, so by then the menu is hidden and a picked action has set chosen.
    connect(&menu, &QMenu::aboutToHide, &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    menu.popup(globalPos);
    MenuView view(menu, m_systemMenu.Items(), this, chosen);
    RunModalLoop(view, [&menu] { return menu.isVisible(); }, [&menu] { menu.close(); }, loop);
    // Sent after the menu's loop has ended, so a handler that opens a window or ends the dialog
    // does not run inside that loop.
    if (chosen != 0)
        Guarded([this, chosen] { m_dialog.SendMessage(WM_SYSCOMMAND, chosen, 0); });
}

DialogWindow* DialogWindowOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return dynamic_cast<DialogWindow*>(widget->window());
}

// Climbs from the widget through its parents to the first one that is a control, so a widget
// nested inside a control yields that control. Where none is found, the dialog itself is the
// answer; outside a DialogWindow the result is null.
CWnd* WndOf(const QWidget* widget)
{
    DialogWindow* window = DialogWindowOf(widget);
    if (!window)
        return nullptr;
    if (widget == window)
        return &window->Dialog();
    const int id = window->IdOf(widget);
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (window->IdOf(w) != 0)
            return window->Control(window->IdOf(w));
    return id ? window->Control(id) : &window->Dialog();
}

// Entries turn null when their window is deleted, so each user of the stack must check them.
std::vector<QPointer<QWidget>>& ModalStack()
{
    static std::vector<QPointer<QWidget>> stack;
    return stack;
}

// Searches from the innermost window outward, skipping those deleted or hidden.
QWidget* LastActivePopup()
{
    auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

void ActivateWindow(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    // The platform's activation arrives later through the event queue;
    // making it now gives the focus at once, so keys and focus queries
    // that follow see the window as active.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QApplication::setActiveWindow(window);
#endif
}

DisabledOwner::DisabledOwner(QWidget* owner) : m_owner(owner)
{
    // An owner that is already disabled is left alone and m_disabled stays false. With nested
    // modal windows, just the object that disabled the owner enables it again.
    if (!owner || !owner->isEnabled())
        return;
    // Read before the owner is disabled, because disabling moves the focus away.
    m_focus = owner->focusWidget();
    // Disabled, but drawn in the colours it has when enabled: its children
    // inherit the palette.
    m_hadOwnPalette = owner->testAttribute(Qt::WA_SetPalette);
    m_palette = owner->palette();
    QPalette unchanged = m_palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // Copies each role's inactive brush into the disabled group, so disabled text is drawn as
        // in an enabled window without activation.
        unchanged.setBrush(QPalette::Disabled, r, m_palette.brush(QPalette::Inactive, r));
    }
    owner->setPalette(unchanged);
    owner->setEnabled(false);
    m_disabled = true;
}

// Enables before setting the focus, since a disabled control cannot take it. A second call does
// nothing, and neither does a call after the owner was deleted.
void DisabledOwner::Restore()
{
    if (!m_disabled || !m_owner)
        return;
    m_disabled = false;
    m_owner->setEnabled(true);
    // An empty palette removes the one set above, so an owner that had none of its own inherits
    // again.
    m_owner->setPalette(m_hadOwnPalette ? m_palette : QPalette());
    // Back where the user left it, its text and selection as they were.
    if (m_focus && m_focus->window() == m_owner && m_focus->isEnabled())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget* OwnerFor(CWnd* parent, const CWnd* self)
{
    QWidget* owner = nullptr;
    if (parent && parent->GetSafeHwnd())
        owner = parent->GetSafeHwnd()->window();
    else
        owner = LastActivePopup();
    // Happens when the main window itself is being opened: it is then its own last active pop-up,
    // and a window cannot own itself.
    if (owner && self && owner == self->GetSafeHwnd())
        return nullptr;
    return owner;
}

namespace {

QMargins FrameMarginsOf(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

}  // namespace

QMargins PlaceWindow(QWidget* window, QWidget* owner)
{
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    QRect around;
    if (owner && owner->isVisible() && !owner->isMinimized())
        around = owner->frameGeometry();
    // Uses the window's own frame when known, else the owner's, else none. ShowModal calls this
    // before the window is mapped and event() calls it again once the real frame is there.
    QMargins frame = FrameMarginsOf(window);
    if (frame.isNull())
        frame = FrameMarginsOf(owner);
    // Centring works on the outer size, while setGeometry expects the area inside the frame. A
    // 300x200 window with margins of 4 left, 30 top, 4 right and 4 bottom is centred as 308x234;
    // if that lands at (100, 100), the client area starts at (104, 130).
    const QRect outer = CenterWindow(window->size().grownBy(frame), around, workArea);
    window->setGeometry(outer.marginsRemoved(frame));
    return frame;
}

// The property is set by the watch below; a window without it reads as false, as does null.
bool IsGone(const QWidget* window)
{
    return window && window->property("platformGone").toBool();
}

namespace {

/// Reads the X server's DestroyNotify events that reach the application
/// (every top-level window of Qt's selects them). The event's layout is the
/// X protocol's: type in byte 0, the destroyed window's ID in bytes 8-11.
class DestroyedWindowWatch : public QAbstractNativeEventFilter {
public:
    // Returns false on every path, so Qt still processes the event itself. Events from platforms
    // other than xcb are ignored at the first test.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        constexpr unsigned char kDestroyNotify = 17;
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        // The top bit of the type marks an event sent by another client, so it is masked out
        // before comparing.
        if ((bytes[0] & 0x7F) != kDestroyNotify)
            return false;
        std::uint32_t destroyed = 0;
        std::memcpy(&destroyed, bytes + 8, sizeof destroyed);
        auto& stack = ModalStack();
        for (std::size_t i = 0; i < stack.size(); ++i) {
            QWidget* window = stack[i];
            // internalWinId reads the ID without creating a native window, which winId would do.
            if (!window || IsGone(window) || window->internalWinId() != destroyed)
                continue;
            // Marked before the loops are ended, so code that runs as they unwind can already see
            // that the window is gone. With three windows open and the one at index 1 destroyed,
            // index 2 ends with IDCANCEL and then index 1 with -1.
            window->setProperty("platformGone", true);
            // This window's loop ends, and first those of the windows above it.
            for (std::size_t j = stack.size(); j-- > i;)
                if (QWidget* each = stack[j]) {
                    if (auto* dialogWindow = dynamic_cast<DialogWindow*>(each))
                        dialogWindow->Dialog().EndDialog(j == i ? -1 : IDCANCEL);
                    else if (auto* dialog = qobject_cast<QDialog*>(each))
                        dialog->reject();
                }
            break;
        }
        return false;
    }
};

}  // namespace

// Called without an application object it does nothing and leaves the flag unset, so a later call
// can still install the filter. The filter is static because Qt does not take ownership of it.
void WatchForDestroyedWindows()
{
    static DestroyedWindowWatch watch;
    static bool installed = false;
    if (!installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(&watch);
        installed = true;
    }
}

void SetOwner(QWidget* window, QWidget* owner)
{
    window->winId();  // creates the native window that carries the link
    // A null owner clears the link.
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}

void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!target)
        return;
    QString text;
    // Printable keys carry their character as text, in lower case unless Shift is held: Key_A
    // gives "a", and "A" with Shift. With Ctrl or Alt the text stays empty, so an edit does not
    // insert it.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        text = QChar(static_cast<char16_t>(key));
        if (!(modifiers & Qt::ShiftModifier))
            text = text.toLower();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        text = QStringLiteral("\r");
    } else if (key == Qt::Key_Escape) {
        text = QString(QChar(0x1B));
    }
    // The press is delivered at once, and its handler may delete the target, for instance by
    // closing a window; the release is then dropped.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(guard, &release);
}

}  // namespace platform
