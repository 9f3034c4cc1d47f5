/*
 * Runs the linked tests with the embedded backend registered and a Qt application alive
 * throughout.
 */
#include <gtest/gtest.h>

#ifdef VEXA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "TSqlRecording.h"
#include "embedded/Backend.h"
#include "core/ThreadExit.h"

int main(int argc, char** argv)
{
    core::keepThreadExitInOrder();
    embedded::registerBackend();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#ifdef VEXA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Needs the application object: its file path and process id name the recording file.
    const tsql::Recording recording;
    return RUN_ALL_TESTS();
}
