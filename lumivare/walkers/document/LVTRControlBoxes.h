// Control boxes: the frames that carry a control-box record ('zidG') and steer a merge (file name,
// copies).
#pragma once

class IDocument;

// Collects the names of the template's control boxes into a list that ClearControlBoxNames empties.
void CollectControlBoxNames(IDocument* document);
void ClearControlBoxNames();
