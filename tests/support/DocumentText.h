// A document written out as text, everything the host keeps in it, so that tests can compare a document
// with itself before and after.
#pragma once

#include <string>

class IDocument;

std::string DescribeDocument(IDocument* document);
