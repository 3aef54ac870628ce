/*
 * Detects a test run by an environment variable; even an empty value counts.
 */
#include "ui/testharness.h"

#include <QtGlobal>

bool isRunningTests()
{
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath");
}
