// A set of copy-fit settings: in which direction to fit, how the six methods combine, and how far and in
// what steps each may move its text attribute. The record is binding: it is stored as it lies in the
// preference file (little-endian) and, big-endian, inside frame tags.
//
// prm (296 bytes):
//   0  int16  mode        1 shrink, 2 grow, 3 either, 5 truncate, 6 one line
//   2  2      reserved
//   4  int16  strategy    1 restart, 2 each alone, 3 cumulative, 4 round robin
//   6  2      reserved
//   8  6 x FitMethodRow   one per method, in the order of method types 1 to 6
//
// FitMethodRow (48 bytes):
//   0  int16  enabled     non-zero: the method takes part
//   2  2      reserved
//   4  int32  priority    lower runs first
//   8  int16  method type 1..6
//  10  2      reserved
//  12  int16  fixed flag  1 for types 1-3, 0 for 4-6; read by nobody
//  14  2      reserved
//  16  double minimum     in the attribute's own unit
//  24  double maximum
//  32  double factor      always 1.0; read by nobody
//  40  double step        added or subtracted per step
#pragma once

#include "portability/TLWByteOrder.h"

#include "engine/BrimsetID.h"

constexpr int16 kFitModeShrink = 1;
constexpr int16 kFitModeGrow = 2;
constexpr int16 kFitModeEither = 3;
constexpr int16 kFitModeTruncate = 5;
constexpr int16 kFitModeOneLine = 6;

constexpr int16 kFitStrategyRestart = 1;
constexpr int16 kFitStrategyEachAlone = 2;
constexpr int16 kFitStrategyCumulative = 3;
constexpr int16 kFitStrategyRoundRobin = 4;

constexpr int16 kFitMethodTracking = 1;
constexpr int16 kFitMethodHorizontalScale = 2;
constexpr int16 kFitMethodPointSize = 3;
constexpr int16 kFitMethodLeading = 4;
constexpr int16 kFitMethodSpaceBefore = 5;
constexpr int16 kFitMethodSpaceAfter = 6;
constexpr int32 kFitMethodCount = 6;

// Fit results: 0, one of these, or a host command error passed through.
// The selection holds nothing to fit or tag.
constexpr int32 kFitNothingSelected = kBrimsetPrefix + 0x00;
constexpr int32 kFitCancelled = kBrimsetPrefix + 0x01;
constexpr int32 kFitNothingFitted = kBrimsetPrefix + 0x02;
constexpr int32 kFitNoMethodEnabled = kBrimsetPrefix + 0x03;
constexpr int32 kFitLimitReached = kBrimsetPrefix + 0x04;
constexpr int32 kFitAutoLeading = kBrimsetPrefix + 0x08;
constexpr int32 kFitNotFitted = kBrimsetPrefix + 0x0A;

struct FitMethodRow {
    LEInt16 enabled;
    uint8 reserved2[2];
    LEInt32 priority;
    LEInt16 methodType;
    uint8 reserved10[2];
    LEInt16 fixedFlag;
    uint8 reserved14[2];
    LEDouble minimum;
    LEDouble maximum;
    LEDouble factor;
    LEDouble step;
};
TLW_PIN(FitMethodRow, enabled, 0, 2);
TLW_PIN(FitMethodRow, priority, 4, 4);
TLW_PIN(FitMethodRow, methodType, 8, 2);
TLW_PIN(FitMethodRow, fixedFlag, 12, 2);
TLW_PIN(FitMethodRow, minimum, 16, 8);
TLW_PIN(FitMethodRow, maximum, 24, 8);
TLW_PIN(FitMethodRow, factor, 32, 8);
TLW_PIN(FitMethodRow, step, 40, 8);
static_assert(sizeof(FitMethodRow) == 48, "FitMethodRow is 48 bytes");

struct prm {
    LEInt16 mode;
    uint8 reserved2[2];
    LEInt16 strategy;
    uint8 reserved6[2];
    FitMethodRow rows[kFitMethodCount];
};
TLW_PIN(prm, mode, 0, 2);
TLW_PIN(prm, strategy, 4, 2);
TLW_PIN(prm, rows, 8, 288);
static_assert(sizeof(prm) == 296, "prm is 296 bytes");

// Whether a row may take part: enabled, with finite limits in order and a finite step above 0. Any
// other row would step for ever or never, so it counts as disabled.
bool IsFitRowUsable(const FitMethodRow& row);
