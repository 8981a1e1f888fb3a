// The entry of the window tests (platform and ui): one Qt application on the
// offscreen platform, so no display is needed, not even to list the cases.
// A test program that needs more (an application object, resources) adds a
// GoogleTest environment of its own.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/testing_helpers.h"

int main(int argc, char* argv[])
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    wintest::SilenceOffscreenSizeHintNotes();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
