// Modal windows: ownership by the main window, disabling, centring, the end
// of the main window, a missing template, and the seam's own safety net.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

/// A main window whose Apply button opens a child dialog without a parent,
/// and a message box from inside that child.
class ParentDialog : public RecordingDialog {
public:
    int childResult = 0;

protected:
    // The child lives on the stack and its loop runs inside this call, so childResult is set
    // before PressButton(kApply) returns in a test. Returning TRUE keeps the click from
    // RecordingDialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED) {
            RecordingDialog child(kPlainDialog);
            childResult = child.DoModal();
            return TRUE;
        }
        return RecordingDialog::OnCommand(wParam, lParam);
    }
};

// OnOK shows a box and does not call the base, so Enter leaves this dialog open and a script has
// to end it with Esc.
class ChildWithBox : public RecordingDialog {
public:
    ChildWithBox() : RecordingDialog(kPlainDialog) {}

protected:
    void OnOK() override { AfxMessageBox("from the child", MB_OK); }
};

TEST(Modal, WindowWithoutParentIsOwnedByTheMainWindowWhichIsDisabledMeanwhile)
{
    TestApp app;
    ParentDialog main;
    // The child is created without a parent and finds its owner through this pointer, so it must
    // be set before Apply is pressed.
    app.m_pMainWnd = &main;
    QWidget* mainWidget = nullptr;
    QWidget* childOwner = nullptr;
    bool mainEnabledDuringChild = true;
    QPoint mainCentre, childCentre;
    bool mainEnabledAfter = false;
    QWidget* activeAfter = nullptr;
    int focusAfter = 0;
    ModalScript script;
    // The second handler runs while the first waits in PressButton. That is why mainWidget is
    // stored first, and why the values read after the press describe the time after the child has
    // closed.
    script.Then([&](ModalWindow& w) {
        mainWidget = w.Widget();
        w.Focus(kSecondField);
        w.PressButton(kApply);  // runs the child below, nested
        mainEnabledAfter = mainWidget->isEnabled();
        activeAfter = QApplication::activeWindow();
        focusAfter = w.FocusId();
        w.Escape();
    }).Then([&](ModalWindow& child) {
        EXPECT_EQ(child.TemplateId(), kPlainDialog);
        EXPECT_EQ(child.Caption(), "Plain");
        childOwner = child.Owner();
        mainEnabledDuringChild = mainWidget->isEnabled();
        mainCentre = mainWidget->geometry().center();
        childCentre = child.Widget()->geometry().center();
        child.Enter();
    });
    EXPECT_EQ(main.DoModal(), IDCANCEL);
    EXPECT_EQ(main.childResult, IDOK);
    EXPECT_EQ(childOwner, mainWidget);
    EXPECT_FALSE(mainEnabledDuringChild);
    EXPECT_TRUE(mainEnabledAfter);
    EXPECT_EQ(activeAfter, mainWidget);
    EXPECT_EQ(focusAfter, kSecondField);  // back where it was, not the first tab stop
    // Centred over the owner, to the pixel that halving allows.
    EXPECT_LE(std::abs(childCentre.x() - mainCentre.x()), 1);
    EXPECT_LE(std::abs(childCentre.y() - mainCentre.y()), 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // reset as the main window's loop ended
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST(Modal, MessageBoxIsOwnedByTheMainWindowsLastActivePopup)
{
    TestApp app;
    RecordingDialog main;
    app.m_pMainWnd = &main;
    QWidget* mainWidget = nullptr;
    QWidget* childWidget = nullptr;
    QWidget* boxOwner = nullptr;
    bool mainEnabled = true, childEnabled = true;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        mainWidget = w.Widget();
        // The child opens straight from the handler, which builds a chain of three windows: main
        // window, child, box. The handlers run nested in that order.
        ChildWithBox child;
        child.DoModal();
        w.Escape();
    }).Then([&](ModalWindow& child) {
        childWidget = child.Widget();
        child.Enter();  // OnOK shows the box
        // Enter returns only when the box has been answered. The child is still open then and
        // needs its own end.
        child.Escape();
    }).Then([&](ModalWindow& box) {
        boxOwner = box.Owner();
        mainEnabled = mainWidget->isEnabled();
        childEnabled = childWidget->isEnabled();
        box.PressButton(IDOK);
    });
    main.DoModal();
    // The box belongs to the child, the popup opened last, yet the main window further up the
    // chain stays disabled as well.
    EXPECT_EQ(boxOwner, childWidget);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(childEnabled);
    EXPECT_TRUE(script.Unexpected().empty());
}

