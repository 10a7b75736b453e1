/*
 * Runs every Google Test here inside a QCoreApplication named and versioned as the program, and
 * exits through testResult.
 */
#include "testresult.h"
#include "version.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As the program names itself.
    QCoreApplication::setApplicationName(QStringLiteral("Ostrakite"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OSTRAKITE_VERSION));
    testing::InitGoogleTest(&argc, argv);
    return testResult(RUN_ALL_TESTS());
}
