#include "platform/audioinput.h"

AudioInput::~AudioInput() = default;
