/*
 * Writes out the 39 parameter IDs as string literals in the global ParameterIDs namespace, for
 * code that names a parameter by its string. Each literal equals the id of the matching
 * parameterTable row. Nothing ties the two together, so a renamed or added parameter must be
 * changed in both places.
 */
#pragma once

// The parameter IDs: the names by which the host, the saved state, the presets
// and the editor address every parameter.
namespace ParameterIDs
{
// Passed to indexOf, this finds ParameterIndex::thresholdBottomLow; a string that differs in case
// or spelling finds ParameterIndex::count.
inline constexpr const char* thresholdBottomLow = "thresholdBottomLow";
inline constexpr const char* thresholdTopLow = "thresholdTopLow";
inline constexpr const char* thresholdBottomMid = "thresholdBottomMid";
inline constexpr const char* thresholdTopMid = "thresholdTopMid";
inline constexpr const char* thresholdBottomHigh = "thresholdBottomHigh";
inline constexpr const char* thresholdTopHigh = "thresholdTopHigh";
inline constexpr const char* expansionLow = "expansionLow";
inline constexpr const char* expansionMid = "expansionMid";
inline constexpr const char* expansionHigh = "expansionHigh";
inline constexpr const char* soloLow = "soloLow";
inline constexpr const char* soloMid = "soloMid";
inline constexpr const char* soloHigh = "soloHigh";
inline constexpr const char* bypassLow = "bypassLow";
inline constexpr const char* bypassMid = "bypassMid";
inline constexpr const char* bypassHigh = "bypassHigh";
inline constexpr const char* preDist = "preDist";
inline constexpr const char* postDist = "postDist";
inline constexpr const char* preDrive = "preDrive";
inline constexpr const char* postDrive = "postDrive";
inline constexpr const char* preType = "preType";
inline constexpr const char* postType = "postType";
inline constexpr const char* preGain = "preGain";
inline constexpr const char* postGain = "postGain";
inline constexpr const char* in = "in";
inline constexpr const char* speed = "speed";
inline constexpr const char* depth = "depth";
inline constexpr const char* out = "out";
inline constexpr const char* mix = "mix";
inline constexpr const char* gainLow = "gainLow";
inline constexpr const char* gainMid = "gainMid";
inline constexpr const char* gainHigh = "gainHigh";
inline constexpr const char* lowBandCutoff = "lowBandCutoff";
inline constexpr const char* highBandCutoff = "highBandCutoff";
// Its stored values 0, 1 and 2 select "1x", "2x" and "8x" from oversampleModeOptions.
inline constexpr const char* oversampleMode = "oversampleMode";
inline constexpr const char* numBands = "numBands";
inline constexpr const char* softerMultibandSlope = "softerMultibandSlope";
inline constexpr const char* linearPhase = "linearPhase";
inline constexpr const char* noise = "noise";
inline constexpr const char* bypassAll = "bypassAll";

// A plain literal: it equals numParameters only while both lists keep the same 39 entries.
inline constexpr int count = 39;
} // namespace ParameterIDs
