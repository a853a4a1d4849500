// Host-internal side of the command processor: what the document list tells it, and its end.
#pragma once

#include <vector>

class ICommand;

namespace host {
class PersistentDataBase;

// The databases of the open documents, which commands and sequences work on (kept by the document
// list), in place of what `databases` held.
void GetDocumentDataBases(std::vector<PersistentDataBase*>* databases);

// A database opened while sequences run joins them, so that what is changed in it belongs to them too.
void DataBaseOpened(PersistentDataBase* database);
// A database about to close leaves the running sequences (its changes are kept) and loses its history.
void DataBaseClosing(PersistentDataBase* database);
// True while a command is at work on the database.
bool IsCommandAtWork(const PersistentDataBase* database);
// Command's default notification, which tells nobody anything: a command known to notify nothing
// need not be kept for its notifications.
void NotifiedNothing(const ICommand* command);
// Called when no command runs any more: after the outermost command or sequence ended or was aborted,
// and after an undo or a redo. The selection tells its observers then. Null for none.
void SetCommandsEndedHook(void (*hook)());
// At shutdown: aborts the sequences still open, forgets every history and releases the interceptors.
void EndCommandProcessing();
} // namespace host
