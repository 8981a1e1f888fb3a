// Renders the calculator after one calculation to a PNG file, on Qt's
// offscreen platform: the real dialog from its template, driven through the
// test seam like the window tests drive it. Run by scripts/screenshot.sh.
//
//   quenwell_screenshot OUTPUT.png [TM_HH TM_ICE]
//   quenwell_screenshot OUTPUT.png --about      the About box over it
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "res/register_resources.h"
#include "res/resource_ids.h"
#include "ui/calculator_app.h"
#include "ui/calculator_dlg.h"
#include "platform/testing_helpers.h"

namespace {

CCalculatorApp theApp;

}  // namespace

int main(int argc, char* argv[])
{
    const bool about = argc == 3 && std::string(argv[2]) == "--about";
    if (argc != 2 && argc != 4 && !about) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [TM_HH TM_ICE | --about]\n",
                     argc > 0 ? argv[0] : "quenwell_screenshot");
        return 2;
    }
    const std::string output = argv[1];
    const std::string tmHH = argc == 4 ? argv[2] : "-25";
    const std::string tmIce = argc == 4 ? argv[3] : "-10";

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    wintest::SilenceOffscreenSizeHintNotes();
    QApplication qapp(argc, argv);
    quenwell::res::RegisterResources();
    theApp.SetModulePath("/usr/bin/Quenwell");

    QImage shot;
    wintest::ModalScript script;
    script.Then([&](wintest::ModalWindow& w) {
        wintest::TypeInto(w, IDC_TM_HH, tmHH);
        wintest::TypeInto(w, IDC_TM_ICE, tmIce);
        w.Enter();
        w.Focus(IDOK);
        if (about)
            w.Dialog()->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        else
            shot = w.Widget()->grab().toImage();
        w.Escape();
    });
    if (about)
        script.Then([&](wintest::ModalWindow& box) {
            shot = box.Widget()->grab().toImage();
            box.Escape();
        });
    // Whatever warnings the inputs raise are answered with OK.
    for (int i = 0; i < 3; ++i)
        script.Then([](wintest::ModalWindow& warning) { warning.PressButton(IDOK); });
    CCalculatorDlg dlg;
    theApp.m_pMainWnd = &dlg;
    dlg.DoModal();

    if (shot.isNull()) {
        std::fprintf(stderr, "the calculator did not open\n");
        return 1;
    }
    // A thin frame, as the window's border would be on a desktop.
    QImage framed(shot.width() + 2, shot.height() + 2, QImage::Format_RGB32);
    framed.fill(QColor(0x80, 0x80, 0x80));
    QPainter(&framed).drawImage(1, 1, shot);
    if (!framed.save(QString::fromStdString(output), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
