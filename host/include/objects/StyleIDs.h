// Identifiers of the document's styles, swatches and fonts, the import providers, the workspace flags
// of imports and the layout views. Numbers that the plug-ins name are theirs as given; the host's own
// lie in 0xFE0700..0xFE07FF.
#pragma once

#include "PMTypes.h"

// Interfaces the plug-ins name
constexpr PMIID IID_IDOCWORKSPACEFLAG{0x244};
constexpr PMIID IID_ILAYOUTVIEW{0x601};
constexpr PMIID IID_IFONTFAMILY{0x3E03};
constexpr PMIID IID_IDOCFONTLIST{0x3E04};
constexpr PMIID IID_IIMPORTFLAGS{0x8A0A};
constexpr PMIID IID_IUSEDFONTLIST{0xAF04};
constexpr PMIID IID_IPARASTYLEGROUPMANAGER{0xCA0C};
constexpr PMIID IID_ICHARSTYLEGROUPMANAGER{0xCA0D};
constexpr PMIID IID_ISWATCHUTILS{0x16108};
constexpr PMIID IID_ILAYOUTCONTROLDATA{0x1D00C};
// Interfaces of the host's own
constexpr PMIID IID_ISTYLEINFO{0xFE0701};
constexpr PMIID IID_ISWATCHLIST{0xFE0702};
constexpr PMIID IID_ISWATCHINFO{0xFE0703};
constexpr PMIID IID_IIMPORTPROVIDER{0xFE0704};

// Services the plug-ins name
constexpr ServiceID kImportProviderService{0x7301};

// Bosses the plug-ins name
constexpr ClassID kSetDocWorkspaceFlagCmdBoss{0x23D}; // IBoolData: the flag; IUIDData: the workspace
// Bosses of the host's own
constexpr ClassID kStyleBoss{0xFE0701};     // a paragraph or character style: IStyleInfo, its attributes
constexpr ClassID kSwatchBoss{0xFE0702};    // ISwatchInfo
constexpr ClassID kFontGroupBoss{0xFE0703}; // a font family the document knows: IFontFamily
constexpr ClassID kLayoutViewBoss{0xFE0704};
constexpr ClassID kTextImportProviderBoss{0xFE0705};
constexpr ClassID kRTFImportProviderBoss{0xFE0706};

// Implementations
constexpr ImplementationID kParaStyleGroupManagerImpl{0xFE0701};
constexpr ImplementationID kCharStyleGroupManagerImpl{0xFE0702};
constexpr ImplementationID kStyleInfoImpl{0xFE0703};
constexpr ImplementationID kSwatchListImpl{0xFE0704};
constexpr ImplementationID kSwatchInfoImpl{0xFE0705};
constexpr ImplementationID kSwatchUtilsImpl{0xFE0706};
constexpr ImplementationID kDocFontListImpl{0xFE0707};
constexpr ImplementationID kFontFamilyImpl{0xFE0708};
constexpr ImplementationID kUsedFontListImpl{0xFE0709};
constexpr ImplementationID kDocWorkspaceFlagImpl{0xFE070A};
constexpr ImplementationID kImportFlagsImpl{0xFE070B};
constexpr ImplementationID kLayoutViewImpl{0xFE070C};
constexpr ImplementationID kLayoutControlDataImpl{0xFE070D};
constexpr ImplementationID kSetDocWorkspaceFlagCmdImpl{0xFE070E};
constexpr ImplementationID kTextImportProviderImpl{0xFE070F};
constexpr ImplementationID kRTFImportProviderImpl{0xFE0710};
constexpr ImplementationID kImportProviderServiceImpl{0xFE0711};

// The names every new document's objects have, which the plug-ins look for.
constexpr char kRootParagraphStyleName[] = "[No paragraph style]";
constexpr char kRootCharacterStyleName[] = "[No character style]";
constexpr char kDefaultFontFamilyName[] = "Liberation Sans";
constexpr char kDefaultFontStyleName[] = "Regular";
