#pragma once

#include "form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

// The main of tests that draw the pupil's screens with the quiz's own window,
// never shown: a display is needed only where Qt has no offscreen one.
inline int runScreensTests(int argc, char **argv)
{
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    Form1::setUpApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
