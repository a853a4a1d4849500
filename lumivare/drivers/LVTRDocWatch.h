// The document watch: a responder to the host's document signals and an observer of its document list,
// which keep the current definition with the front document, keep each document's link record up to
// date, answer modules that wait for a document, and keep the data preview's document from being
// saved or reverted under it.
#pragma once

#include "foundation/LVTRID.h"

// The observer's interface on the doc watch boss.
constexpr PMIID IID_ILVTRDOCWATCHOBSERVER{kLVTRPrefix + 0x100};
constexpr ImplementationID kLVTRDocWatchServiceProviderImpl{kLVTRPrefix + 0x102};
constexpr ImplementationID kLVTRDocWatchResponderImpl{kLVTRPrefix + 0x103};
constexpr ImplementationID kLVTRDocWatchObserverImpl{kLVTRPrefix + 0x104};

// Makes the front document's definition current. `fromSignal` (the after-close signal) also zeroes
// the link in memory when no document is left, and reports a linked definition missing here.
void LoadFrontDocumentDefinition(uint8 fromSignal);
// Closes the data preview when it is open and not suspended (it changes documents itself then).
void CloseActiveDataPreview();
