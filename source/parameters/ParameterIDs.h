/*
 * Gives each parameter's ID string a named constant, read from parameterTable at compile time, so
 * code can bind to one parameter without handling an index. Each constant is idOf of its
 * enumerator, which indexes the table by position. The static_assert in ParameterTable.h, which
 * checks that the rows follow the enum order, is what makes that row the right one. Because the
 * constants are the table's own id pointers, indexOf of any of them returns its enumerator.
 */
#pragma once

#include "parameters/ParameterTable.h"

namespace Dovrel
{
// The parameter IDs by name, for code that binds to one parameter. They come from
// the parameter table.
namespace ParameterIDs
{
    // The six threshold IDs come as bottom/top pairs per band, in the low, mid, high order that
    // bandParameters also uses.
    inline constexpr const char* thresholdBottomLow = idOf (ParameterIndex::thresholdBottomLow);
    inline constexpr const char* thresholdTopLow = idOf (ParameterIndex::thresholdTopLow);
    inline constexpr const char* thresholdBottomMid = idOf (ParameterIndex::thresholdBottomMid);
    inline constexpr const char* thresholdTopMid = idOf (ParameterIndex::thresholdTopMid);
    inline constexpr const char* thresholdBottomHigh = idOf (ParameterIndex::thresholdBottomHigh);
    inline constexpr const char* thresholdTopHigh = idOf (ParameterIndex::thresholdTopHigh);
    // These per-band IDs follow bandNames' order, so bandIndexOf ("Mid") gives 1 and selects
    // expansionMid from bandParameters.expansion.
    inline constexpr const char* expansionLow = idOf (ParameterIndex::expansionLow);
    inline constexpr const char* expansionMid = idOf (ParameterIndex::expansionMid);
    inline constexpr const char* expansionHigh = idOf (ParameterIndex::expansionHigh);
    inline constexpr const char* soloLow = idOf (ParameterIndex::soloLow);
    inline constexpr const char* soloMid = idOf (ParameterIndex::soloMid);
    inline constexpr const char* soloHigh = idOf (ParameterIndex::soloHigh);
    inline constexpr const char* bypassLow = idOf (ParameterIndex::bypassLow);
    inline constexpr const char* bypassMid = idOf (ParameterIndex::bypassMid);
    inline constexpr const char* bypassHigh = idOf (ParameterIndex::bypassHigh);
    // stageParametersOf ("post") picks postDist, postDrive, postType and postGain; any other stage
    // name picks the pre four.
    inline constexpr const char* preDist = idOf (ParameterIndex::preDist);
    inline constexpr const char* postDist = idOf (ParameterIndex::postDist);
    inline constexpr const char* preDrive = idOf (ParameterIndex::preDrive);
    inline constexpr const char* postDrive = idOf (ParameterIndex::postDrive);
    inline constexpr const char* preType = idOf (ParameterIndex::preType);
    inline constexpr const char* postType = idOf (ParameterIndex::postType);
    inline constexpr const char* preGain = idOf (ParameterIndex::preGain);
    inline constexpr const char* postGain = idOf (ParameterIndex::postGain);
    inline constexpr const char* in = idOf (ParameterIndex::in);
    inline constexpr const char* speed = idOf (ParameterIndex::speed);
    inline constexpr const char* depth = idOf (ParameterIndex::depth);
    inline constexpr const char* out = idOf (ParameterIndex::out);
    inline constexpr const char* mix = idOf (ParameterIndex::mix);
    inline constexpr const char* gainLow = idOf (ParameterIndex::gainLow);
    inline constexpr const char* gainMid = idOf (ParameterIndex::gainMid);
    inline constexpr const char* gainHigh = idOf (ParameterIndex::gainHigh);
    inline constexpr const char* lowBandCutoff = idOf (ParameterIndex::lowBandCutoff);
    inline constexpr const char* highBandCutoff = idOf (ParameterIndex::highBandCutoff);
    // With numBands, the three band bypasses and linearPhase, this is one of the rows marked
    // affectsLatency.
    inline constexpr const char* oversampleMode = idOf (ParameterIndex::oversampleMode);
    inline constexpr const char* numBands = idOf (ParameterIndex::numBands);
    inline constexpr const char* softerMultibandSlope = idOf (ParameterIndex::softerMultibandSlope);
    inline constexpr const char* linearPhase = idOf (ParameterIndex::linearPhase);
    inline constexpr const char* noise = idOf (ParameterIndex::noise);
    // bypassAll is the only row with inPresets false.
    inline constexpr const char* bypassAll = idOf (ParameterIndex::bypassAll);

    // numParameters is ParameterIndex::count, which follows the 39 enumerators and so is 39.
    inline constexpr int count = numParameters;
} // namespace ParameterIDs
} // namespace Dovrel
