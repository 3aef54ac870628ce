/*
 * Reports the shared language model's availability, or unsupported when there is no model.
 */
#include "ui/appleintelligence.h"

AppleIntelligence::State AppleIntelligence::current()
{
    const std::shared_ptr<LanguageModel> model = LanguageModel::shared();
    return model ? model->availability() : State::unsupported;
}

void AppleIntelligence::openSettings() { }
