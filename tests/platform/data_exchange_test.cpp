// DDX_Text for a double: the text written toward a field, the strict
// reading on the way back, and what a rejected field does to the dialog.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

class ExchangeDialog : public RecordingDialog {
public:
    double first = 0.0;
    double second = 0.0;
    int changeNotifications = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kFirstField, first);
        DDX_Text(pDX, kSecondField, second);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE)
            ++changeNotifications;
        return RecordingDialog::OnCommand(wParam, lParam);
    }
};

TEST(DataExchange, WritesMembersInGeneralNotationAtPrecision15)
{
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},  // what every field shows at start
        {-21.2, "-21.2"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {1e-5, "1e-05"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        ExchangeDialog dlg;
        dlg.first = value;
        std::string shown;
        std::string second;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            shown = w.ControlText(kFirstField);  // the base OnInitDialog exchanged toward the fields
            second = w.ControlText(kSecondField);
            w.Escape();
        });
        dlg.DoModal();
        EXPECT_EQ(shown, text);
        EXPECT_EQ(second, "0");
    }
}

// Closing runs the validated exchange and ends with IDOK only when every
// field reads as a number.
class ValidatingCloseDialog : public ExchangeDialog {
protected:
    void OnClose() override { CDialog::OnOK(); }
};

TEST(DataExchange, ClosingAcceptsNumbersAndRejectsOtherText)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {" 12.5\t", true, 12.5},
        {"1d3", true, 1000.0},
        {"12abc", false, 0.0},
        {"12,5", true, 12.5},  // a decimal comma between digits
        {"12,5,1", false, 0.0},
        {"", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestApp app;
        ValidatingCloseDialog dlg;
        dlg.first = 5.0;
        ModalScript script;
        script.Then([&](ModalWindow& w) {
            w.SetText(kFirstField, c.text);
            w.SetText(kSecondField, "2");
            w.Close();
            if (!c.accepted)
                w.Escape();  // the rejected dialog stays open; leave it
        });
        if (!c.accepted)
            script.Then([](ModalWindow& box) { box.PressButton(IDOK); });
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.first, c.accepted ? c.value : 5.0);
        EXPECT_EQ(dlg.second, c.accepted ? 2.0 : 0.0);  // after a rejection, later fields are not read
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(script.Unexpected().empty());
    }
}

TEST(DataExchange, RejectionShowsOneMessageThenSelectsTheFirstBadField)
{
    TestApp app;
    ValidatingCloseDialog dlg;
    dlg.first = 1.0;
    dlg.second = 1.0;
    std::string text, caption;
    UINT icon = 0, type = 99;
    QWidget* owner = nullptr;
    bool ownerEnabledDuringBox = true;
    int focusAfter = 0;
    QString selectedAfter;
    std::string secondTextAfter;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        w.SetText(kFirstField, "abc");
        w.SetText(kSecondField, "xyz");
        w.Focus(kSecondField);
        w.Close();  // answered by the message box handler below
        focusAfter = w.FocusId();
        auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(kFirstField)->GetSafeHwnd());
        selectedAfter = edit->selectedText();
        secondTextAfter = w.ControlText(kSecondField);
        w.Escape();
    }).Then([&](ModalWindow& box) {
        text = box.Text();
        caption = box.Caption();
        icon = box.Icon();
        type = box.BoxType();
        owner = box.Owner();
        ownerEnabledDuringBox = dlg.GetSafeHwnd()->isEnabled();
        box.PressButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(text, "Please enter a number.");
    EXPECT_EQ(caption, "Sample");  // the application title
    EXPECT_EQ(icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(type, MB_OK);
    EXPECT_NE(owner, nullptr);
    EXPECT_FALSE(ownerEnabledDuringBox);
    EXPECT_EQ(focusAfter, kFirstField);
    EXPECT_EQ(selectedAfter, "abc");  // the whole text
    EXPECT_EQ(secondTextAfter, "xyz");  // fields keep what was typed
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(script.Unexpected().empty());  // one message only
}

TEST(DataExchange, UpdateDataReportsFailureWithoutEndingTheDialog)
{
    TestApp app;
    ExchangeDialog dlg;
    BOOL good = FALSE, bad = TRUE;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        w.SetText(kFirstField, "3");
        w.SetText(kSecondField, "4");
        good = dlg.UpdateData(TRUE);
        w.SetText(kSecondField, "four");
        bad = dlg.UpdateData(TRUE);  // answered below
        w.Escape();
    }).Then([](ModalWindow& box) { box.Enter(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(good);
    EXPECT_FALSE(bad);
    EXPECT_EQ(dlg.first, 3.0);  // exchanged before the bad field: keeps its new value
    EXPECT_EQ(dlg.second, 4.0);
}

TEST(DataExchange, ControlNotificationsAreHeldBackWhileTheExchangeRuns)
{
    ExchangeDialog dlg;
    int afterInit = -1, afterExchange = -1, afterTyping = -1;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        afterInit = dlg.changeNotifications;  // OnInitDialog wrote both fields
        dlg.first = 9.5;
        dlg.UpdateData(FALSE);
        afterExchange = dlg.changeNotifications;
        w.SetText(kFirstField, "typed");
        afterTyping = dlg.changeNotifications;
        w.Escape();
    });
    dlg.DoModal();
    EXPECT_EQ(afterInit, 0);
    EXPECT_EQ(afterExchange, 0);
    EXPECT_EQ(afterTyping, 1);
}

}  // namespace
