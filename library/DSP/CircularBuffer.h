#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace OV
{
/** A ring buffer whose size is a power of two, so that wrapping an index is a
    single AND with the mask. Reads at any index wrap; writes advance writeIndex. */
template <typename SampleType> struct CircularBuffer
{
    std::vector<SampleType> data;
    int writeIndex = 0;
    int size = 0;
    int mask = 0;

    /** Makes the buffer the smallest power of two not below minimumSize (at least 1),
        zero-filled, writing from position 0. Allocates. */
    void resize (int minimumSize)
    {
        size = 1;
        while (size < minimumSize)
            size <<= 1;

        mask = size - 1;
        writeIndex = 0;
        data.assign ((std::size_t) size, SampleType (0));
    }

    void write (SampleType value) noexcept
    {
        data[(std::size_t) writeIndex] = value;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** Writes numValues values in order, as many write() calls would. */
    void write (const SampleType* values, int numValues) noexcept
    {
        while (numValues > 0)
        {
            const auto run = std::min (numValues, size - writeIndex);
            std::copy (values, values + run, data.begin() + writeIndex);
            writeIndex = (writeIndex + run) & mask;
            values += run;
            numValues -= run;
        }
    }

    SampleType read (int index) const noexcept { return data[(std::size_t) (index & mask)]; }
};
} // namespace OV
