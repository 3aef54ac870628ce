#pragma once

#include "platform/languagemodel.h"

// Whether the on-device language model can be used, as the welcome sheet, the setup list and the
// settings window show it. This computer has no such model, so the state is `unsupported` and those
// surfaces leave their model point, step and status out.
class OnDeviceModel
{
public:
    // on, off, gettingReady, unsupported — the language-model layer's availability, case for case.
    using State = LanguageModel::State;

    // Asked afresh on every call; nothing is cached.
    static State current();
    // Whether the device can run the model at all (everything but `unsupported`): the settings
    // window's model toggles are disabled otherwise.
    static bool isDeviceSupported() { return current() != State::unsupported; }
    // There is no system settings page for a model this computer does not have: does nothing.
    static void openSettings();
};
