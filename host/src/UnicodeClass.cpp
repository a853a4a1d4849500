/*
 * Tells white space by code point: single characters plus the range U+2000 to U+200A, so U+200B is
 * not white space.
 */
#include "UnicodeClass.h"

bool16 UnicodeClass::IsWhiteSpace(UTF32TextChar c) {
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return kTrue;
    default:
        return c >= 0x2000 && c <= 0x200A ? kTrue : kFalse;
    }
}
