/*
 * Tells a test run by the presence of an environment variable.
 */
#include "platform/testharness.h"

#include <QtGlobal>

bool isRunningTests()
{
    return qEnvironmentVariableIsSet("VELKA_TEST_HARNESS");
}
