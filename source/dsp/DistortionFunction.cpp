#include "dsp/DistortionFunction.h"
#include "dsp/DistortionCurveTables.h"

namespace Dovrel
{
// constexpr makes every curve a compile-time constant: no initialisation order to
// depend on when other files use them from their own static objects.
namespace DistortionCurves
{
    constexpr DistortionFunction clip{DistortionCurveTables::clip, 1.0f, 0.2f};
    constexpr DistortionFunction plain{DistortionCurveTables::plain, 0.643f, 0.209f};
    constexpr DistortionFunction razor{DistortionCurveTables::razor, 0.462f, 0.198f};
    constexpr DistortionFunction neatFold{DistortionCurveTables::neatFold, 0.259f, 0.0918f};
    constexpr DistortionFunction dented{DistortionCurveTables::dented, 0.214f, 0.182f};
    constexpr DistortionFunction fat{DistortionCurveTables::fat, 0.22f, 0.187f};
    constexpr DistortionFunction circle{DistortionCurveTables::circle, 0.679f, 0.316f};
} // namespace DistortionCurves
} // namespace Dovrel
