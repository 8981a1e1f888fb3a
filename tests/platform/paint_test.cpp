// Painting while minimised: the paint event reaches OnPaint with a context
// that draws on the window, and DrawIcon puts the icon where it is told.
#include <gtest/gtest.h>

#include <QImage>

#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;

// The two colours tell the sizes apart: the 32 x 32 image of this icon is red and its 16 x 16
// image is green, so a red pixel in the grabbed picture proves which one was drawn.
constexpr UINT kRedIcon = 9500;
constexpr QRgb kRed = 0xFFFF0000;

class IconPaintingDialog : public RecordingDialog {
public:
    // Registration has to come before the lookup, because the handle kept in m_icon is fetched by
    // the ID registered here. The 32 x 32 pixels are listed first.
    IconPaintingDialog() : RecordingDialog(kPlainDialog)
    {
        platform::RegisterIcon(kRedIcon, {platform::IconImage{32, 32, std::vector<std::uint32_t>(32 * 32, kRed)},
                                          platform::IconImage{16, 16, std::vector<std::uint32_t>(16 * 16, 0xFF00FF00)}});
        // AfxGetApp() is null when no application object exists, so the icon is then taken from
        // the platform's registry directly. The test below creates its TestApp before the dialog
        // and takes the LoadIcon path.
        m_icon = AfxGetApp() ? AfxGetApp()->LoadIcon(kRedIcon) : platform::FindIcon(kRedIcon);
    }
    int iconicPaints = 0;
    int x = -1, y = -1;

protected:
    void OnPaint() override
    {
        // Paints of the normal window go to the base class and are not counted, so iconicPaints
        // and x, y describe the minimised state alone.
        if (!IsIconic()) {
            CDialog::OnPaint();
            return;
        }
        ++iconicPaints;
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        // Centres the icon, and the + 1 rounds an odd remainder up: a client width of 101 with a
        // 32 pixel icon gives (69 + 1) / 2 = 35. The result is kept in a member so that the test
        // can look for the pixels where the icon was put.
        x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_icon);
    }

private:
    HICON m_icon = nullptr;
};

TEST(Painting, MinimisedDialogDrawsItsIconWhereOnPaintSays)
{
    TestApp app;
    IconPaintingDialog dlg;
    QImage image;
    int callsOutsidePaint = -1;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        w.Widget()->setWindowState(Qt::WindowMinimized);
        // grab() renders the widget through a paint event, so it has to follow the change to the
        // minimised state. The count is read after it, which leaves the explicit WM_PAINT as the
        // one step measured by the difference.
        image = w.Widget()->grab().toImage();
        const int before = dlg.iconicPaints;
        dlg.SendMessage(WM_PAINT);  // outside a paint event: draws on a scratch surface
        callsOutsidePaint = dlg.iconicPaints - before;
        w.Escape();
    });
    dlg.DoModal();
    ASSERT_GE(dlg.iconicPaints, 1);
    EXPECT_EQ(callsOutsidePaint, 1);
    ASSERT_FALSE(image.isNull());
    const int x = dlg.x, y = dlg.y;
    // The checks below read the pixel at x - 1, which needs a free column left of the icon. This
    // also fails if x still has its initial -1.
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    EXPECT_EQ(image.pixel(x, y), kRed);            // the 32 x 32 image, not the 16 x 16 one
    EXPECT_EQ(image.pixel(x + 31, y + 31), kRed);
    EXPECT_NE(image.pixel(x - 1, y), kRed);        // erased background around it
    EXPECT_NE(image.pixel(x + 32, y + 31), kRed);
    EXPECT_NE(image.pixel(x, y + 32), kRed);
}

// An icon static shows the icon at the system's large icon size: an icon
// with a 16 x 16 image only is scaled up to fill SM_CXICON x SM_CYICON.
TEST(Painting, IconStaticShowsTheIconAtTheSystemIconSize)
{
    constexpr UINT kSmallOnlyIcon = 9502;
    constexpr UINT kIconDialog = 9010;
    platform::RegisterIcon(kSmallOnlyIcon, {platform::IconImage{16, 16, std::vector<std::uint32_t>(16 * 16, kRed)}});
    RegisterTestResources();
    // Works on a copy of the registered template, so the plain dialog keeps its own ID and size.
    // The pointer is dereferenced at once, hence the registration just before.
    platform::DialogTemplate t = *platform::FindDialogTemplate(kPlainDialog);
    t.id = kIconDialog;
    t.cx = 200;
    t.cy = 80;
    platform::DialogItemTemplate icon{platform::ControlClass::Static, IDC_STATIC, "", 10, 10, 21, 20,
                                      WS_CHILD | WS_VISIBLE | SS_ICON};
    icon.iconId = kSmallOnlyIcon;
    t.items.push_back(icon);
    platform::RegisterDialogTemplate(t);

    RecordingDialog dlg(kIconDialog);
    QImage image;
    QPoint at;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        // A widget without the property yields 0 from toInt(), which differs from IDC_STATIC. The
        // position is relative to the child's parent and is used below as a position in the
        // window's picture.
        for (QWidget* child : w.Widget()->findChildren<QWidget*>())
            if (child->property("platformControlId").toInt() == IDC_STATIC)
                at = child->pos();
        image = w.Widget()->grab().toImage();
        w.Escape();
    });
    dlg.DoModal();
    ASSERT_FALSE(image.isNull());
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    // With a system size of 16 an unscaled image would pass as well. At 32, for example, the far
    // corner checked below lies at offset 31, beyond the 15 that the unscaled image reaches.
    ASSERT_GT(cx, 16);
    EXPECT_EQ(image.pixel(at), kRed);
    EXPECT_EQ(image.pixel(at + QPoint(cx - 1, cy - 1)), kRed);
    EXPECT_NE(image.pixel(at + QPoint(cx, cy - 1)), kRed);
    EXPECT_NE(image.pixel(at + QPoint(cx - 1, cy)), kRed);
}

// The width is that of the longest row, and pixels run row by row from the top. A character
// without a colour, here the dot, becomes 0, and the short row "r" is filled up with 0, which
// gives 2 x 3 = 6 values.
TEST(Painting, IconImagesFromCharacterRows)
{
    const platform::IconImage image =
        platform::IconImage::FromRows({{'r', 0xFFFF0000}, {'b', 0xFF0000FF}}, {"rb", "b.", "r"});
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.argb, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0, 0xFFFF0000, 0}));
}

}  // namespace
