#pragma once

#include "parameters/ParameterTable.h"

namespace Dovrel
{
// The parameter IDs by name, for code that binds to one parameter. They come from
// the parameter table.
namespace ParameterIDs
{
    inline constexpr const char* thresholdBottomLow = Dovrel::idOf (Dovrel::ParameterIndex::thresholdBottomLow);
    inline constexpr const char* thresholdTopLow = Dovrel::idOf (Dovrel::ParameterIndex::thresholdTopLow);
    inline constexpr const char* thresholdBottomMid = Dovrel::idOf (Dovrel::ParameterIndex::thresholdBottomMid);
    inline constexpr const char* thresholdTopMid = Dovrel::idOf (Dovrel::ParameterIndex::thresholdTopMid);
    inline constexpr const char* thresholdBottomHigh = Dovrel::idOf (Dovrel::ParameterIndex::thresholdBottomHigh);
    inline constexpr const char* thresholdTopHigh = Dovrel::idOf (Dovrel::ParameterIndex::thresholdTopHigh);
    inline constexpr const char* expansionLow = Dovrel::idOf (Dovrel::ParameterIndex::expansionLow);
    inline constexpr const char* expansionMid = Dovrel::idOf (Dovrel::ParameterIndex::expansionMid);
    inline constexpr const char* expansionHigh = Dovrel::idOf (Dovrel::ParameterIndex::expansionHigh);
    inline constexpr const char* soloLow = Dovrel::idOf (Dovrel::ParameterIndex::soloLow);
    inline constexpr const char* soloMid = Dovrel::idOf (Dovrel::ParameterIndex::soloMid);
    inline constexpr const char* soloHigh = Dovrel::idOf (Dovrel::ParameterIndex::soloHigh);
    inline constexpr const char* bypassLow = Dovrel::idOf (Dovrel::ParameterIndex::bypassLow);
    inline constexpr const char* bypassMid = Dovrel::idOf (Dovrel::ParameterIndex::bypassMid);
    inline constexpr const char* bypassHigh = Dovrel::idOf (Dovrel::ParameterIndex::bypassHigh);
    inline constexpr const char* preDist = Dovrel::idOf (Dovrel::ParameterIndex::preDist);
    inline constexpr const char* postDist = Dovrel::idOf (Dovrel::ParameterIndex::postDist);
    inline constexpr const char* preDrive = Dovrel::idOf (Dovrel::ParameterIndex::preDrive);
    inline constexpr const char* postDrive = Dovrel::idOf (Dovrel::ParameterIndex::postDrive);
    inline constexpr const char* preType = Dovrel::idOf (Dovrel::ParameterIndex::preType);
    inline constexpr const char* postType = Dovrel::idOf (Dovrel::ParameterIndex::postType);
    inline constexpr const char* preGain = Dovrel::idOf (Dovrel::ParameterIndex::preGain);
    inline constexpr const char* postGain = Dovrel::idOf (Dovrel::ParameterIndex::postGain);
    inline constexpr const char* in = Dovrel::idOf (Dovrel::ParameterIndex::in);
    inline constexpr const char* speed = Dovrel::idOf (Dovrel::ParameterIndex::speed);
    inline constexpr const char* depth = Dovrel::idOf (Dovrel::ParameterIndex::depth);
    inline constexpr const char* out = Dovrel::idOf (Dovrel::ParameterIndex::out);
    inline constexpr const char* mix = Dovrel::idOf (Dovrel::ParameterIndex::mix);
    inline constexpr const char* gainLow = Dovrel::idOf (Dovrel::ParameterIndex::gainLow);
    inline constexpr const char* gainMid = Dovrel::idOf (Dovrel::ParameterIndex::gainMid);
    inline constexpr const char* gainHigh = Dovrel::idOf (Dovrel::ParameterIndex::gainHigh);
    inline constexpr const char* lowBandCutoff = Dovrel::idOf (Dovrel::ParameterIndex::lowBandCutoff);
    inline constexpr const char* highBandCutoff = Dovrel::idOf (Dovrel::ParameterIndex::highBandCutoff);
    inline constexpr const char* oversampleMode = Dovrel::idOf (Dovrel::ParameterIndex::oversampleMode);
    inline constexpr const char* numBands = Dovrel::idOf (Dovrel::ParameterIndex::numBands);
    inline constexpr const char* softerMultibandSlope = Dovrel::idOf (Dovrel::ParameterIndex::softerMultibandSlope);
    inline constexpr const char* linearPhase = Dovrel::idOf (Dovrel::ParameterIndex::linearPhase);
    inline constexpr const char* noise = Dovrel::idOf (Dovrel::ParameterIndex::noise);
    inline constexpr const char* bypassAll = Dovrel::idOf (Dovrel::ParameterIndex::bypassAll);

    inline constexpr int count = Dovrel::numParameters;
} // namespace ParameterIDs
} // namespace Dovrel
