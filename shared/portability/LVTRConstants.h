// Constants built by static initialisation. They are `static`: every translation unit that includes
// this header gets its own copy.
#pragma once

#include "PMString.h"
#include "WideString.h"
#include "portability/PosixPath.h"

static const PMString kLVTRLessThanString("<", PMString::kNoTranslate);
static const PMString kLVTRReturnString("\r", PMString::kNoTranslate);
// The tagged-text attribute code joins names with this one.
static const PMString kLVTRUnderscoreString("_", PMString::kNoTranslate);
static const PMString kLVTRGreaterThanString(">", PMString::kNoTranslate);
static const PMString kLVTREmptyString("", PMString::kNoTranslate);
static const PMString kLVTRCommaString(",", PMString::kNoTranslate);
static const PMString kLVTRCommaSpaceString(", ", PMString::kNoTranslate);
static const PMString kLVTRSpaceString(" ", PMString::kNoTranslate);
static const PMString kLVTRHashesString("####", PMString::kNoTranslate);

static const WideString kLVTRSchemeCCLibraries(u"cclibraries");
static const WideString kLVTRSchemeFile(u"file");
static const WideString kLVTRSchemeHttp(u"http");
static const WideString kLVTRSchemeHttps(u"https");

// Path syntax: probing the switch here means it is read while the library loads.
static const bool kLVTRPosixPathEnabled = IsPosixPathEnabled();
static const PMString kLVTRDirSeparator(kLVTRPosixPathEnabled ? "/" : ":", PMString::kNoTranslate);
static const char kLVTRDirSeparatorChar = kLVTRPosixPathEnabled ? '/' : ':';
static const PMString kLVTRParentFolderToken(kLVTRPosixPathEnabled ? ".." : "::", PMString::kNoTranslate);
static const PMString kLVTRColonString(":", PMString::kNoTranslate);
static const PMString kLVTRDoubleColonString("::", PMString::kNoTranslate);
static const PMString kLVTRSlashString("/", PMString::kNoTranslate);
static const PMString kLVTRDotDotString("..", PMString::kNoTranslate);
static const PMString kLVTRBackslashString("\\", PMString::kNoTranslate);
