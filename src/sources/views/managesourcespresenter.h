#pragma once

// Presents the Manage Sources sheet over the main window, one at a time, as the Sources page's
// "Sources" and the catalogue's "Add Your Own…" ask for it.

class QWidget;
class SourcesReader;
class Store;

namespace ManageSourcesPresenter {

// Opens the sheet over the window, or brings forward the one already open.
void present(Store &store, SourcesReader &reader, QWidget *window);

} // namespace ManageSourcesPresenter