// While a modal window is up its owner takes no input but stays readable:
// its fields and texts look exactly as before, not greyed.
TEST(Modal, DisabledOwnerKeepsItsLook)
{
    TestApp app;
    ParentDialog main;
    app.m_pMainWnd = &main;
    std::vector<QImage> before, during;
    const int ids[] = {kFirstField, kSecondField, kLabel};
    // Takes one picture per control in the order of ids, so before[i] and during[i] show the same
    // control. It needs live controls and is therefore called only from inside the handlers.
    auto grabControls = [&](std::vector<QImage>& into) {
        for (int id : ids)
            into.push_back(main.GetDlgItem(id)->GetSafeHwnd()->grab().toImage());
    };
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        w.SetText(kFirstField, "-25");
        w.SetText(kSecondField, "0.61");
        // Moves the focus off the fields before the first pictures, so that a text cursor or focus
        // frame cannot cause a difference unrelated to disabling.
        w.Focus(IDOK);
        grabControls(before);
        w.PressButton(kApply);
        w.Escape();
    }).Then([&](ModalWindow& child) {
        // Shows that the second set is really taken from a disabled window; without that, equal
        // pictures would prove nothing.
        EXPECT_FALSE(main.IsWindowEnabled());
        grabControls(during);
        child.Enter();
    });
    main.DoModal();
    ASSERT_EQ(before.size(), std::size(ids));
    ASSERT_EQ(during.size(), std::size(ids));
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_TRUE(before[i] == during[i]);
    }
}

// The main window's icon is the application's: windows that set none of
// their own (dialogs, message boxes) carry it too.
TEST(Modal, WindowsWithoutAnIconOfTheirOwnCarryTheMainWindowsIcon)
{
    constexpr UINT kIcon = 9501;
    platform::RegisterIcon(kIcon, {platform::IconImage{16, 16, std::vector<std::uint32_t>(16 * 16, 0xFF0000FF)}});
    TestApp app;
    ParentDialog main;
    app.m_pMainWnd = &main;
    // The three start values differ, so the comparisons at the end cannot pass if a handler never
    // ran.
    qint64 mainIcon = 0, childIcon = 1, boxIcon = 2;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        // The icon is set before the child and the box open, since both are expected to take it
        // from the main window.
        main.SetIcon(app.LoadIcon(kIcon), TRUE);
        // cacheKey identifies an icon's contents, and copies of an icon share it. Null icons would
        // compare equal too, hence the isNull checks on the child and the box.
        mainIcon = w.Widget()->windowHandle()->icon().cacheKey();
        w.PressButton(kApply);
        AfxMessageBox("A box.");
        w.Escape();
    }).Then([&](ModalWindow& child) {
        EXPECT_FALSE(child.Widget()->windowHandle()->icon().isNull());
        childIcon = child.Widget()->windowHandle()->icon().cacheKey();
        child.Enter();
    }).Then([&](ModalWindow& box) {
        EXPECT_FALSE(box.Widget()->windowHandle()->icon().isNull());
        boxIcon = box.Widget()->windowHandle()->icon().cacheKey();
        box.Enter();
    });
    main.DoModal();
    EXPECT_EQ(childIcon, mainIcon);
    EXPECT_EQ(boxIcon, mainIcon);
    EXPECT_TRUE(script.Unexpected().empty());
}

// An exception that leaves a handler is shown in a message box and the
// dialog goes on; running out of memory says so.
class ThrowingDialog : public RecordingDialog {
public:
    // Must be set before Apply is pressed: calling an empty std::function throws an exception of
    // its own.
    std::function<void()> thrower;

protected:
    // When thrower throws, control leaves before the base call, so RecordingDialog does not record
    // that click.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED)
            thrower();
        return RecordingDialog::OnCommand(wParam, lParam);
    }
};

