// The clipping of a placed image or PDF page (on the content item), and the data of the clipping-path
// command (kClippingPathCmdBoss), which sets it on the items of its list.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IClipSettings : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPSETTINGS;

    // Clip types: none, detect edges, alpha channel, embedded path, the frame itself.
    enum ClipType : int32 {
        kClipNone = 0,
        kClipDetectEdges = 1,
        kClipAlpha = 2,
        kClipPath = 3,
        kClipFrame = 4
    };
    static constexpr int32 kLastClipType = kClipFrame;
    static constexpr int32 kFlagCount = 5;
    // Thresholds are 0..255 (a grey level), tolerances 0..10 (points).
    static constexpr double kMostThreshold = 255;
    static constexpr double kMostTolerance = 10;

    struct Settings {
        int32 type = kClipNone;
        PMReal threshold = 0;
        PMReal tolerance = 0;
        int16 flags[kFlagCount] = {};
        int16 alphaIndex = -1; // -1 for none
        int16 pathIndex = -1;
        bool operator==(const Settings& other) const;
    };
    // What a document may hold: a known type, finite values in range, flags 0 or 1, indices -1 or more.
    static bool IsValid(const Settings& settings);

    virtual Settings GetSettings() const = 0;
    // kFalse, nothing changed, for settings that are not valid.
    virtual bool16 SetSettings(const Settings& settings) = 0;
};

inline bool IClipSettings::Settings::operator==(const Settings& other) const {
    for (int32 i = 0; i < kFlagCount; ++i)
        if (flags[i] != other.flags[i])
            return false;
    return type == other.type && threshold == other.threshold && tolerance == other.tolerance &&
           alphaIndex == other.alphaIndex && pathIndex == other.pathIndex;
}

inline bool IClipSettings::IsValid(const Settings& settings) {
    const auto inRange = [](PMReal value, double most) { return value >= 0 && value <= most; };
    for (int16 flag : settings.flags)
        if (flag != 0 && flag != 1)
            return false;
    return settings.type >= kClipNone && settings.type <= kLastClipType &&
           inRange(settings.threshold, kMostThreshold) && inRange(settings.tolerance, kMostTolerance) &&
           settings.alphaIndex >= -1 && settings.pathIndex >= -1;
}
