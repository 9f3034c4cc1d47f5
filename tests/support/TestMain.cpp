#include <gtest/gtest.h>

#ifdef VEXA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "TSqlRecording.h"
#include "connections/PublicMethod.h"
#include "embedded/Backend.h"
#include "import/engine/AccountSetConnection.h"
#include "core/ThreadExit.h"

int main(int argc, char** argv)
{
    core::keepThreadExitInOrder();
    embedded::registerBackend();
    // The fixtures choose account sets as the front ends do; the tests that call an import
    // step on its own, outside a run, work on those.
    engine::setAccountSetsOutsideARun(&connections::chosenAccountSets);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#ifdef VEXA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const tsql::Recording recording;
    return RUN_ALL_TESTS();
}
