// This system's C integer types. int and unsigned int are 16 bits, long and unsigned long
// 32. The width of short is not fixed by the system; it is a choice, made here: short is
// as wide as int, so that the display's read, the scan's store and the store of a
// default all take and give the same 16 bits. Every width of an integer kind is written
// here and nowhere else.
#pragma once

#include <cstdint>

using rt_cshort = std::int16_t;
using rt_cushort = std::uint16_t;
using rt_cint = std::int16_t;
using rt_cuint = std::uint16_t;
using rt_clong = std::int32_t;
using rt_culong = std::uint32_t;
