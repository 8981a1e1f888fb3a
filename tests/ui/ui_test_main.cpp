// The window tests' entry: one Qt application on the offscreen platform (no
// display needed), the program's resources, and the application object that
// the dialogs find through AfxGetApp.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "res/resources.h"
#include "ui/calculator_app.h"
#include "ui_test_support.h"

namespace {

CCalculatorApp theApp;

}  // namespace

int main(int argc, char* argv[])
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    uitest::SilenceOffscreenSizeHintNotes();
    QApplication qapp(argc, argv);
    quenwell::res::RegisterResources();
    // As if installed as /opt/quenwell/Quenwell: the title is Quenwell.
    theApp.SetModulePath(uitest::kModulePath);
    return RUN_ALL_TESTS();
}
