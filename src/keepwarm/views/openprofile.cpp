/*
 * Hands the contact's id to the workspace, if there is one.
 */
#include "keepwarm/views/openprofile.h"

#include "window/workspace.h"

void openProfile(const Contact &contact, Workspace *workspace)
{
    if (workspace)
        workspace->showPerson(contact.id);
}
