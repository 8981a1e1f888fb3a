// The system menu each dialog keeps: its default items, items appended by
// the application, how it opens and where a choice arrives.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

// Windows uses the low four bits of a system command itself and has its predefined commands from
// 0xF000 up, so an application's ID is a small multiple of 16.
constexpr UINT kExtraCommand = 0x0010;

// Appends a separator and one item to its own system menu while it is being initialised. The flag
// appended stays FALSE when there is no menu or the item is refused, so a test can tell a failed
// setup from a menu that shows the wrong items.
class MenuDialog : public RecordingDialog {
public:
    BOOL appended = FALSE;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // FALSE asks for the menu that can be changed; TRUE would reset it to the defaults. The
        // result is null for a dialog without a system menu, so it is tested before use.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            appended = menu->AppendMenu(MF_STRING, kExtraCommand, "E&xtra item...");
        }
        return TRUE;
    }
};

// Delivers the context-menu event straight to the window, without a real mouse. sendEvent()
// handles it before returning, so the event can live on the stack.
void RightClickBackground(ModalWindow& w)
{
    QWidget* window = w.Widget();
    const QPoint pos(2, window->height() - 2);  // away from every control
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, window->mapToGlobal(pos));
    QCoreApplication::sendEvent(window, &event);
}

TEST(SystemMenu, ShowsDefaultsThenAppendedItemsAndDeliversTheChoice)
{
    struct Case {
        const char* name;
        std::function<void(ModalWindow&)> open;
        std::function<void(ModalWindow&)> choose;
        std::vector<UINT> sysCommands;  // what reached OnSysCommand
    };
    // The expected commands differ by the way in: a right click reports just the chosen item,
    // while opening by a key reports SC_KEYMENU first and the item after it.
    const Case cases[] = {
        {"right click, then the item", RightClickBackground,
         [](ModalWindow& m) { m.ChooseMenuItem(kExtraCommand); }, {kExtraCommand}},
        {"Alt+Space, then the mnemonic", [](ModalWindow& w) { w.PressKey(Qt::Key_Space, Qt::AltModifier); },
         [](ModalWindow& m) { m.PressKey(Qt::Key_X); }, {SC_KEYMENU, kExtraCommand}},
        // Desktops keep Alt+Space for their own window menu: the context-menu
        // keys open the dialog's menu too, from a field as well.
        {"Shift+F10 in a field", [](ModalWindow& w) { w.Focus(kFirstField); w.PressKey(Qt::Key_F10, Qt::ShiftModifier); },
         [](ModalWindow& m) { m.PressKey(Qt::Key_X); }, {SC_KEYMENU, kExtraCommand}},
        {"the Menu key", [](ModalWindow& w) { w.PressKey(Qt::Key_Menu); },
         [](ModalWindow& m) { m.ChooseMenuItem(kExtraCommand); }, {SC_KEYMENU, kExtraCommand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDialog dlg;
        std::vector<platform::MenuItem> shown;
        ModalScript script;
        // The first step acts on the dialog and the second answers the menu that c.open brings up.
        // The Escape after c.open is therefore meant for the dialog and ends it with IDCANCEL,
        // once the menu has been dealt with.
        script.Then([&](ModalWindow& w) {
            c.open(w);
            w.Escape();
        }).Then([&](ModalWindow& menu) {
            EXPECT_EQ(menu.Kind(), ModalKind::SystemMenu);
            // The items are copied out while the menu is open and compared after DoModal() has
            // returned.
            shown = menu.MenuItems();
            c.choose(menu);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.appended);
        // Two default items, the separator and the extra item make four. The size is asserted
        // first because the lines below index into the list.
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0].id, SC_MOVE);
        EXPECT_EQ(shown[1].id, SC_CLOSE);
        EXPECT_EQ(shown[2].flags, MF_SEPARATOR);
        EXPECT_EQ(shown[3].id, kExtraCommand);
        EXPECT_EQ(shown[3].text, "E&xtra item...");
        // Compares the whole list, so a command that arrives twice or in another order fails too.
        EXPECT_EQ(dlg.sysCommands, c.sysCommands);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

TEST(SystemMenu, CloseItemArrivesAsCloseAndNothingChosenChangesNothing)
{
    MenuDialog dlg;
    ModalScript script;
    // One step for the dialog opens the menu twice, and the two steps after it answer those menus
    // in turn: the first is dismissed, the second chooses Close.
    script.Then([&](ModalWindow& w) {
        RightClickBackground(w);  // dismissed below without a choice
        EXPECT_TRUE(dlg.sysCommands.empty());
        RightClickBackground(w);
    }).Then([](ModalWindow& menu) { menu.Escape(); })
      .Then([](ModalWindow& menu) { menu.ChooseMenuItem(SC_CLOSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one command is expected from two openings: the dismissed menu adds nothing, and a
    // right click brings no SC_KEYMENU. Close then passes through OnClose once and ends the dialog
    // as a cancel.
    EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{SC_CLOSE});
    EXPECT_EQ(dlg.closeCount, 1);
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST(SystemMenu, MoveByKeyboardTakesArrowsUntilEnterOrEsc)
{
    // Arrows move the window; Enter keeps the place, Esc puts it back; the
    // keys of the move never reach the dialog (no Calculate, no Cancel).
    struct Case {
        const char* name;
        Qt::Key end;
        QPoint moved;  // from where the window was
    };
    // Each arrow press moves the window by 8 pixels. Two presses of Right and one of Down give
    // (16, 8) when Enter ends the move and (0, 0) when Esc does.
    const Case cases[] = {
        {"Enter keeps the new place", Qt::Key_Return, QPoint(2 * 8, 8)},
        {"Esc puts it back", Qt::Key_Escape, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDialog dlg;
        QPoint before, after;
        // Starting at -1 keeps a step that did not run from passing as a count of 0.
        int okDuringMove = -1, cancelDuringMove = -1;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            before = w.Widget()->pos();
            // The focus is in a field of a dialog with a default OK button, where Enter and Esc
            // would otherwise act as OK and Cancel. That makes a key leaking out of the move
            // visible in the counts.
            w.Focus(kFirstField);
            w.PressKey(Qt::Key_Space, Qt::AltModifier);  // the menu, answered below
            w.PressKey(Qt::Key_Right);
            w.PressKey(Qt::Key_Right);
            w.PressKey(Qt::Key_Down);
            w.PressKey(c.end);
            after = w.Widget()->pos();
            // The counts are read before the last Escape, since that one is meant to cancel the
            // dialog and raises cancelCount.
            okDuringMove = dlg.okCount;
            cancelDuringMove = dlg.cancelCount;
            w.Escape();  // the move is over: Esc is the dialog's again
        }).Then([](ModalWindow& menu) { menu.ChooseMenuItem(SC_MOVE); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(okDuringMove, 0);
        EXPECT_EQ(cancelDuringMove, 0);
        EXPECT_EQ(after - before, c.moved);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

TEST(SystemMenu, DialogWithoutSystemMenuStyleHasNone)
{
    RecordingDialog dlg(kNoMenuDialog);
    // A non-null start value, which is not dereferenced, so that the null expected below can come
    // only from GetSystemMenu().
    CMenu* menu = reinterpret_cast<CMenu*>(1);
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        menu = dlg.GetSystemMenu(FALSE);
        RightClickBackground(w);  // opens nothing: no handler is used
        w.Escape();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(menu, nullptr);
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST(SystemMenu, LookupsByCommandAndPosition)
{
    // A new CMenu already holds the default items, with Close at position 1. Items appended here
    // therefore start at position 2.
    CMenu menu;
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 0x20, "&Item"));
    // A text item without a text is refused and adds nothing, so the count is 2 defaults plus 2
    // successful appends.
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, 0x30, nullptr));
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetMenuItemID(3), 0x20u);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u);  // separator
    // Positions count from 0, so 4 is one past the end and gives -1 as a UINT, which differs from
    // the 0 of a separator.
    EXPECT_EQ(menu.GetMenuItemID(4), static_cast<UINT>(-1));
    CString text;
    // The result is the length of the raw text with its ampersand, here 5 for "&Item". For Close,
    // the tab and the shortcut text count as well, and an unknown command gives 0.
    EXPECT_EQ(menu.GetMenuString(0x20, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, "&Item");
    EXPECT_EQ(menu.GetMenuString(1, text, MF_BYPOSITION), static_cast<int>(std::string("&Close\tAlt+F4").size()));
    EXPECT_EQ(menu.GetMenuString(0x99, text, MF_BYCOMMAND), 0);
}

}  // namespace
