#include "keepwarm/views/openprofile.h"

#include "window/destination.h"
#include "window/workspace.h"

void openProfile(const Contact &contact, Workspace *workspace)
{
    if (!workspace)
        return;
    workspace->setDestination(Destination::contacts());
    workspace->selectContact(contact.id);
}
