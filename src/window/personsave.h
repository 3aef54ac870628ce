#pragma once

class QObject;
class QUndoStack;
class Store;
class Workspace;

// Saves the person being edited in the window. Once stored, the person is selected and, when the
// save brought new ideas about them, the contact notice names those (only what this save brought).
// A failed save shows its sentence in the form and selects nothing. The answers arrive on
// `context`'s thread, and never once it is gone.
void savePersonDraft(Workspace *workspace, Store *store, QUndoStack *undoStack, QObject *context);
