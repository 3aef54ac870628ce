/*
 * Reports a test run whenever XCTestConfigurationFilePath is in the environment, even empty.
 */
#include "app/testharness.h"

#include <QtGlobal>

bool isRunningTests()
{
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath");
}
