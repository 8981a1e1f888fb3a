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

// The offscreen platform reports, for every window shown, that it cannot
// pass size hints on; that says nothing about the program.
QtMessageHandler g_previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    g_previousHandler = qInstallMessageHandler(QuietHandler);
    QApplication qapp(argc, argv);
    quenwell::res::RegisterResources();
    // As if installed as /opt/quenwell/Quenwell: the title is Quenwell.
    theApp.SetModulePath(uitest::kModulePath);
    return RUN_ALL_TESTS();
}
