// The Tagged Text value of a link attribute, which the host's Tagged Text import and export read and
// write through the attribute's IAttrImportExport (LVTRAttrImportExport, on both link attribute
// classes): owner, highlight, color, spare, unique id and the data in hexadecimal, joined by "_".
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IDataTagAttr;

constexpr ImplementationID kLVTRAttrImportExportImpl{0xC390C};

// Results of ParseAttrValueString.
constexpr int16 kAttrValueBadID = 1;       // the id field is no number: nothing set
constexpr int16 kAttrValueNoAttribute = 3; // no attribute, or an empty value

PMString BuildAttrValueString(const IDataTagAttr* attribute);
// Fields missing before the id keep the default identity strings; the hex digits are taken in pairs
// (other characters skipped, an unpaired last digit dropped) into a block of exactly that many bytes.
int16 ParseAttrValueString(IDataTagAttr* attribute, const PMString& value);