TEST(Modal, ExceptionInAHandlerIsShownAndTheDialogStaysOpen)
{
    // Three kinds of exception need separate treatment: bad_alloc gets a fixed text although it is
    // a std::exception, other standard exceptions show their what() text, and a thrown int has no
    // text and gets the general message.
    const std::pair<std::string, std::function<void()>> cases[] = {
        {"Out of memory.", [] { throw std::bad_alloc(); }},
        {"The disk is full.", [] { throw std::runtime_error("The disk is full."); }},
        {"Internal application error.", [] { throw 42; }},
    };
    TestApp app;
    for (const auto& [message, thrower] : cases) {
        SCOPED_TRACE(message);
        ThrowingDialog dlg;
        dlg.thrower = thrower;
        std::string shown;
        UINT icon = 0;
        bool openAfterBox = false;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            w.SetText(kFirstField, "kept");
            // The exception has to be caught between OnCommand and this call. If it came through
            // here, the checks below and the Esc would be skipped.
            w.PressButton(kApply);
            openAfterBox = w.Widget()->isVisible() && w.ControlText(kFirstField) == "kept";
            w.Escape();
        }).Then([&](ModalWindow& box) {
            shown = box.Text();
            icon = box.Icon();
            box.Enter();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, message);
        EXPECT_EQ(icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_TRUE(openAfterBox);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

// No application object or main window is set up here, so the dialog has nothing to take as its
// owner.
TEST(Modal, DialogWithoutOwnerIsCentredInTheWorkArea)
{
    RecordingDialog dlg;
    QRect geometry, workArea;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        EXPECT_EQ(w.Owner(), nullptr);
        geometry = w.Widget()->geometry();
        workArea = QGuiApplication::primaryScreen()->availableGeometry();
        w.Escape();
    });
    dlg.DoModal();
    EXPECT_LE(std::abs(geometry.center().x() - workArea.center().x()), 1);
    EXPECT_LE(std::abs(geometry.center().y() - workArea.center().y()), 1);
}

// WS_EX_APPWINDOW asks for a taskbar button: the window must not be a
// transient dialog, which taskbars and window switchers leave out.
TEST(Modal, AppWindowStyleMakesAnOrdinaryTopLevelWindow)
{
    // The templates must be registered before the lookup, because its result is dereferenced at
    // once.
    RegisterTestResources();
    for (const DWORD exStyle : {DWORD{0}, WS_EX_APPWINDOW}) {
        SCOPED_TRACE(exStyle);
        // Works on a copy, so the registered plain template keeps its id and style. Both passes
        // register the same new id, and the second relies on its registration replacing the first.
        platform::DialogTemplate t = *platform::FindDialogTemplate(kPlainDialog);
        t.id = kPlainDialog + 100;
        t.exStyle = exStyle;
        platform::RegisterDialogTemplate(t);
        RecordingDialog dlg(t.id);
        // Qt::Widget is neither of the expected types, so a handler that never ran would be
        // noticed.
        Qt::WindowType type = Qt::Widget;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            type = w.Widget()->windowType();
            w.Enter();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(type, exStyle ? Qt::Window : Qt::Dialog);
    }
}

TEST(Modal, MissingTemplateReturnsMinusOneWithoutAWindow)
{
    RecordingDialog dlg(kMissingDialog);
    // The script has no handlers; it is there to catch a window that should not appear, which
    // would end up in Unexpected().
    ModalScript script;
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(script.Unexpected().empty());
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

class EndsAtOnceDialog : public RecordingDialog {
protected:
    BOOL OnInitDialog() override
    {
        // 42 differs from IDOK, IDCANCEL and the -1 of a missing template, so DoModal can only
        // have got it from this call. Returning TRUE afterwards must not bring the window up.
        EndDialog(42);
        return TRUE;
    }
};

TEST(Modal, EndDialogDuringInitialisationEndsWithoutShowing)
{
    EndsAtOnceDialog dlg;
    ModalScript script;
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST(Modal, SeamDismissesWindowsItWasNotToldAbout)
{
    RecordingDialog dlg;
    // Enter still reaches OnOK but no longer ends the dialog, so the handler below returns with
    // the window open.
    dlg.okEnds = false;
    ModalScript script;
    script.Then([](ModalWindow& w) { w.Enter(); });  // leaves the dialog open
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(script.Unexpected().size(), 1u);
    EXPECT_EQ(script.Unexpected()[0], "left open dialog 9001");

    // The same script is still active with its handler used up, and its list keeps growing, so the
    // new entry is at index 1. The wording tells the cases apart: "left open" means a handler ran
    // without ending the window, "unanswered" that none was left.
    RecordingDialog again;
    EXPECT_EQ(again.DoModal(), IDCANCEL);  // no handler left
    ASSERT_EQ(script.Unexpected().size(), 2u);
    EXPECT_EQ(script.Unexpected()[1], "unanswered dialog 9001");
}

}  // namespace
