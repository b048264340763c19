#pragma once

namespace OV
{
} // namespace OV
