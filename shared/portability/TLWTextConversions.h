// Conversions between the engine's UTF-8 texts (C strings, Pascal strings, byte strings), the host's
// strings and the wide strings of file names, and the repair of field names that arrive decomposed.
#pragma once

#include "PMString.h"
#include "WideString.h"
#include "portability/TLWTypes.h"

#include <stdexcept>
#include <string>

// Thrown by TLWUTF8ToWide and TLWWideToUTF8 when their input is not well-formed: a path that cannot be
// converted must fail its call rather than name some other file.
class TLWTextConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes at most size - 1 bytes (never more than 255) of the string's UTF-8 form into `destination`
// as a Pascal string, cutting bytewise, so a multi-byte character may be split at the limit. Returns -1
// when the text was cut, else 0. Callers pass 256.
int16 TLWPMStringToUTF8PString(const PMString& text, StringPtr destination, int32 size);
// The routines that set a host string replace its text only; its translatable flag stays the caller's.
// Ill-formed UTF-8 becomes U+FFFD, as the host decodes it.
void TLWUTF8PStringToPMString(PMString& text, ConstStringPtr utf8);
// Copies at most size - 1 bytes of the UTF-8 form and always a NUL; nothing for a size below 1.
void TLWPMStringToUTF8CString(const PMString& text, char* destination, int32 size);
int32 TLWGetUTF8Length(const PMString& text);
void TLWUTF8StringToPMString(const std::string& utf8, PMString& text);
// A null C string gives the empty text.
void TLWUTF8CStringToPMString(const char* utf8, PMString& text);

// Throw TLWTextConversionError on ill-formed UTF-8, or on a wide string with an unpaired surrogate.
WideString TLWUTF8ToWide(const std::string& utf8);
std::string TLWWideToUTF8(const WideString& wide);

// Composes each base letter followed by one of the common combining marks (grave, acute, circumflex,
// tilde, diaeresis, ring above, cedilla) into its precomposed letter, then stores the text back as a
// Pascal string in the platform encoding.
void TLWComposeDiacriticsInPString(StringPtr text);
