/*
 * Makes the options of a contained run and picks them over the normal ones when the environment
 * variable is present, even if its value is empty.
 */
#include "shell/startoptions.h"

#include <QtGlobal>

StartOptions StartOptions::contained()
{
    // A field added to the struct keeps its normal-run default in a contained run until it is set
    // here too.
    StartOptions options;
    options.throwawayData = true;
    options.settingsInMemory = true;
    options.singleInstance = false;
    options.restoresWindowState = false;
    options.startsServices = false;
    options.tidiesTheAccount = false;
    options.reachesTheDesktop = false;
    return options;
}

StartOptions StartOptions::fromEnvironment()
{
    return qEnvironmentVariableIsSet("VELKA_TEST_HARNESS") ? contained() : normal();
}
