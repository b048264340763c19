#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace Dovrel
{
/** The data of the host's feature with this URI, or nullptr where the host offers none. */
inline const void* lv2FeatureData (const LV2_Feature* const* features, const char* uri)
{
    if (features != nullptr)
        for (auto* const* f = features; *f != nullptr; ++f)
            if (std::strcmp ((*f)->URI, uri) == 0)
                return (*f)->data;
    return nullptr;
}
} // namespace Dovrel
