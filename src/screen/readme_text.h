// The READ ME notice: 24 lines; the first byte of each gives its attribute.
#pragma once

#include <array>

extern const std::array<const char*, 24> kReadmeLines;
