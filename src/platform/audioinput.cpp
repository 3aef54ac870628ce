/*
 * Gives the abstract input its out-of-line destructor and meta-object code.
 */
#include "platform/audioinput.h"

AudioInput::~AudioInput() = default;

#include "moc_audioinput.cpp"
