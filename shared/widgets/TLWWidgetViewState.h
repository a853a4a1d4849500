// What a widget view of the plug-ins keeps when its widget is streamed: the widget's ID and frame.
#pragma once

class IPMStream;
class IPMUnknown;

// Streams the ID and frame of the control view on `boss`; a damaged frame (not finite, or inside out)
// read back leaves the widget's frame as it was.
void TLWReadWriteWidgetViewState(IPMUnknown* boss, IPMStream* stream);
