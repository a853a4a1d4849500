// Text shown as a picture in a frame that is no text frame (the markers of a missing or damaged file,
// the substitute texts): the text is set in a temporary text frame of the frame's size, fitted in point
// size, snapshot as an image and pasted into the frame through the clipboard.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// The largest and smallest point sizes of rendered text; with shrink on, no smaller than the floor.
constexpr int32 kGroupPictureMostPoints = 36;
constexpr int32 kGroupPictureShrinkFloor = 10;

// Renders the text into the frame on a background of the swatch "Magenta" (magenta set) or "Black" at
// 20 per cent. Nothing for an invalid frame or an empty text; every failure ends the call quietly,
// the temporary frame deleted and the clipboard's earlier content put back.
void RenderGroupPicture(const UIDRef& frame, const PMString& text, int32 reserved, uint8 magenta,
                        int32 shrink);
// The same through the picture placement cache while an output module reuses pictures: a text rendered
// before in a frame of matching geometry is not rendered again, the frame only marked with its entry.
void PlaceGroupPictureText(const UIDRef& frame, const PMString& text, int32 reserved, uint8 magenta,
                           int32 pdfPage);
// The point size the last RenderGroupPicture set its text at; 0 when it rendered nothing.
int32 LastGroupPicturePointSize();
