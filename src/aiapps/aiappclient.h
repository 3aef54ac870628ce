#pragma once

#include "aiapps/codeidentity.h"

// Who an AI app is, as the listener remembers it and the settings pane shows it: the identity key its
// decisions are matched on, the name shown, the path of its program, and who signed it where that is
// known. The found apps' identities are made by the same function as those of the apps that launch the
// helper (CodeIdentity::client), so a decision made in either place matches in the other.
using AIAppClient = CodeIdentity::Client;
