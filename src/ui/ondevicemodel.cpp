/*
 * Reports whether the language model can be used, treating no model as unsupported.
 */
#include "ui/ondevicemodel.h"

OnDeviceModel::State OnDeviceModel::current()
{
    const std::shared_ptr<LanguageModel> model = LanguageModel::shared();
    return model ? model->availability() : State::unsupported;
}

void OnDeviceModel::openSettings() { }
